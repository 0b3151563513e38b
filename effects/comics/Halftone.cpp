/*
 * Keeps Comic's render sequence and replaces only the colour step, so outlines, screen, border and
 * paper go over the sharpened input.
 */
#include "effects/comics/Halftone.h"

#include "imaging/Blurs.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerRenderContext.h"

VARN_REGISTER_EFFECT_STYLE(Halftone);

Layer* Halftone::newInstance()
{
    return new Halftone();
}

juce::String Halftone::getStyleName() const
{
    return "Halftone";
}

void Halftone::buildControls()
{
    Comic::buildControls();
    // numColors feeds Comic::reduceColors, which this style overrides without calling.
    removeAdjustControl("numColorsSlider");
}

void Halftone::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Halftone::reduceColors(SxImageRgbaBytes& out, LayerRenderContext* context)
{
    sharpenRgba(out, *context->inputImage, (double) (80.0f * context->scale), (double) rendered().contrast);
}
