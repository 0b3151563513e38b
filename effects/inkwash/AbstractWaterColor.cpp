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
    if (! beginRenderSettings(context))
        return;
    const RenderScope scope { *this };
    const SxImageRgbaBytes& source = *context->inputImage;
    SxImageRgbaBytes& out = *outputImage;
    const float scale = context->scale;
    const InkWashSettings& settings = rendered();
    const float boost = settings.saturation * 0.8f + 0.2f;
    const bool boostKept = boosted.get() != nullptr && boost == boostedBy && ! context->fullResolution
                           && sameImageBytes(*boostedFrom, source);

    // Five steps that share nothing, each decoding the textures it needs:
    // the paint area, the brush atlas, the boosted photo, the background in
    // the output and the ink mask. They read the source and the settings and
    // write only their own results. The marks are drawn afterwards on this
    // thread: the sprite renderer binds the OpenGL context of the thread it
    // runs on, and the generator is the thread's own.
    SxImageAlphaByte area;
    SxRef<SxImageRgbaBytes> boostedPhoto;
    std::vector<std::function<void()>> steps;
    steps.emplace_back([&] {
        copyGrayFromRgba(area, source);
        buildAreaMask(area, *context);
        gaussianBlurAlpha(area, (settings.mWetEdge * 14.0f + 2.0f) * scale);
        shapeMaskWithFibres(area, textures.fibres(area.width, area.height).get(), settings.mStrength + 0.5f);
    });
    steps.emplace_back([&] { textures.decodeAtlas(); });
    steps.emplace_back([&] {
        if (boostKept)
            return;
        boostedPhoto.reset(source.clone());
        for (int pass = 0; pass < 3; ++pass)
            adjustSaturation(*boostedPhoto, *boostedPhoto, boost);
    });
    steps.emplace_back([&] {
        loadTextureSlot(true);
        paintBackground(out, source);
    });
    steps.emplace_back([&] {
        loadTextureSlot(false);
        readyInkMask(*context);
    });
    runIndependentJobs(steps);

    RowBands::throwIfCancelled();
    const bool marksKept = paintMarks(scale, false);
    // The stencilled paint of other marks must not outlive a render stopped
    // before it is remade.
    if (! marksKept)
        stencilled.reset();
    RowBands::throwIfCancelled();
    const bool stencilKept = marksKept && boostKept && stencilled.get() != nullptr && stencilled->width == out.width
                             && stencilled->height == out.height;
    SxImageAlphaByte stencil;
    if (! stencilKept)
    {
        stencilled.reset();
        stencil.reallocate(out.width, out.height);
        copyGrayFromRgba(stencil, *paintLayer);
        for (size_t i = 0, n = stencil.byteCount(); i < n; ++i)
            stencil.data[i] = (uint8_t) (255 - stencil.data[i]);
        adjustBrightnessContrastAlpha(stencil, stencil, 0.0f, 0.75f);
    }

    if (! boostKept)
    {
        boostedFrom.reset(context->fullResolution ? nullptr : source.clone());
        boosted = context->fullResolution ? SxRef<SxImageRgbaBytes>() : shareRef(boostedPhoto.get());
        boostedBy = boost;
    }
    const SxImageRgbaBytes& boostedImage = boostKept ? *boosted : *boostedPhoto;
    if (stencilKept)
        paintLayer->copyPixelsFrom(*stencilled);
    else
    {
        paintLayer->fill(0xFFFFFFFFu);
        multiplyThroughMask(*paintLayer, boostedImage, stencil, 1.0f);
        stencilled.reset(context->fullResolution ? nullptr : paintLayer->clone());
    }

    multiplyThroughMask(out, *paintLayer, area, 1.0f);
    for (size_t i = 0, n = area.byteCount(); i < n; ++i)
        area.data[i] = (uint8_t) (area.data[i] / 2);
    multiplyThroughMask(out, *paintLayer, area, 1.0f);

    RowBands::throwIfCancelled();
    applyInk(out, *context);
    out.mixWith(source, nullptr, 1.0f - settings.overallStrength);
}
