#include "effects/inkwash/AbstractWaterColor.h"

#include "core/Helpers.h"
#include "core/RowBands.h"
#include "effects/shared/SameImageBytes.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/Relief.h"
#include "imaging/Tone.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(AbstractWaterColor);

AbstractWaterColor::AbstractWaterColor()
{
    StylizedWatercolor::resetParameters();
    randomizeParameters();
}

Layer* AbstractWaterColor::newInstance()
{
    return new AbstractWaterColor();
}

void AbstractWaterColor::resetParameters()
{
    StylizedWatercolor::resetParameters();
    randomizeParameters();
}

juce::String AbstractWaterColor::getStyleName() const
{
    return "Abstract";
}

juce::String AbstractWaterColor::getStyleLongName() const
{
    return "Abstract Watercolor";
}

void AbstractWaterColor::buildControls()
{
    buildAdjustPage(true);
}

void AbstractWaterColor::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void AbstractWaterColor::reservedHook2() {}

void AbstractWaterColor::render(LayerRenderContext* context)
{
    SxImageAlphaByte area;
    if (! beginRender(context, area))
        return;
    const RenderScope scope { *this };
    const SxImageRgbaBytes& source = *context->inputImage;
    SxImageRgbaBytes& out = *outputImage;
    const float scale = context->scale;
    const InkWashSettings& settings = rendered();
    gaussianBlurAlpha(area, (settings.mWetEdge * 14.0f + 2.0f) * scale);
    shapeMaskWithFibres(area, textures.fibres(area.width, area.height).get(), settings.mStrength + 0.5f);

    RowBands::throwIfCancelled();
    const bool marksKept = paintMarks(scale, false);
    // The stencilled paint of other marks must not outlive a render stopped
    // before it is remade.
    if (! marksKept)
        stencilled.reset();
    RowBands::throwIfCancelled();
    // out still holds the photo here.
    const float boost = settings.saturation * 0.8f + 0.2f;
    const bool boostKept = boosted.get() != nullptr && boost == boostedBy && ! context->fullResolution
                           && sameImageBytes(*boostedFrom, source);
    if (marksKept && boostKept && stencilled.get() != nullptr && stencilled->width == out.width
        && stencilled->height == out.height)
    {
        out.copyPixelsFrom(*boosted);
        paintLayer->copyPixelsFrom(*stencilled);
    }
    else
    {
        stencilled.reset();
        SxImageAlphaByte stencil(out.width, out.height);
        copyGrayFromRgba(stencil, *paintLayer);
        for (size_t i = 0, n = stencil.byteCount(); i < n; ++i)
            stencil.data[i] = (uint8_t) (255 - stencil.data[i]);
        adjustBrightnessContrastAlpha(stencil, stencil, 0.0f, 0.75f);
        paintLayer->fill(0xFFFFFFFFu);

        if (boostKept)
            out.copyPixelsFrom(*boosted);
        else
        {
            for (int pass = 0; pass < 3; ++pass)
                adjustSaturation(out, out, boost);
            boostedFrom.reset(context->fullResolution ? nullptr : source.clone());
            boosted.reset(context->fullResolution ? nullptr : out.clone());
            boostedBy = boost;
        }
        multiplyThroughMask(*paintLayer, out, stencil, 1.0f);
        stencilled.reset(context->fullResolution ? nullptr : paintLayer->clone());
    }

    paintBackground(out, source);
    multiplyThroughMask(out, *paintLayer, area, 1.0f);
    for (size_t i = 0, n = area.byteCount(); i < n; ++i)
        area.data[i] = (uint8_t) (area.data[i] / 2);
    multiplyThroughMask(out, *paintLayer, area, 1.0f);

    RowBands::throwIfCancelled();
    applyInk(out, *context);
    out.mixWith(source, nullptr, 1.0f - settings.overallStrength);
}
