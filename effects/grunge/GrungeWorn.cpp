/*
 * Builds the worn look as a stack of separate pictures. The render puts a copy of the photograph
 * in the output, lays a toned paper over it when one is found, then wears and tones a second copy
 * and composites that on top, so the paper shows where the wear opens it. The paper code, the wear
 * rows and the texture choosers come from the WornGrunge base; the edge and the photograph's alpha
 * come last.
 */
#include "effects/grunge/GrungeWorn.h"

#include "effects/grunge/GrungeOperations.h"
#include "layers/EffectStyleFactory.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxLabelImageListSlider.h"

VARN_REGISTER_EFFECT_STYLE(GrungeWorn);

Layer* GrungeWorn::newInstance()
{
    return new GrungeWorn();
}

juce::String GrungeWorn::getStyleName() const
{
    return "Worn";
}

juce::String GrungeWorn::getStyleLongName() const
{
    return "Worn";
}

void GrungeWorn::buildControls()
{
    auto* page = setUpAdjustPage();
    addToneRow(page, "Move slider right to increase tone strength.", "Choose a color to tone the image.");
    addWornRows(page);
}

void GrungeWorn::loadLegacyParameters(const juce::StringArray& tokens)
{
    // Each number is a field's position in the old token list. The positions belong to this style:
    // the border name is 27 here but 31 in GrungeWornPop.
    loadLegacyFields(tokens, { legacyNumber(0, strength), legacyNumber(2, imageFadeOut),
                               legacyName(5, grungeFileName), legacyName(6, grunge2FileName),
                               legacyColour(7, agedColor), legacyColour(11, paperColor),
                               legacyNumber(15, grunge2Strength), legacyColour(16, grunge2Color),
                               legacyNumber(21, agedTintPaperStrength), legacyColour(22, agedPaperColor),
                               legacyName(27, borderFileName) });
}

void GrungeWorn::render(LayerRenderContext* context)
{
    const SxImageRgbaBytes* found = startRender(context);
    if (found == nullptr)
        return;
    const SxImageRgbaBytes& source = *found;
    SxImageRgbaBytes& out = *outputImage;
    renderHook();
    out.copyPixelsFrom(source);
    // The paper gets its own image, so a failed fetch leaves the plain photograph as the backing.
    SxRef<SxImageRgbaBytes> paper(new SxImageRgbaBytes(out.width, out.height));
    if (layTonedPaper(*paper))
        out.compositeOver(*paper);
    paper.reset();
    SxRef<SxImageRgbaBytes> worn(source.clone());
    wearAway(*worn);
    // Toning follows the wear and touches this copy only, so the paper keeps its own tint.
    toneOutput(*worn);
    out.compositeOver(*worn);
    worn.reset();
    applyEdge(out);
    out.multiplyAlphaByImage(source);
}
