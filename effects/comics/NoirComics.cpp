/*
 * Renders the photo in toned grey except for pixels near one kept hue, as the colour step of the
 * comic render. The hue is drawn from a palette of the source image, which releaseRenderCaches
 * gathers and pickKeptHue reads. Resets, random draws and controls change the live fields;
 * reduceColors reads them through noirSnapshot, so changes made in code are followed by
 * publishSettings.
 */
#include "effects/comics/NoirComics.h"

#include "effects/shared/StyleColours.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/Palette.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerRenderContext.h"
#include "ui/PackedColour.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipDualSelectionSlider.h"
#include "ui/controls/SxHueSelectionSlider.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <cstring>

VARN_REGISTER_EFFECT_STYLE(NoirComics);

namespace
{
// Red, green and blue of the tones that randomizeParameters picks from for sepiaColor.
const int kTones[10][3] = { { 225, 175, 55 },  { 215, 186, 186 }, { 200, 215, 186 }, { 215, 215, 186 },
                            { 185, 215, 215 }, { 215, 125, 186 }, { 125, 215, 185 }, { 175, 136, 175 },
                            { 215, 155, 86 },  { 185, 215, 185 } };
}

// contrast is a field of the base settings; listing it here gives it this style's default and
// random rule, applied after the base's own.
const stylesettings::Table<NoirComics>& NoirComics::noirTable()
{
    using namespace stylesettings;
    using S = NoirComics;
    // The numbers after the random rules order the draws that follow the base's.
    static const Table<S> table {
        real<S>("colorHue", &S::colorHue, 0.0f),
        real<S>("colorVariance", &S::colorVariance, 0.4f)
            .slider("colorVarianceSlider", "Color Variance",
                    "Moving the slider right brings out more colors close to the selected color in your photo. If "
                    "you notice areas of color you do not want move the slider left to reduce these areas."),
        real<S>("contrast", &S::contrast, 0.25f).randomUniform(0.25f, 0.75f, 1),
        colour<S>("sepiaColor", &S::sepiaColor, packedFromChannels(173, 155, 175, 255), saveDottedColourKeys,
                  loadDottedColourKeys),
        real<S>("sepiaStrength", &S::sepiaStrength, 1.0f).randomUniform(0.75f, 0.25f, 0),
    };
    return table;
}

NoirComics::NoirComics() : NoirComicsSettings(), noirSnapshot(*this, getSettingsLock())
{
    // Registered before the reset, which reaches publishSettings by way of randomizeParameters.
    addSnapshot(noirSnapshot);
    // The base constructor ran the base reset; run this style's own.
    resetParameters();
}

Layer* NoirComics::newInstance()
{
    return new NoirComics();
}

juce::String NoirComics::getStyleName() const
{
    return "Noir Comics";
}

// The table's defaults don't all survive: the random draws follow at once, so colorVariance goes
// from 0.4 to a value between 0.25 and 0.65.
void NoirComics::resetParameters()
{
    Comic::resetParameters();
    noirTable().reset(*this);
    randomizeParameters();
}

void NoirComics::randomizeParameters()
{
    Comic::randomizeParameters();
    noirTable().randomize(*this);
    pickKeptHue();
    // A draw of 0.73 picks row 7; the limit keeps a draw of 1.0 inside the table.
    const int* tone = kTones[juce::jlimit(0, 9, (int) (10.0f * randomFloat()))];
    sepiaColor = packedFromChannels(tone[0], tone[1], tone[2], 255);
    // Published once, after every field has its new value, so a render doesn't get the new hue
    // with the old tone.
    publishSettings();
    if (!mainTabs.isEmpty())
        syncControls();
}

void NoirComics::pickKeptHue()
{
    colorVariance = 0.25f + 0.4f * randomFloat();
    // Drawn before the empty check, so the count of random numbers used is the same with or
    // without a palette.
    const float r = randomFloat();
    if (sourcePalette.empty())
        return;
    // A palette may hold fewer than 12 colours. With 5 entries a draw of 0.25 gives index 3, while
    // 0.9 gives 10 and is held at 4.
    const size_t index = juce::jmin(sourcePalette.size() - 1, (size_t) (12.0f * r));
    const uint32_t colour = sourcePalette[index];
    int h = packedRed(colour), s = packedGreen(colour), v = packedBlue(colour);
    rgbToHsv(h, s, v);
    // Degrees become turns, the unit of colorHue: 180 is stored as 0.5.
    colorHue = (float) h / 360.0f;
}

