// The render of the portrait family.

#include "effects/portrait/OilRealism.h"
#include "effects/portrait/PortraitFamily.h"
#include "effects/portrait/PortraitRenderStages.h"

#include "core/Geometry.h"
#include "core/RandomSteps.h"
#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "imaging/ColorSpaces.h"
#include "imaging/LocalEqualization.h"
#include "imaging/PainterlyPasses.h"
#include "imaging/RealismLayer.h"
#include "imaging/Relief.h"
#include "imaging/TensorSmoothing.h"
#include "layers/LayerRenderContext.h"
#include "layers/gpu/GPUFilterEngine.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUPipelines.h"

#include <CImg.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
juce::CriticalSection& portraitRenderLock()
{
    return PortraitFamily::get().renderLock;
}

PortraitFamily::TensorCache& portraitTensorCache()
{
    return PortraitFamily::get().tensor;
}

// Every byte of the mask through f (a function of the byte alone, so a
// table of its 256 answers does the same).
template <typename F>
void mapBytes(SxImageAlphaByte& mask, F f)
{
    // f runs 256 times on the calling thread, and the parallel spans only read the finished table,
    // so f itself need not be thread-safe. Its result is cut to a byte, so f has to return 0 to
    // 255 or the value wraps.
    uint8_t table[256];
    for (int b = 0; b < 256; ++b)
        table[b] = (uint8_t) f(b);
    uint8_t* data = mask.data;
    parallelSpans(mask.byteCount(), [data, &table](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            data[i] = table[data[i]];
    });
}

// Screen union of a second mask into the first: m + floor((255 - m) x t / 255).
void screenInto(SxImageAlphaByte& mask, const SxImageAlphaByte& other)
{
    // The sum cannot pass 255, because at t = 255 the added part is exactly 255 - m. For example,
    // 128 with 128 gives 128 + 63 = 191, and a zero on either side leaves the other value as it
    // is.
    uint8_t* m = mask.data;
    const uint8_t* t = other.data;
    parallelSpans(mask.byteCount(), [m, t](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            m[i] = (uint8_t) (m[i] + (255 - m[i]) * t[i] / 255);
    });
}
}

namespace
{
void copyInto(SxImageRgbaBytes& to, const SxImageRgbaBytes& from)
{
    // The length comes from the destination, so both pictures must have the same size.
    std::memcpy(to.data, from.data, to.byteCount());
}
}

PortraitFamily& PortraitFamily::get()
{
    // Made here, where the tensor field's type is complete.
    static PortraitFamily family;
    return family;
}

OilRealism::~OilRealism() = default;

juce::CriticalSection& OilRealism::renderLock()
{
    return portraitRenderLock();
}

void OilRealism::releaseRenderStages()
{
    // Waits for a running render to end, because render() works on the kept pictures through a
    // plain pointer.
    const juce::ScopedLock lock(portraitRenderLock());
    renderStages.reset();
}

void OilRealism::releasePortraitTensorCache()
{
    const juce::ScopedLock lock(portraitRenderLock());
    // The computations count is left alone on purpose: kept pictures store it as the number of
    // their tensor field, so a field made after this release gets a new number and old
    // flow-smoothed pictures no longer match.
    auto& cache = portraitTensorCache();
    cache.field.reset();
    cache.source = nullptr;
    cache.width = cache.height = 0;
}

int OilRealism::portraitTensorComputations()
{
    return portraitTensorCache().computations;
}

SxImageRgbaBytes* OilRealism::getRenderedImage(LayerRenderContext* context)
{
    return Layer::getRenderedImage(context);
}

