/*
 * Turns the photograph into a few flat colours and maps them onto a dark and a light one. Its own
 * settings live in PopGrungeSettings beside those of Grunge, and most overrides handle the pop
 * fields and then or first call the Grunge version. Controls edit the live fields through
 * pointers, while a render reads the published snapshots through rendered() and renderedPop().
 * GrungeWornPop derives from this class through WornGrunge and reuses the colour rows and
 * reduceColours.
 */
#include "effects/grunge/PopArtGrunge.h"

#include "effects/grunge/GrungeOperations.h"
#include "effects/shared/StyleColours.h"
#include "imaging/Median.h"
#include "imaging/Palette.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/PackedColour.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/controls/SxTwoColorChipSelectionSlider.h"

#include <vector>

VARN_REGISTER_EFFECT_STYLE(PopArtGrunge);

const stylesettings::Table<PopGrungeSettings>& PopArtGrunge::popTable()
{
    using namespace stylesettings;
    using S = PopGrungeSettings;
    static const Table<S> table {
        real("posterizeColors", &S::posterizeColors, 0.5f)
            .randomUniform(0.25f, 0.75f, 0)
            .slider("imageFadeSlider", "Total Colors", "Controls how many colors are in your image."),
    };
    return table;
}

// The snapshot is added before the reset, which publishes at its end. Inside this constructor the
// virtual call reaches this class's reset even when a derived style is being built; WornGrunge
// therefore runs its own reset afterwards.
PopArtGrunge::PopArtGrunge() : PopGrungeSettings(), popSnapshot(*this, getSettingsLock())
{
    addSnapshot(popSnapshot);
    resetParameters();
}

Layer* PopArtGrunge::newInstance()
{
    return new PopArtGrunge();
}

void PopArtGrunge::resetParameters()
{
    Grunge::resetParameters();
    // The colour detail keeps the value just drawn.
    popTable().reset(*this);
    toneLightColor = packedFromChannels(170, 130, 100, 255);
    // The table values and the light colour are set after the base reset, so they need a publish
    // of their own to reach a render.
    publishSettings();
}

void PopArtGrunge::randomizeParameters()
{
    // The pop draws come before those of Grunge; changing the order would hand different random
    // numbers to each field.
    popTable().randomize(*this);
    toneLightColor = randomStyleColour(toneLightColor, 155.0f, 50.0f);
    // A draw of 0.5 gives 0.4; the offset keeps the detail from falling to 0.
    colorDetail = randomFloat() * 0.55f + 0.125f;
    Grunge::randomizeParameters();
}

juce::String PopArtGrunge::getStyleName() const
{
    return "Pop Grunge";
}

juce::String PopArtGrunge::getStyleLongName() const
{
    return "Pop";
}

void PopArtGrunge::spareHook()
{
    Grunge::spareHook();
}

void PopArtGrunge::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void PopArtGrunge::releaseControls()
{
    Grunge::releaseControls();
    // Only the pointer is dropped, so that nothing reaches a control of a closed page; the slider
    // is not deleted here.
    twoColorSlider = nullptr;
}

void PopArtGrunge::addColourRow(SxMainTabComponent* page)
{
    // The slider is given the addresses of the two colours and, below, of the strength, so it
    // works on this layer's fields and must not outlive the layer.
    twoColorSlider = new SxTwoColorChipSelectionSlider("toneStrengthSlider", nullptr, "Color", &toneColor,
                                                       &toneLightColor, false);
    twoColorSlider->setValuePointer(&toneColorStrength);
    twoColorSlider->addLayerListener(this);
    twoColorSlider->controlCallback = this;
    twoColorSlider->slider->setTooltip(
        "Choose two colors to create a pop color scheme. Use slider to adjust color strength.");
    page->addControl(twoColorSlider);
}

void PopArtGrunge::addTotalColoursRow(SxMainTabComponent* page)
{
    // The cast picks the pop settings part of this object, which is the type the table's member
    // pointers apply to.
    page->addControl(stylesettings::sliderRow(*this, popTable(), "posterizeColors",
                                              static_cast<PopGrungeSettings&>(*this)));
}