void NoirComics::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    // Rebuilt before pickKeptHue can run below; with a null image it stays empty and the hue is
    // left alone.
    sourcePalette.clear();
    if (image != nullptr)
        extractPalette(sourcePalette, *image, 12, true, 3);
    Comic::releaseRenderCaches(image, flag);
    // 0 is the table's default and stands for no hue picked yet. The constructor's pick finds an
    // empty palette, so a new layer gets its hue here.
    if (colorHue == 0.0f)
        pickKeptHue();
    publishSettings();
}

void NoirComics::buildControls()
{
    // Has to run first, since the hue slider is placed after dotSizeSegment, which is not created
    // here.
    Comic::buildControls();
    removeAdjustControl("numColorsSlider");
    auto* page = adjustPage();
    if (page == nullptr)
        return;
    auto* hue = new SxHueSelectionSlider("colorHueSlider", nullptr, "Select Color");
    // The controls write straight into the layer's fields through these pointers, so the layer
    // must outlive them.
    hue->setValuePointer(&colorHue);
    hue->addLayerListener(this);
    hue->controlCallback = this;
    hue->slider->setTooltip(
        "Choose a color to stand out in your image. The rest of the image will become black and white.");
    page->insertControlAfter(hue, dotSizeSegment, false);

    auto* variance = stylesettings::sliderRow(*this, noirTable(), "colorVariance", *this);
    // Added before the tone control, which is inserted after it.
    page->addControl(variance);

    auto* tone = new SxColorChipDualSelectionSlider("contrastAndSepiaStrengthSliders", nullptr, "Contrast", "Tone",
                                                    &sepiaColor, false);
    tone->setValuePointer(&contrast);
    tone->setSecondValuePointer(&sepiaStrength);
    tone->addLayerListener(this);
    tone->controlCallback = this;
    tone->slider->setTooltip("Adjust the difference between the lightest and darkest tones in the image. ");
    tone->secondSlider->setTooltip(
        "Change the opacity of the color overlaying your image. Use the Color Box to choose which color to use.");
    tone->colourPicker->setTooltip("Choose a color tone to overlay your image.");
    page->insertControlAfter(tone, variance, false);
    page->layoutControls();
    syncControls();
}

void NoirComics::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void NoirComics::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    noirTable().save(set, *this);
    Comic::saveParameters(set, options);
}

void NoirComics::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    // Own keys are read first, so both sets of values are in place when the base's load ends.
    noirTable().load(set, *this);
    Comic::loadParameters(set, options);
}

void NoirComics::reduceColors(SxImageRgbaBytes& out, LayerRenderContext* context)
{
    const SxImageRgbaBytes& source = *context->inputImage;
    const float scale = context->scale;
    const float contrast = rendered().contrast;
    const NoirComicsSettings& settings = noirSnapshot.rendering();
    // These locals hide the members of the same name, so the code below can't pick up a value
    // edited during the render.
    const float colorHue = settings.colorHue, colorVariance = settings.colorVariance;
    const uint32_t sepiaColor = settings.sepiaColor;
    const float sepiaStrength = settings.sepiaStrength;
    sharpenRgba(out, source, (double) (80.0f * scale), (double) contrast);
    adjustSaturation(out, out, 1.0f);
    SxImageAlphaByte kept(out.width, out.height);
    // The mask is taken from the untouched source, so contrast doesn't shift which pixels count as
    // near the hue. colorHue 0.5 and colorVariance 0.4 give hue 180 with a width of 32.
    maskPixelsNearHue(source, kept, (int) (360.0f * colorHue), (int) (30.0f * colorVariance + 20.0f), 0, 255);
    blurAlpha(kept, kept, 3.0f * scale);
    for (int y = 0; y < out.height; ++y)
    {
        uint8_t* o = out.rowPointer(y);
        const uint8_t* k = kept.rowPointer(y);
        for (int x = 0; x < out.width; ++x, o += 4)
        {
            const int g = juce::jlimit(0, 255, (int) (0.25 * o[1] + 0.5 * o[2] + 0.25 * o[3]));
            uint8_t t[4] = { o[0], (uint8_t) g, (uint8_t) g, (uint8_t) g };
            tonePixelWithColor(t, sepiaColor, sepiaStrength);
            // The blurred mask is the weight of the colour pixel over the toned grey: mask 51
            // gives 0.2, so grey 100 and colour 200 blend to about 120.
            const double w = (double) k[x] / 255.0;
            for (int c = 0; c < 4; ++c)
                o[c] = (uint8_t) juce::jlimit(0, 255, (int) (t[c] * (1.0 - w) + o[c] * w));
        }
    }
    // A second sharpening, over the blended picture, gives the greys and the kept colour the same
    // contrast; it reads from a copy because out is being written.
    const SxImageRgbaBytes copy(out);
    sharpenRgba(out, copy, (double) (80.0f * scale), (double) contrast);
}
