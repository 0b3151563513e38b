/*
 * Supplies the band filter and presets of a Vectorize style: each band is blurred, smoothed and
 * blurred again.
 */
#include "effects/cartoon/Cartoon.h"

#include "core/Helpers.h"
#include "imaging/Blurs.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(Cartoon);

Cartoon::Cartoon()
{
    Vectorize::resetParameters();
}

Layer* Cartoon::newInstance()
{
    return new Cartoon();
}

juce::String Cartoon::getStyleName() const
{
    return "Cartoon";
}

void Cartoon::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Cartoon::filterBand(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView)
{
    if (bandCopy == nullptr || bandView == nullptr)
        return;
    const float s = context != nullptr ? context->scale : 1.0f;
    // The filter then works in place on the copy and leaves the view as it was. Blur radii follow
    // the render scale; a null context counts as scale 1.
    bandCopy->copyPixelsFrom(*bandView);
    tic();
    blurRgbaFractional(*bandCopy, *bandCopy, 0.35f * s);
    smoothBand(context, *bandCopy, 3, smoothingFactor(0.55f, 0.45f));
    blurRgba(*bandCopy, *bandCopy, 0.375f * s);
    toc();
}
