/*
 * Joins the pop colouring of PopArtGrunge to the worn paper of WornGrunge. The render reduces and
 * recolours the output in place, clones that result, covers the output with the paper and
 * composites the worn clone back on top. Only the wear and the paper are separate steps here; the
 * colour reduction and the two colour rows are inherited from PopArtGrunge.
 */
#include "effects/grunge/GrungeWornPop.h"

#include "effects/grunge/GrungeOperations.h"
#include "layers/EffectStyleFactory.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxLabelImageListSlider.h"

VARN_REGISTER_EFFECT_STYLE(GrungeWornPop);

Layer* GrungeWornPop::newInstance()
{
    return new GrungeWornPop();
}

juce::String GrungeWornPop::getStyleName() const
{
    return "Worn Pop";
}

juce::String GrungeWornPop::getStyleLongName() const
{
    return "Worn Pop";
}

void GrungeWornPop::buildControls()
{
    auto* page = setUpAdjustPage();
    addColourRow(page);
    addTotalColoursRow(page);
    addSliderRow(page, "textureStrengthSlider", "Color Detail", &colorDetail,
                 "Move slider right to increase detail in the color areas.");
    addWornRows(page);
}

void GrungeWornPop::loadLegacyParameters(const juce::StringArray& tokens)
{
    // The list differs from PopArtGrunge's from position 20 on: here 20 and 21 are paper
    // strengths, there they are the tone strength and the tone colour.
    loadLegacyFields(tokens, { legacyNumber(0, strength), legacyNumber(1, colorDetail), legacyNumber(2, imageFadeOut),
                               legacyNumber(4, posterizeColors), legacyName(5, grungeFileName),
                               legacyName(6, grunge2FileName), legacyColour(7, agedColor),
                               legacyColour(11, paperColor), legacyNumber(15, grunge2Strength),
                               legacyColour(16, grunge2Color), legacyNumber(20, agedPaperStrength),
                               legacyNumber(21, agedTintPaperStrength), legacyColour(22, agedPaperColor),
                               legacyColour(26, toneLightColor), legacyName(31, borderFileName) });
}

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
    // A superseded preview stops here (the layer renders again).
    if (context->isCancelled())
        return;
    // The strength is mapped from 0..1 to 0.125..1, so a slider at 0 still colours a little; 0.5
    // gives 0.5625.
    popTwoColorMap(out, rendered().toneColor, renderedPop().toneLightColor, rendered().toneColorStrength * 0.875f + 0.125f);
    // The clone must be taken before the paper is laid, because layTonedPaper writes over the
    // output. Without a paper the output keeps the pop picture, which then backs its own worn
    // copy.
    SxRef<SxImageRgbaBytes> worn(out.clone());
    layTonedPaper(out);
    wearAway(*worn);
    out.compositeOver(*worn);
    worn.reset();
    applyEdge(out);
    out.multiplyAlphaByImage(source);
}