namespace
{
// Gives back the uses the GPU runners counted since it was made, however the
// render ends, and leaves the shared GPU context in existence.
class GpuUsesRestored
{
public:
    GpuUsesRestored() : usesBefore(GPUImageOpenGLESContext::getUseCount()) {}
    ~GpuUsesRestored()
    {
        GPUImageOpenGLESContext::Binding binding;
        if (binding.isValid())
            GPUImageOpenGLESContext::makeCurrent();
        // Stops at the remembered count, so uses held before the render survive. With 2 uses
        // before and 5 after, three are released.
        while (GPUImageOpenGLESContext::getUseCount() > usesBefore)
            GPUImageOpenGLESContext::release();
    }
    GpuUsesRestored(const GpuUsesRestored&) = delete;
    GpuUsesRestored& operator=(const GpuUsesRestored&) = delete;

private:
    const int32_t usesBefore;
};
}

void OilRealism::render(LayerRenderContext* context)
{
    using namespace portraitstages;
    // Held to the end of the render, since the tensor field, the kept pictures and the kept canvas
    // are all used by reference below.
    const juce::ScopedLock lock(portraitRenderLock());
    Layer::render(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    // A null context also ends here, because source is then null; that is why context can be used
    // freely from here on. The equal sizes matter to the steps that combine out with the source
    // pixel by pixel.
    if (source == nullptr || source->data == nullptr || outputImage == nullptr || outputImage->width != source->width
        || outputImage->height != source->height || source->width <= 0 || source->height <= 0)
        return;
    {
        const juce::SpinLock::ScopedLockType held(settingsLock);
        settingsSnapshot.takeLocked();
    }
    const PortraitSettings& p = rendered();
    const float s = context->scale;
    SxImageRgbaBytes& out = *outputImage;
    const GpuUsesRestored gpuUses;
    // A superseded preview stops between steps; its output is discarded, and
    // only pictures of finished steps are kept.
    const auto stopped = [context] { return context->isCancelled(); };

    prepareRender(s);
    out.copyPixelsFrom(*source);
    if (stopped())
        return;

    auto& cache = portraitTensorCache();
    if (! cache.field || cache.field->is_empty() || cache.source != source || cache.width != source->width
        || cache.height != source->height)
    {
        // The field is computed from out while it is still a plain copy of the source, so this has
        // to come before the first filter. That makes the field independent of the settings, and
        // changing a slider does not compute it again.
        auto field = std::make_unique<SxTensorField>();
        computeDiffusionTensors(*field, out, true, false, 1.75f, 1.0f);
        cache.field = std::move(field);
        cache.source = source;
        cache.width = source->width;
        cache.height = source->height;
        // Counted before the cancel check: the field is complete by now and serves the next render
        // even if this one stops.
        ++cache.computations;
        if (stopped())
            return;
    }

    std::vector<EllipseMask> ellipses;
    {
        // Copied under the lock because the ellipse tool edits the list in place. The masks and
        // the stage inputs then see the same ellipses for the whole render.
        const juce::ScopedLock ellipseLock(*getEllipsesLock());
        ellipses = *getDetailEllipses();
    }

    // Stays null for full-size renders and preset previews, and each later use tests for that. For
    // other previews a source with different bytes empties all kept pictures and the canvas.
    RenderStages* stages = nullptr;
    if (! context->fullResolution && ! context->presetPreview)
    {
        if (! renderStages)
            renderStages = std::make_unique<RenderStages>();
        stages = renderStages.get();
        if (! stages->hasSource(*source))
            stages->keepSource(*source);
    }
    // Whatever a step up to the flow smoothing reads from the settings has to be listed here and
    // compared in sameUpTo(), or a preview would reuse an outdated picture. The canvas, variation
    // and bristle settings are absent because they act after the last kept stage.
    StageInputs inputs;
    inputs.scale = s;
    inputs.smoothing = p.smoothing;
    inputs.palette = isPaletteStyle();
    inputs.colours = p.colorList;
    inputs.cpuNeighbourhood = GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::neighbourhood);
    inputs.contrast = p.contrast;
    inputs.brushSize = p.mBrushSize;
    inputs.detailStrength = p.detailStrength;
    inputs.ellipses = ellipses;
    inputs.saturation = p.saturation;
    inputs.strokeLength = p.strokeLength;
    inputs.tensorField = cache.computations;
    inputs.cpuTensorWalk = GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::tensorWalk);
    // If all stages are kept and only the saturation changed, contrasted and smoothed no longer
    // match, so this gives stroked and the render resumes at the saturation step. With -1 every
    // step runs.
    const int from = stages != nullptr ? stages->latestFor(inputs) : -1;
    // Keeps the picture of a finished stage; whether the render goes on.
    const auto finished = [&](int stage, const SxImageAlphaByte* mask) {
        // Keeps before asking about cancellation, so a superseded preview still leaves its last
        // finished stage to the next one.
        if (stages != nullptr)
            stages->keep(stage, out, mask, inputs);
        return ! stopped();
    };

    // The detail mask; from the strokes on, the one the kept picture was made with.
    SxImageAlphaByte detail(out.width, out.height);
    // Resuming at stroked or later skips renderEllipseMask(), and with it that function's random
    // draws. They are reserved instead, so the shared generator moves on as in a full render: two
    // ellipses on 100 x 50 pixels take 10000 draws.
    if (from >= 0)
    {
        const KeptPicture& kept = stages->pictures[from];
        copyInto(out, *kept.image);
        if (kept.detail != nullptr)
            std::memcpy(detail.data, kept.detail->data, detail.byteCount());
        // The detail masks draw one number per pixel each from the shared generator.
        if (from >= stroked && ! ellipses.empty())
            reserveSharedRandomDraws((uint64_t) ellipses.size() * (uint64_t) out.width * (uint64_t) out.height);
    }

    if (from < skinSmoothed)
    {
        // With smoothing at 0 the filter is skipped, yet the stage is still kept, as the
        // unfiltered picture.
        if (p.smoothing > 0.0f)
            runBilateralFilter(out, 1, 12.5f, p.smoothing * 0.85f, s);
        if (! finished(skinSmoothed, nullptr))
            return;
    }

    if (from < equalised)
    {
        applyPaletteColors(out);
        equalizeLocalHistogram(out, out, 0.45f, 1.0f, 3.0f, 0.3f, 0.45f);
        if (! finished(equalised, nullptr))
            return;
    }

    if (from < stroked)
    {
        out.mixWith(*source, nullptr, (1.0f - p.contrast) * 0.4f);

        // Detail mask: 255 inside the ellipses, a screen union where they overlap.
        std::fill(detail.data, detail.data + detail.byteCount(), (uint8_t) 0);
        if (ellipses.size() == 1)
            renderEllipseMask(ellipses[0], detail, true, false);
        else if (ellipses.size() > 1)
        {
            // One scratch mask serves all ellipses and is cleared for each, so that no ellipse is
            // merged twice.
            SxImageAlphaByte one(out.width, out.height);
            for (auto& ellipse : ellipses)
            {
                std::fill(one.data, one.data + one.byteCount(), (uint8_t) 0);
                renderEllipseMask(ellipse, one, true, false);
                screenInto(detail, one);
            }
        }
        // The factor runs from 0.35 at detail strength 0 to 0.9 at strength 1, so a full 255
        // becomes 89 or 229.
        const float keep = 1.0f - ((1.0f - p.detailStrength) * 0.55f + 0.1f);
        mapBytes(detail, [keep](int m) { return (int) ((float) m * keep); });

        runUnsharpMask(out, 5.0f * s, 0.5f);
        if (stopped())
            return;
        const float strokeSize = (p.mBrushSize * 0.9f + 0.1f) * 8.0f * s;
        // Cloned after the sharpening and before the strokes overwrite out; both blends below need
        // this state.
        SxRef<SxImageRgbaBytes> unstroked(out.clone());
        paintRealismStrokes(out, nullptr, (int) strokeSize, 0, 0.0f, false);
        // The amount falls to 0 as the size reaches 4, so there is no jump at the limit. A brush
        // size of 0.25 at scale 1 gives a stroke size of 2.6 and an amount of about 0.23.
        if (strokeSize <= 4.0f)
            out.mixWith(*unstroked, nullptr, 1.0f - (strokeSize + 2.0f) / 6.0f);
        {
            // Weakened in a copy, since the flow smoothing later needs the detail mask at its full
            // values: 229 becomes 160 here only.
            SxImageAlphaByte through(detail);
            mapBytes(through, [](int m) { return (int) ((float) m * 0.7f); });
            out.compositeOverThroughMask(*unstroked, through);
        }
        unstroked.reset();
        if (! finished(stroked, &detail))
            return;
    }

    if (from < contrasted)
    {
        adjustSaturation(out, out, p.saturation);
        runContrastFilter(out, 100.0f * s, p.contrast * 0.75f + 0.25f);
        // Inverted after the stroked stage was kept and before this one is, so each kept mask has
        // the form its next step reads. A render resuming at contrasted must not invert again.
        mapBytes(detail, [](int m) { return 255 - m; });
        if (! finished(contrasted, &detail))
            return;
    }

    if (from < smoothed)
    {
        // With stroke length 0.35 and brush size 0.25 this is 0.6025 x 37.5, about 22.6, and the
        // last filter argument becomes about 6.7 x s.
        const float amplitude =
            (float) (((double) p.strokeLength * 1.15 + 0.2) * (((double) p.mBrushSize * 0.7 + 0.2) * 100.0));
        runAnisotropicFilter(out, *cache.field, &detail, amplitude, 1.1f, 60.0f, std::sqrt(2.0f * amplitude) * s);
        if (! finished(smoothed, nullptr))
            return;
    }

    // Canvas relief.
    const bool linen = p.canvasStyle != 0;
    const float k = p.mCanvas * 0.65f + 0.35f;
    std::unique_ptr<SxImageAlphaByte> tiled;
    const SxImageAlphaByte* relief = nullptr;
    // The picture size needs no comparison, because keepSource() drops the canvas whenever the
    // source changes size.
    if (stages != nullptr && stages->canvas.serves(linen, p.mCanvas, s))
        relief = stages->canvas.tiled.get();
    else
    {
        // If the texture cannot be loaded, relief stays null and the lighting is skipped; the
        // render still finishes.
        SxRef<SxImageAlphaByte> canvas(loadResourceAlphaImage(texturesGroup, linen ? "Canvas_3" : "Canvas_2"));
        if (canvas && canvas->width > 0 && canvas->height > 0)
        {
            // Lifts the texture towards white as the canvas setting falls. At setting 0.25, k is
            // 0.5125 and a black texel becomes 124.
            mapBytes(*canvas, [k](int b) { return juce::jlimit(0, 255, (int) ((float) b * k + (1.0f - k) * 255.0f)); });
            tiled = std::make_unique<SxImageAlphaByte>(out.width, out.height);
            std::fill(tiled->data, tiled->data + tiled->byteCount(), (uint8_t) 0);
            const float origin[2] = { 0.0f, 0.0f };
            tileAlphaTexture(*tiled, *canvas, origin, s * 0.75f);
            // Taken before the move below. Moving the owner does not move the mask, so the pointer
            // stays valid whether the stages or the local variable own it.
            relief = tiled.get();
            if (stages != nullptr)
                stages->canvas = { std::move(tiled), linen, p.mCanvas, s };
        }
    }
    if (relief != nullptr)
    {
        applyLighting(out, *relief, nullptr, nullptr, 1.0f, -45.0f, 45.0f, 3.0f * k, 0.0f, 0.0f);
        if (stopped())
            return;
    }

    paintRealismTexturePass(out, (int) p.mVariation, texturesGroup, p.bristleDepth * 0.75f, 1.0f);
    // Comes last so that the source's transparency applies to the finished painting.
    out.multiplyAlphaByImage(*source);
}