void PopArtGrunge::buildControls()
{
    auto* page = setUpAdjustPage();
    addColourRow(page);
    addSliderRow(page, "imageFadeOutSlider", "Black Threshold", &imageFadeOut,
                 "Move slider right to darken color in shadow areas.");
    addTotalColoursRow(page);
    addSliderRow(page, "textureStrengthSlider", "Color Detail", &colorDetail,
                 "Move slider right to increase detail in color areas.");
    addGrungeRows(page);
    addBorderRow(page);
    finishAdjustPage(page);
}

void PopArtGrunge::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    popTable().save(set, *this);
    // The key holds the complement: a detail of 0.3 is written as 0.7. loadParameters turns it
    // back, so both must change together.
    set.setFloat("textureStrength", 1.0f - colorDetail);
    saveColourKeys(set, "toneLightColor", toneLightColor);
    Grunge::saveParameters(set, options);
}

void PopArtGrunge::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    popTable().load(set, *this);
    // A missing key reads as 0 and so gives the full detail of 1.
    colorDetail = 1.0f - (float) stylesettings::checkedNumber(set.getDoubleValue("textureStrength", 0.0), 0.0, 0.0, 1.0);
    toneLightColor = loadColourKeys(set, "toneLightColor");
    // The base load comes last; nothing in this method publishes the pop fields, so they have to
    // be in place before it.
    Grunge::loadParameters(set, options);
}

void PopArtGrunge::loadLegacyParameters(const juce::StringArray& tokens)
{
    loadLegacyFields(tokens, { legacyNumber(0, strength), legacyNumber(1, colorDetail), legacyNumber(2, imageFadeOut),
                               legacyNumber(4, posterizeColors), legacyName(5, grungeFileName),
                               legacyName(6, grunge2FileName), legacyColour(7, agedColor),
                               legacyColour(11, paperColor), legacyNumber(15, grunge2Strength),
                               legacyColour(16, grunge2Color), legacyNumber(20, toneColorStrength),
                               legacyColour(21, toneColor), legacyColour(25, toneLightColor),
                               legacyName(30, borderFileName) });
}

// Works in place on the output and reads the render's snapshot, so a slider moved meanwhile does
// not mix two settings in one picture.
void PopArtGrunge::reduceColours(SxImageRgbaBytes& out, float scale)
{
    // Without an owner or a source image the palette is sampled from the output itself.
    const SxImageRgbaBytes* documentSource = ownerCallback != nullptr ? ownerCallback->getSourceImage() : nullptr;
    std::vector<uint32_t> palette;
    // The setting gives 3 to 12 colours: 0.5 becomes 0.5 * 9 + 3 = 7.5, cut to 7.
    extractPaletteRefined(palette, out, clampedTrunc(renderedPop().posterizeColors * 9.0f + 3.0f, 1, 256), false,
                          documentSource != nullptr ? *documentSource : out);
    // More detail means a smaller radius: at scale 1 a detail of 0.5 gives 3 and a detail of 1
    // gives 0. The scale factor keeps the smoothing in proportion when a reduced picture is
    // rendered, and the larger image side caps it.
    const int radius = clampedTrunc(scale * ((1.0f - renderedPop().colorDetail) * 7.0f), 0, juce::jmax(out.width, out.height));
    medianFilterRgba(out, out, radius);
}

void PopArtGrunge::render(LayerRenderContext* context)
{
    const SxImageRgbaBytes* found = startRender(context);
    if (found == nullptr)
        return;
    const SxImageRgbaBytes& source = *found;
    SxImageRgbaBytes& out = *outputImage;
    out.copyPixelsFrom(source);
    SxImageAlphaByte shadows;
    // The mask is taken while the output still holds the photograph's own tones; after the
    // reduction it would follow the flattened colours instead.
    buildGrungeShadowMask(shadows, out, rendered().imageFadeOut);
    reduceColours(out, context->scale);
    // The black goes in before the two-colour map, so the shadows are recoloured along with the
    // rest.
    out.fillColorThroughMask(packedFromChannels(0, 0, 0, 255), shadows);
    popTwoColorMap(out, rendered().toneColor, renderedPop().toneLightColor,
                   rendered().toneColorStrength * 0.875f + 0.125f);
    renderHook();
    // Virtual: the worn styles override it with an empty body.
    applyTextures(context);
    out.multiplyAlphaByImage(source);
}
