#include "effects/grunge/GrungeWornPop.h"

#include "effects/grunge/GrungeOperations.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxLabelImageListSlider.h"

VARN_REGISTER_EFFECT_STYLE(GrungeWornPop);

GrungeWornPop::GrungeWornPop()
{
    agedPaperColor = 0;
    papersFileName = {};
    paperTexture = nullptr;
    paperPicker = nullptr;
    resetParameters();
}

GrungeWornPop::~GrungeWornPop()
{
    dropGrungeTexture(paperTexture);
    papersFileName = {};
}

Layer* GrungeWornPop::newInstance()
{
    return new GrungeWornPop();
}

void GrungeWornPop::resetParameters()
{
    PopArtGrunge::resetParameters();
    dropGrungeTexture(paperTexture);
    papersFileName = "Aged-Paper00";
}

void GrungeWornPop::randomizeParameters()
{
    dropGrungeTexture(paperTexture);
    randomizeGrungePaper(papersFileName, &agedPaperStrength, 0.5f, 0.4f, agedTintPaperStrength, agedPaperColor);
    PopArtGrunge::randomizeParameters();
}

juce::String GrungeWornPop::getStyleName() const
{
    return "Worn Pop";
}

juce::String GrungeWornPop::getStyleLongName() const
{
    return "Worn Pop";
}

int GrungeWornPop::getMainTabCount() const
{
    return 0;
}

void GrungeWornPop::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void GrungeWornPop::imageListItemChosen(GenericImageList* list, int index)
{
    chooseWornTexture(list, index, grungeTexturePicker, grunge2TexturePicker, paperPicker, papersFileName,
                      paperTexture);
    PopArtGrunge::imageListItemChosen(list, index);
}

void GrungeWornPop::syncControls()
{
    PopArtGrunge::syncControls();
    showWornTextures(grungeTexturePicker, grunge2TexturePicker, paperPicker, papersFileName);
}

void GrungeWornPop::releaseControls()
{
    PopArtGrunge::releaseControls();
    grungeTexturePicker = nullptr;
    grunge2TexturePicker = nullptr;
    paperPicker = nullptr;
}

void GrungeWornPop::buildControls()
{
    auto* page = setUpAdjustPage();
    addColourRow(page);
    addTotalColoursRow(page);
    addSliderRow(page, "textureStrengthSlider", "Color Detail", &colorDetail,
                 "Move slider right to increase detail in the color areas.");
    addWearRows(page, grungeTexturePicker, grunge2TexturePicker);
    addBorderRow(page);
    paperPicker = addWornPaperRow(page, &agedPaperColor, &agedTintPaperStrength);
    finishAdjustPage(page);
}

void GrungeWornPop::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    PopArtGrunge::saveParameters(set, options);
    saveGrungePaperKeys(set, &agedPaperStrength, agedTintPaperStrength, papersFileName, agedPaperColor);
}

void GrungeWornPop::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    dropGrungeTexture(paperTexture);
    loadGrungePaperKeys(set, &agedPaperStrength, agedTintPaperStrength, papersFileName, agedPaperColor);
    PopArtGrunge::loadParameters(set, options);
}

void GrungeWornPop::loadLegacyParameters(const juce::StringArray& tokens)
{
    loadLegacyFields(tokens, { legacyNumber(0, strength), legacyNumber(1, colorDetail), legacyNumber(2, imageFadeOut),
                               legacyNumber(4, posterizeColors), legacyName(5, grungeFileName),
                               legacyName(6, grunge2FileName), legacyColour(7, agedColor),
                               legacyColour(11, paperColor), legacyNumber(15, grunge2Strength),
                               legacyColour(16, grunge2Color), legacyNumber(20, agedPaperStrength),
                               legacyNumber(21, agedTintPaperStrength), legacyColour(22, agedPaperColor),
                               legacyColour(26, toneLightColor), legacyName(31, borderFileName) });
}

void GrungeWornPop::renderHook()
{
    PopArtGrunge::renderHook();
}

void GrungeWornPop::applyTextures(LayerRenderContext*) {}

void GrungeWornPop::render(LayerRenderContext* context)
{
    const SxImageRgbaBytes* found = startRender(context);
    if (found == nullptr)
        return;
    const SxImageRgbaBytes& source = *found;
    SxImageRgbaBytes& out = *outputImage;
    renderHook();
    out.copyPixelsFrom(source);
    reduceColours(out, context->scale);
    popTwoColorMap(out, toneColor, toneLightColor, toneColorStrength * 0.875f + 0.125f);
    SxRef<SxImageRgbaBytes> worn(out.clone());
    if (fetchGrungeTexture(papersFileName, GrungeGroups::backgrounds, paperTexture))
    {
        stretchTextureOver(out, *paperTexture);
        dropGrungeTexture(paperTexture);
        toneWithColor(out, agedPaperColor, nullptr, agedTintPaperStrength * 0.75f + 0.25f);
    }
    wearAway(*worn);
    out.compositeOver(*worn);
    worn.reset();
    applyEdge(out);
    out.multiplyAlphaByImage(source);
}
