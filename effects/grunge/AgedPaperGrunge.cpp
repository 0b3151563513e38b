/*
 * Renders two weathered looks from one class, chosen by kind at construction: distressed washes
 * the image towards grey, gritty works on contrast and sharpness. Both then follow the same path
 * through toning, grunge colours, a tinted paper overlay and the edge. kind also picks the
 * settings table, which serves saving, loading, randomising and the slider rows, so a key used for
 * a row has to be in that kind's table. Rendering reads its settings through renderedPaper, while
 * the controls and loading work on the live fields.
 */
#include "effects/grunge/AgedPaperGrunge.h"

#include "effects/grunge/GrungeOperations.h"
#include "effects/shared/SoftenOrSharpen.h"
#include "effects/shared/StyleColours.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/Toning.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelSlider.h"

#include <vector>

namespace
{
stylesettings::Table<AgedPaperSettings> makeTable(AgedPaperGrunge::Kind kind)
{
    using namespace stylesettings;
    using S = AgedPaperSettings;
    // The random paper and its tint come first (randomizeParameters); the
    // numbers after the random rules order the draws that follow them.
    std::vector<Setting<S>> list;
    if (kind == AgedPaperGrunge::Kind::distressed)
        // Stored under the base's key, after it, so the stored value is this one.
        list.push_back(real("imageFadeOut", &S::fade, 0.0f)
                           .randomUniform(0.25f, 0.65f, 0)
                           .slider("bleachSlider", "Fade", "Move slider right to fade color from image."));
    else
    {
        // Listed before softenSharpen but drawn after it: the draw order is 1 here and 0 there.
        list.push_back(real("aceStrength", &S::aceStrength, 0.0f)
                           .randomUniform(0.25f, 0.75f, 1)
                           .slider("imageFadeOutSlider", "Contrast",
                                   "Increase the ambient light and brightness in the image. Move slider right to "
                                   "increase contrast strength."));
        // A negative stored value (old presets) is raised to 0.
        list.push_back(real("softenSharpen", &S::softenSharpen, 0.0f)
                           .randomUniform(0.25f, 0.75f, 0)
                           .slider("softSharpenSlider", "Grit", "Move slider right to sharpen detail in the image."));
    }
    // This and the next three settings have no random rule, because randomizeParameters has
    // randomizeGrungePaper fill them.
    list.push_back(real("agedPaperStrength", &S::agedPaperStrength, 0.0f));
    list.push_back(real("agedTintPaperStrength", &S::agedTintPaperStrength, 0.0f));
    list.push_back(text("papersFileName", &S::papersFileName, "Aged-Paper00").writtenWhenNotEmpty());
    list.push_back(
        colour("agedPaperColor", &S::agedPaperColor, 0u, saveCapitalisedColourKeys, loadCapitalisedColourKeys));
    return stylesettings::Table<S>(std::move(list));
}
}

const stylesettings::Table<AgedPaperSettings>& AgedPaperGrunge::paperTable(Kind kind)
{
    // Both tables are built once, on first use, and last until the program ends, so the returned
    // reference stays valid.
    static const auto distressed = makeTable(Kind::distressed), gritty = makeTable(Kind::gritty);
    return kind == Kind::distressed ? distressed : gritty;
}

AgedPaperGrunge::AgedPaperGrunge(Kind styleKind)
    : AgedPaperSettings(), kind(styleKind), paperSnapshot(*this, getSettingsLock())
{
    // Registered before the reset, so that what the reset publishes can include the paper
    // settings.
    addSnapshot(paperSnapshot);
    // The most derived reset is not reachable yet: the class's own.
    AgedPaperGrunge::resetParameters();
}

// Everything drawn by the reset's randomisation stays; the paper is fixed.
void AgedPaperGrunge::resetParameters()
{
    Grunge::resetParameters();
    papersFileName = "Aged-Paper00";
    // Published after the name is fixed, so that a render does not work from the paper that was
    // drawn.
    publishSettings();
}

void AgedPaperGrunge::randomizeParameters()
{
    // The order of these three steps decides which draw each value gets; swapping them would
    // change the look that a given random sequence produces.
    randomizeGrungePaper(papersFileName, &agedPaperStrength, 0.35f, kind == Kind::distressed ? 0.25f : 0.15f,
                         agedTintPaperStrength, agedPaperColor);
    paperTable(kind).randomize(*this);
    Grunge::randomizeParameters();
}

int AgedPaperGrunge::getMainTabCount() const
{
    return 0;
}

void AgedPaperGrunge::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void AgedPaperGrunge::imageListItemChosen(GenericImageList* list, int index)
{
    // An empty name leaves the current paper in place. The base gets the call in either case,
    // since the list may be one of its own.
    if (isListOf(list, paperPicker))
        if (const auto name = grungeEntryAt(GrungeGroups::backgrounds, index); name.isNotEmpty())
            papersFileName = name;
    Grunge::imageListItemChosen(list, index);
}

void AgedPaperGrunge::syncControls()
{
    Grunge::syncControls();
    // The picker is null until buildControls has made it and again after releaseControls.
    if (paperPicker != nullptr)
        paperPicker->selectImageByName(papersFileName);
}

void AgedPaperGrunge::releaseControls()
{
    Grunge::releaseControls();
    paperPicker = nullptr;
}

void AgedPaperGrunge::addRow(SxMainTabComponent* page, const char* key)
{
    // The cast hands over just the AgedPaperSettings part of the layer, which is what the table's
    // member pointers refer to.
    page->addControl(stylesettings::sliderRow(*this, paperTable(kind), key, static_cast<AgedPaperSettings&>(*this)));
}

