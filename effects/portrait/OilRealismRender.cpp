// The render of the portrait family.

#include "effects/portrait/OilRealism.h"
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
juce::CriticalSection portraitRenderLock;

// The tensor field of the picture being painted, with the source it was
// computed from: another source (or size) gets a field of its own.
struct TensorCache
{
    std::unique_ptr<SxTensorField> field;
    const SxImageRgbaBytes* source = nullptr;
    int width = 0, height = 0;
    int computations = 0;
};

TensorCache& portraitTensorCache()
{
    static TensorCache cache;
    return cache;
}

// Every byte of the mask through f (a function of the byte alone, so a
// table of its 256 answers does the same).
template <typename F>
void mapBytes(SxImageAlphaByte& mask, F f)
{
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
    std::memcpy(to.data, from.data, to.byteCount());
}
}

OilRealism::~OilRealism() = default;

juce::CriticalSection& OilRealism::renderLock()
{
    return portraitRenderLock;
}

void OilRealism::releaseRenderStages()
{
    const juce::ScopedLock lock(portraitRenderLock);
    renderStages.reset();
}

void OilRealism::releasePortraitTensorCache()
{
    const juce::ScopedLock lock(portraitRenderLock);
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

void OilRealism::render(LayerRenderContext* context)
{
    const juce::ScopedLock lock(portraitRenderLock);
    Layer::render(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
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
    const int32_t usesBefore = GPUImageOpenGLESContext::getUseCount();

    prepareRender(s);
    out.copyPixelsFrom(*source);

    auto& cache = portraitTensorCache();
    if (! cache.field || cache.field->is_empty() || cache.source != source || cache.width != source->width
        || cache.height != source->height)
    {
        auto field = std::make_unique<SxTensorField>();
        computeDiffusionTensors(*field, out, true, false, 1.75f, 1.0f);
        cache.field = std::move(field);
        cache.source = source;
        cache.width = source->width;
        cache.height = source->height;
        ++cache.computations;
    }

    std::vector<EllipseMask> ellipses;
    {
        const juce::ScopedLock ellipseLock(*getEllipsesLock());
        ellipses = *getDetailEllipses();
    }

    const bool keeps = ! context->fullResolution && ! context->presetPreview;
    RenderStages* stages = nullptr;
    if (keeps)
    {
        if (! renderStages)
            renderStages = std::make_unique<RenderStages>();
        stages = renderStages.get();
        if (! stages->hasSource(*source))
            stages->keepSource(*source);
    }
    portraitstages::EqualisedInputs equalisedInputs { s, p.smoothing, isPaletteStyle(), p.colorList,
                                      GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::neighbourhood) };
    portraitstages::SmoothedInputs smoothedInputs { p.contrast,     p.saturation, p.mBrushSize, p.strokeLength, p.detailStrength,
                                    ellipses,       cache.computations,
                                    GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::streamline) };
    const bool equalisedKept = stages != nullptr && stages->equalised && stages->equalisedInputs == equalisedInputs;
    const bool smoothedKept = equalisedKept && stages->smoothed && stages->smoothedInputs == smoothedInputs;

    if (smoothedKept)
    {
        copyInto(out, *stages->smoothed);
        // The detail masks draw one number per pixel each from the shared generator.
        if (! ellipses.empty())
            reserveSharedRandomDraws((uint64_t) ellipses.size() * (uint64_t) out.width * (uint64_t) out.height);
    }
    else
    {
        if (equalisedKept)
            copyInto(out, *stages->equalised);
        else
        {
            if (p.smoothing > 0.0f)
                runBilateralFilter(out, 1, 12.5f, p.smoothing * 0.85f, s);
            applyPaletteColors(out);
            equalizeLocalHistogram(out, out, 0.45f, 1.0f, 3.0f, 0.3f, 0.45f);
            if (stages != nullptr)
            {
                stages->equalised.reset(out.clone());
                stages->equalisedInputs = equalisedInputs;
                stages->smoothed.reset();
            }
        }
        out.mixWith(*source, nullptr, (1.0f - p.contrast) * 0.4f);

        // Detail mask: 255 inside the ellipses, a screen union where they overlap.
        SxImageAlphaByte detail(out.width, out.height);
        std::fill(detail.data, detail.data + detail.byteCount(), (uint8_t) 0);
        if (ellipses.size() == 1)
            renderEllipseMask(ellipses[0], detail, true, false);
        else if (ellipses.size() > 1)
        {
            SxImageAlphaByte one(out.width, out.height);
            for (auto& ellipse : ellipses)
            {
                std::fill(one.data, one.data + one.byteCount(), (uint8_t) 0);
                renderEllipseMask(ellipse, one, true, false);
                screenInto(detail, one);
            }
        }
        const float keep = 1.0f - ((1.0f - p.detailStrength) * 0.55f + 0.1f);
        mapBytes(detail, [keep](int m) { return (int) ((float) m * keep); });

        runUnsharpMask(out, 5.0f * s, 0.5f);
        const float strokeSize = (p.mBrushSize * 0.9f + 0.1f) * 8.0f * s;
        SxRef<SxImageRgbaBytes> unstroked(out.clone());
        paintRealismStrokes(out, nullptr, (int) strokeSize, 0, 0.0f, false);
        if (strokeSize <= 4.0f)
            out.mixWith(*unstroked, nullptr, 1.0f - (strokeSize + 2.0f) / 6.0f);
        {
            SxImageAlphaByte through(detail);
            mapBytes(through, [](int m) { return (int) ((float) m * 0.7f); });
            out.compositeOverThroughMask(*unstroked, through);
        }
        unstroked.reset();

        adjustSaturation(out, out, p.saturation);
        runContrastFilter(out, 100.0f * s, p.contrast * 0.75f + 0.25f);

        mapBytes(detail, [](int m) { return 255 - m; });
        const float amplitude =
            (float) (((double) p.strokeLength * 1.15 + 0.2) * (((double) p.mBrushSize * 0.7 + 0.2) * 100.0));
        runAnisotropicFilter(out, *cache.field, &detail, amplitude, 1.1f, 60.0f, std::sqrt(2.0f * amplitude) * s);
        if (stages != nullptr)
        {
            stages->smoothed.reset(out.clone());
            stages->smoothedInputs = std::move(smoothedInputs);
        }
    }

    // Canvas relief.
    SxRef<SxImageAlphaByte> canvas(loadResourceAlphaImage(texturesGroup, p.canvasStyle != 0 ? "Canvas_3" : "Canvas_2"));
    if (canvas && canvas->width > 0 && canvas->height > 0)
    {
        const float k = p.mCanvas * 0.65f + 0.35f;
        mapBytes(*canvas, [k](int b) { return juce::jlimit(0, 255, (int) ((float) b * k + (1.0f - k) * 255.0f)); });
        SxImageAlphaByte tiled(out.width, out.height);
        std::fill(tiled.data, tiled.data + tiled.byteCount(), (uint8_t) 0);
        const float origin[2] = { 0.0f, 0.0f };
        tileAlphaTexture(tiled, *canvas, origin, s * 0.75f);
        canvas.reset();
        applyLighting(out, tiled, nullptr, nullptr, 1.0f, -45.0f, 45.0f, 3.0f * k, 0.0f, 0.0f);
    }

    paintRealismTexturePass(out, (int) p.mVariation, texturesGroup, p.bristleDepth * 0.75f, 1.0f);
    out.multiplyAlphaByImage(*source);

    // The shared GPU context exists afterwards, and the uses the runners
    // counted are given back: the count is what it was before the render.
    GPUImageOpenGLESContext::Binding binding;
    if (binding.isValid())
        GPUImageOpenGLESContext::makeCurrent();
    while (GPUImageOpenGLESContext::getUseCount() > usesBefore)
        GPUImageOpenGLESContext::release();
}
