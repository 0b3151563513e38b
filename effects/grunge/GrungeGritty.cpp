#include "effects/grunge/GrungeGritty.h"

#include "effects/grunge/GrungeOperations.h"
#include "effects/shared/SoftenOrSharpen.h"
#include "imaging/Blurs.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelImageListSlider.h"

VARN_REGISTER_EFFECT_STYLE(GrungeGritty);

GrungeGritty::GrungeGritty()
{
    agedPaperColor = 0;
    papersFileName = {};
    paperTexture = nullptr;
    paperPicker = nullptr;
    resetParameters();
}

GrungeGritty::~GrungeGritty()
{
    dropGrungeTexture(paperTexture);
}

Layer* GrungeGritty::newInstance()
{
    return new GrungeGritty();
}

void GrungeGritty::resetParameters()
{
    Grunge::resetParameters();
    dropGrungeTexture(paperTexture);
    papersFileName = "Aged-Paper00";
}

void GrungeGritty::randomizeParameters()
{
    dropGrungeTexture(paperTexture);
    randomizeGrungePaper(papersFileName, &agedPaperStrength, 0.35f, 0.15f, agedTintPaperStrength, agedPaperColor);
    softenSharpen = randomFloat() * 0.75f + 0.25f;
    aceStrength = randomFloat() * 0.75f + 0.25f;
    Grunge::randomizeParameters();
}

juce::String GrungeGritty::getStyleName() const
{
    return "Gritty";
}

juce::String GrungeGritty::getStyleLongName() const
{
    return "Gritty";
}

int GrungeGritty::getMainTabCount() const
{
    return 0;
}

void GrungeGritty::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void GrungeGritty::imageListItemChosen(GenericImageList* list, int index)
{
    if (isListOf(list, paperPicker))
        pickPaper(index, papersFileName, paperTexture);
    Grunge::imageListItemChosen(list, index);
}

void GrungeGritty::syncControls()
{
    Grunge::syncControls();
    if (paperPicker != nullptr)
        paperPicker->selectImageByName(papersFileName);
}

void GrungeGritty::releaseControls()
{
    Grunge::releaseControls();
    paperPicker = nullptr;
}

void GrungeGritty::sourceImageChanged()
{
    Grunge::sourceImageChanged();
    dropGrungeTexture(paperTexture);
}

void GrungeGritty::buildControls()
{
    auto* page = setUpAdjustPage();
    addToneRow(page, "Move slider right to increase tone strength.", "Choose a color to tone the image.");
    addSliderRow(page, "imageFadeOutSlider", "Contrast", &aceStrength,
                 "Increase the ambient light and brightness in the image. Move slider right to increase contrast "
                 "strength.");
    addSliderRow(page, "softSharpenSlider", "Grit", &softenSharpen, "Move slider right to sharpen detail in the image.");
    addGrungeRows(page);
    addBorderRow(page);
    paperPicker = addAgedPaperRows(page, &agedPaperColor, &agedTintPaperStrength, &agedPaperStrength, &papersFileName,
                                   "int paper by choosing a color.");
    finishAdjustPage(page);
}

void GrungeGritty::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    set.setFloat("aceStrength", aceStrength);
    set.setFloat("softenSharpen", softenSharpen);
    saveGrungePaperKeys(set, &agedPaperStrength, agedTintPaperStrength, papersFileName, agedPaperColor);
    Grunge::saveParameters(set, options);
}

void GrungeGritty::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    dropGrungeTexture(paperTexture);
    aceStrength = (float) set.getDoubleValue("aceStrength", 0.0);
    softenSharpen = juce::jmax(0.0f, (float) set.getDoubleValue("softenSharpen", 0.0));
    loadGrungePaperKeys(set, &agedPaperStrength, agedTintPaperStrength, papersFileName, agedPaperColor);
    Grunge::loadParameters(set, options);
}

void GrungeGritty::loadLegacyParameters(const juce::StringArray& tokens)
{
    loadLegacyFields(tokens, { legacyNumber(0, strength), legacyNumber(2, softenSharpen), legacyNumber(3, aceStrength),
                               legacyName(5, grungeFileName), legacyName(6, grunge2FileName),
                               legacyColour(7, agedColor), legacyColour(11, paperColor),
                               legacyNumber(15, grunge2Strength), legacyColour(16, grunge2Color),
                               legacyNumber(20, agedPaperStrength), legacyNumber(21, agedTintPaperStrength),
                               legacyColour(22, toneColor), legacyName(27, borderFileName) });
}

void GrungeGritty::renderHook()
{
    Grunge::renderHook();
}

void GrungeGritty::spareHook()
{
    Grunge::spareHook();
}

void GrungeGritty::render(LayerRenderContext* context)
{
    const SxImageRgbaBytes* found = startRender(context);
    if (found == nullptr)
        return;
    const SxImageRgbaBytes& source = *found;
    SxImageRgbaBytes& out = *outputImage;
    const float s = context->scale;
    renderHook();
    out.copyPixelsFrom(source);
    SxRef<SxImageRgbaBytes> copy(out.clone());
    if (aceStrength > 0.0f)
        gaussianBlurRgba(out, *copy, (double) (80.0f * s), (double) (0.95f * aceStrength));
    softenOrSharpen(out, *copy, softenSharpen, s, 0.35f, 0.7f);
    toneOutput(out);
    copy.reset();
    applyTextures(context);
    out.multiplyAlphaByImage(source);
}

void GrungeGritty::applyTextures(LayerRenderContext*)
{
    SxImageRgbaBytes& out = *outputImage;
    softLightGrungeColours(out);
    overlayAgedPaper(out, papersFileName, paperTexture, agedPaperColor, agedTintPaperStrength, agedPaperStrength);
    applyEdge(out);
}