void AgedPaperGrunge::buildControls()
{
    // setUpAdjustPage supplies the page and finishAdjustPage completes it, so rows have to be
    // added between the two calls.
    auto* page = setUpAdjustPage();
    if (kind == Kind::distressed)
    {
        const char* const tone = "Choose a color to tone the image. Move slider right to increase tone strength.";
        addToneRow(page, tone, tone);
        addRow(page, "imageFadeOut");
    }
    else
    {
        addToneRow(page, "Move slider right to increase tone strength.", "Choose a color to tone the image.");
        addRow(page, "aceStrength");
        addRow(page, "softenSharpen");
    }
    addGrungeRows(page);
    addBorderRow(page);
    // The rows are given the addresses of the live paper fields, so they must not outlive the
    // layer. The returned picker is kept for syncControls and for recognising its list in
    // imageListItemChosen.
    paperPicker = addAgedPaperRows(page, &agedPaperColor, &agedTintPaperStrength, &agedPaperStrength, &papersFileName,
                                   kind == Kind::distressed ? "Tint paper by choosing a color."
                                                            : "int paper by choosing a color.");
    finishAdjustPage(page);
}

// The distressed keys follow the base's, the gritty ones come first.
void AgedPaperGrunge::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    if (kind == Kind::distressed)
        Grunge::saveParameters(set, options);
    paperTable(kind).save(set, *this);
    if (kind == Kind::gritty)
        Grunge::saveParameters(set, options);
}

void AgedPaperGrunge::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    paperTable(kind).load(set, *this);
    // Reduces the stored name to its bare form, which the picker and the texture lookup then use.
    papersFileName = bareTextureName(papersFileName);
    Grunge::loadParameters(set, options);
}

void AgedPaperGrunge::loadLegacyParameters(const juce::StringArray& tokens)
{
    if (kind == Kind::distressed)
    {
        loadWashLegacyLayout(tokens, fade);
        return;
    }
    // Legacy values are found by position alone. The steps leave four tokens for a colour, such as
    // 7 to 10 and 11 to 14, and tokens 1 and 4 go to no field.
    loadLegacyFields(tokens, { legacyNumber(0, strength), legacyNumber(2, softenSharpen), legacyNumber(3, aceStrength),
                               legacyName(5, grungeFileName), legacyName(6, grunge2FileName),
                               legacyColour(7, agedColor), legacyColour(11, paperColor),
                               legacyNumber(15, grunge2Strength), legacyColour(16, grunge2Color),
                               legacyNumber(20, agedPaperStrength), legacyNumber(21, agedTintPaperStrength),
                               legacyColour(22, toneColor), legacyName(27, borderFileName) });
}

void AgedPaperGrunge::renderHook()
{
    Grunge::renderHook();
}

void AgedPaperGrunge::spareHook()
{
    Grunge::spareHook();
}

void AgedPaperGrunge::render(LayerRenderContext* context)
{
    const SxImageRgbaBytes* found = startRender(context);
    // Without a source nothing is drawn; outputImage is used only after this check.
    if (found == nullptr)
        return;
    const SxImageRgbaBytes& source = *found;
    SxImageRgbaBytes& out = *outputImage;
    const AgedPaperSettings& settings = renderedPaper();
    renderHook();
    // The steps below change the output in place, so it starts as a copy and the source stays
    // intact for the final alpha step.
    out.copyPixelsFrom(source);
    if (kind == Kind::distressed)
        washTowardsHardLightGrey(out, 0.25f + 0.75f * settings.fade);
    else
    {
        const float s = context->scale;
        // A second buffer, because both calls below need an image distinct from the output. With
        // aceStrength at 0 the blur is skipped and it stays a plain copy.
        SxRef<SxImageRgbaBytes> copy(out.clone());
        if (settings.aceStrength > 0.0f)
            gaussianBlurRgba(out, *copy, (double) (80.0f * s), (double) (0.95f * settings.aceStrength));
        softenOrSharpen(out, *copy, settings.softenSharpen, s, 0.35f, 0.7f);
    }
    // Toning comes before the textures, so the tone colour affects the photo and not the paper
    // laid over it.
    toneOutput(out);
    applyTextures(context);
    // Comes last so that paper and edge are limited by the source's alpha as well.
    out.multiplyAlphaByImage(source);
}

// Works on outputImage and not on the context, so it has to run after startRender has succeeded.
void AgedPaperGrunge::applyTextures(LayerRenderContext*)
{
    SxImageRgbaBytes& out = *outputImage;
    softLightGrungeColours(out);
    const AgedPaperSettings& settings = renderedPaper();
    // A copy, since the lookup may replace it with the name it resolved while the rendered
    // settings have to stay as they are.
    juce::String name = settings.papersFileName;
    if (const auto stretched = textures.picture(GrungeGroups::backgrounds, name, out.width, out.height))
    {
        // Toning and fading change pixels in place, so they work on a clone and leave the stored
        // picture untouched for later renders.
        SxRef<SxImageRgbaBytes> paper(stretched->clone());
        // The tint keeps a minimum of 0.25: a strength of 0.4 gives 0.55.
        toneWithColor(*paper, settings.agedPaperColor, nullptr, settings.agedTintPaperStrength * 0.75f + 0.25f);
        // The amount runs from 1 at strength 0 down to 0.5 at strength 1; a strength of 0.6 gives
        // 0.7.
        paper->fadeAlpha(nullptr, (1.0f - settings.agedPaperStrength) * 0.5f + 0.5f);
        blendOverlay(out, *paper, out);
    }
    // Runs even when no picture was found. It is given the live field, the name the render started
    // with and the name the lookup ended on.
    keepResolvedName(papersFileName, settings.papersFileName, name);
    // The edge goes on after the paper, so the overlay does not alter it.
    applyEdge(out);
}
