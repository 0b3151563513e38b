#include "effects/grunge/GrungeDistressed.h"

#include "effects/grunge/GrungeOperations.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelImageListSlider.h"

VARN_REGISTER_EFFECT_STYLE(GrungeDistressed);

GrungeDistressed::GrungeDistressed()
{
    agedPaperColor = 0;
    papersFileName = {};
    paperTexture = nullptr;
    paperPicker = nullptr;
    resetParameters();
}

GrungeDistressed::~GrungeDistressed()
{
    dropGrungeTexture(paperTexture);
}

Layer* GrungeDistressed::newInstance()
{
    return new GrungeDistressed();
}

void GrungeDistressed::resetParameters()
{
    Grunge::resetParameters();
    dropGrungeTexture(paperTexture);
    papersFileName = "Aged-Paper00";
}

void GrungeDistressed::randomizeParameters()
{
    dropGrungeTexture(paperTexture);
    randomizeGrungePaper(papersFileName, &agedPaperStrength, 0.35f, 0.25f, agedTintPaperStrength, agedPaperColor);
    fade = randomFloat() * 0.65f + 0.25f;
    Grunge::randomizeParameters();
}

juce::String GrungeDistressed::getStyleName() const
{
    return "Distressed";
}

juce::String GrungeDistressed::getStyleLongName() const
{
    return "Distressed";
}

int GrungeDistressed::getMainTabCount() const
{
    return 0;
}

void GrungeDistressed::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void GrungeDistressed::imageListItemChosen(GenericImageList* list, int index)
{
    if (isListOf(list, paperPicker))
        pickPaper(index, papersFileName, paperTexture);
    Grunge::imageListItemChosen(list, index);
}

void GrungeDistressed::syncControls()
{
    Grunge::syncControls();
    if (paperPicker != nullptr)
        paperPicker->selectImageByName(papersFileName);
}

void GrungeDistressed::releaseControls()
{
    Grunge::releaseControls();
    paperPicker = nullptr;
}

void GrungeDistressed::sourceImageChanged()
{
    Grunge::sourceImageChanged();
    dropGrungeTexture(paperTexture);
}

void GrungeDistressed::buildControls()
{
    auto* page = setUpAdjustPage();
    addToneRow(page, "Choose a color to tone the image. Move slider right to increase tone strength.",
               "Choose a color to tone the image. Move slider right to increase tone strength.");
    addSliderRow(page, "bleachSlider", "Fade", &fade, "Move slider right to fade color from image.");
    addGrungeRows(page);
    addBorderRow(page);
    paperPicker = addAgedPaperRows(page, &agedPaperColor, &agedTintPaperStrength, &agedPaperStrength, &papersFileName,
                                   "Tint paper by choosing a color.");
    finishAdjustPage(page);
}

void GrungeDistressed::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Grunge::saveParameters(set, options);
    set.setFloat("imageFadeOut", fade);
    saveGrungePaperKeys(set, &agedPaperStrength, agedTintPaperStrength, papersFileName, agedPaperColor);
}

void GrungeDistressed::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    dropGrungeTexture(paperTexture);
    fade = (float) set.getDoubleValue("imageFadeOut", 0.0);
    loadGrungePaperKeys(set, &agedPaperStrength, agedTintPaperStrength, papersFileName, agedPaperColor);
    Grunge::loadParameters(set, options);
}

void GrungeDistressed::loadLegacyParameters(const juce::StringArray& tokens)
{
    loadWashLegacyLayout(tokens, fade);
}

void GrungeDistressed::renderHook()
{
    Grunge::renderHook();
}

void GrungeDistressed::spareHook()
{
    Grunge::spareHook();
}

void GrungeDistressed::render(LayerRenderContext* context)
{
    const SxImageRgbaBytes* found = startRender(context);
    if (found == nullptr)
        return;
    const SxImageRgbaBytes& source = *found;
    SxImageRgbaBytes& out = *outputImage;
    renderHook();
    out.copyPixelsFrom(source);
    washTowardsHardLightGrey(out, 0.25f + 0.75f * fade);
    toneOutput(out);
    applyTextures(context);
    out.multiplyAlphaByImage(source);
}

void GrungeDistressed::applyTextures(LayerRenderContext*)
{
    SxImageRgbaBytes& out = *outputImage;
    softLightGrungeColours(out);
    overlayAgedPaper(out, papersFileName, paperTexture, agedPaperColor, agedTintPaperStrength, agedPaperStrength);
    applyEdge(out);
}
