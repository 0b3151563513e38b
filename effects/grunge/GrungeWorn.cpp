#include "effects/grunge/GrungeWorn.h"

#include "effects/grunge/GrungeOperations.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxLabelImageListSlider.h"

VARN_REGISTER_EFFECT_STYLE(GrungeWorn);

GrungeWorn::GrungeWorn()
{
    agedPaperColor = 0;
    papersFileName = {};
    paperTexture = nullptr;
    paperPicker = nullptr;
    resetParameters();
}

GrungeWorn::~GrungeWorn()
{
    dropGrungeTexture(paperTexture);
    papersFileName = {};
}

Layer* GrungeWorn::newInstance()
{
    return new GrungeWorn();
}

void GrungeWorn::resetParameters()
{
    Grunge::resetParameters();
    dropGrungeTexture(paperTexture);
    papersFileName = "Aged-Paper00";
}

void GrungeWorn::randomizeParameters()
{
    dropGrungeTexture(paperTexture);
    randomizeGrungePaper(papersFileName, nullptr, 0.0f, 0.0f, agedTintPaperStrength, agedPaperColor);
    Grunge::randomizeParameters();
}

juce::String GrungeWorn::getStyleName() const
{
    return "Worn";
}

juce::String GrungeWorn::getStyleLongName() const
{
    return "Worn";
}

int GrungeWorn::getMainTabCount() const
{
    return 0;
}

void GrungeWorn::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void GrungeWorn::imageListItemChosen(GenericImageList* list, int index)
{
    chooseWornTexture(list, index, grungeTexturePicker, grunge2TexturePicker, paperPicker, papersFileName,
                      paperTexture);
    Grunge::imageListItemChosen(list, index);
}

void GrungeWorn::syncControls()
{
    Grunge::syncControls();
    showWornTextures(grungeTexturePicker, grunge2TexturePicker, paperPicker, papersFileName);
}

void GrungeWorn::releaseControls()
{
    Grunge::releaseControls();
    grungeTexturePicker = nullptr;
    grunge2TexturePicker = nullptr;
    paperPicker = nullptr;
}

void GrungeWorn::sourceImageChanged()
{
    Grunge::sourceImageChanged();
    dropGrungeTexture(paperTexture);
}

void GrungeWorn::buildControls()
{
    auto* page = setUpAdjustPage();
    addToneRow(page, "Move slider right to increase tone strength.", "Choose a color to tone the image.");
    addWearRows(page, grungeTexturePicker, grunge2TexturePicker);
    addBorderRow(page);
    paperPicker = addWornPaperRow(page, &agedPaperColor, &agedTintPaperStrength);
    finishAdjustPage(page);
}

void GrungeWorn::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Grunge::saveParameters(set, options);
    saveGrungePaperKeys(set, nullptr, agedTintPaperStrength, papersFileName, agedPaperColor);
}

void GrungeWorn::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    dropGrungeTexture(paperTexture);
    loadGrungePaperKeys(set, nullptr, agedTintPaperStrength, papersFileName, agedPaperColor);
    Grunge::loadParameters(set, options);
}

void GrungeWorn::loadLegacyParameters(const juce::StringArray& tokens)
{
    loadLegacyFields(tokens, { legacyNumber(0, strength), legacyNumber(2, imageFadeOut),
                               legacyName(5, grungeFileName), legacyName(6, grunge2FileName),
                               legacyColour(7, agedColor), legacyColour(11, paperColor),
                               legacyNumber(15, grunge2Strength), legacyColour(16, grunge2Color),
                               legacyNumber(21, agedTintPaperStrength), legacyColour(22, agedPaperColor),
                               legacyName(27, borderFileName) });
}

void GrungeWorn::renderHook()
{
    Grunge::renderHook();
}

void GrungeWorn::applyTextures(LayerRenderContext*) {}

void GrungeWorn::render(LayerRenderContext* context)
{
    const SxImageRgbaBytes* found = startRender(context);
    if (found == nullptr)
        return;
    const SxImageRgbaBytes& source = *found;
    SxImageRgbaBytes& out = *outputImage;
    renderHook();
    out.copyPixelsFrom(source);
    if (fetchGrungeTexture(papersFileName, GrungeGroups::backgrounds, paperTexture))
    {
        SxRef<SxImageRgbaBytes> paper(new SxImageRgbaBytes(out.width, out.height));
        stretchTextureOver(*paper, *paperTexture);
        dropGrungeTexture(paperTexture);
        toneWithColor(*paper, agedPaperColor, nullptr, agedTintPaperStrength * 0.75f + 0.25f);
        out.compositeOver(*paper);
    }
    SxRef<SxImageRgbaBytes> worn(source.clone());
    wearAway(*worn);
    toneOutput(*worn);
    out.compositeOver(*worn);
    worn.reset();
    applyEdge(out);
    out.multiplyAlphaByImage(source);
}
