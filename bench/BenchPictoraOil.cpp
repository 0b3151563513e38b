#include "core/RowBands.h"
#include "effects/oil/OilFamily.h"
#include "effects/oil/PhotoPictoraOil.h"
#include "effects/oil/TexturedOil.h"
#include "imaging/PainterlyStrokes.h"
#include "imaging/SxOilBrush.h"
#include "ui/PackedColour.h"

#include "BenchStyleSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/photo.hpp>

// The oil and impressionist renders at the preview size (1425 x 950) and the
// full size (4000 x 3000), side by side with OpenCV's stylization and
// edge-preserving filter (--benchmark_filter='Oil|Impression|CvOil').
// "Tracing": the shared strokes are emptied before every render (the first
// render after a load); "Cached": a tone change over the kept strokes and
// layers (preview) or the preview's strokes scaled up (full size, which never
// keeps its layers); "StrokePainting": the stroke layer alone.
//
// Thread counts: the argument (1, or every core) is OpenCV's thread count
// (cv::setNumThreads) and the toolkit row engine's (RowBands::setThreadCount)
// alike, for both sides; the oil renders start no threads of their own.
namespace
{
using namespace benchstyle;

class BothSidesThreads
{
public:
    explicit BothSidesThreads(benchmark::State& state) : openCv(state)
    {
        RowBands::setThreadCount((int) state.range(2));
    }
    ~BothSidesThreads() { RowBands::setThreadCount(0); }

private:
    OpenCvThreads openCv;
};

void setUpPainting(PhotoPictoraOil& style)
{
    style.edgeFileName = "Pictora-02";
    style.mBrushSize = 0.5f;
    style.mDepth = 0.5f;
    style.mVariation = 0.3f;
    style.mCanvas = 0.3f;
    style.contrast = 0.3f;
    style.hueShift = 0.0f;
    style.mEdgeZoom = 0.1f;
    style.brushStyle = 0;
    style.edgeCanvasTexture = 0.5f;
    style.sepiaColor = packedFromChannels(40, 15, 0, 255);
    style.sepiaStrength = 0.15f;
    style.canvasColor = packedFromChannels(215, 210, 205, 255);
}

// A preview render (1425 x 950), which traces the shared strokes.
void renderPreview(PhotoPictoraOil& style)
{
    const Frame& preview = frameOf(1425, 950);
    LayerRenderContext context;
    context.scale = scaleOf(1425);
    context.inputImage = preview.argb.get();
    context.sourceImage = preview.argb.get();
    style.getRenderedImage(&context);
}

template <typename Style>
void renderPainting(benchmark::State& state, bool tracing)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state);
    Style style;
    setUpPainting(style);
    OilFamily::get().strokes.clear();
    if (!tracing && frame.argb->width == benchphoto::kWidth)
    {
        renderPreview(style); // strokes for the full size to scale up
    }
    SxImageRgbaBytes& image = *frame.argb;
    LayerRenderContext context;
    context.scale = scaleOf(image.width);
    context.inputImage = &image;
    context.sourceImage = &image;
    context.fullResolution = image.width == benchphoto::kWidth;
    if (!tracing && !context.fullResolution)
        style.getRenderedImage(&context); // strokes and layers kept for the timed tone changes
    for (auto _ : state)
    {
        if (tracing)
        {
            state.PauseTiming();
            OilFamily::get().strokes.clear();
            style.releaseStrokeCaches();
            state.ResumeTiming();
        }
        else
            style.sepiaStrength = style.sepiaStrength == 0.15f ? 0.2f : 0.15f;
        style.setNeedsRender(true);
        benchmark::DoNotOptimize(style.getRenderedImage(&context));
    }
    OilFamily::get().strokes.clear();
}

void BM_OilRenderTracing(benchmark::State& state) { renderPainting<PhotoPictoraOil>(state, true); }
void BM_OilRenderCached(benchmark::State& state) { renderPainting<PhotoPictoraOil>(state, false); }
void BM_ImpressionismRenderTracing(benchmark::State& state) { renderPainting<TexturedOil>(state, true); }
void BM_ImpressionismRenderCached(benchmark::State& state) { renderPainting<TexturedOil>(state, false); }

// The stroke layer alone: the strokes of a preview render (scaled up for the
// full size, as a full-size render does) painted into a cleared layer with
// the brush the application's render uses at that size (scale: the longer
// side over 1024), on one thread or every core (row engine).
void BM_OilStrokePainting(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state);
    PhotoPictoraOil style;
    setUpPainting(style);
    OilFamily::get().strokes.clear();
    renderPreview(style);
    std::vector<SxStroke> strokes = OilFamily::get().strokes.current()->strokes;
    OilFamily::get().strokes.clear();
    const SxImageRgbaBytes& image = *frame.argb;
    for (auto& stroke : strokes)
        stroke.scaleToSize(SxStrokePoint((float) image.width, (float) image.height, 1.0f, 0.0f, 0.0f, 0.0f),
                           SxStrokePoint(1425.0f, 950.0f, 1.0f, 0.0f, 0.0f, 0.0f));
    const float s = (float) std::max(image.width, image.height) / 1024.0f; // as the application renders
    SxOilBrush brush((int) ((style.mBrushSize * 11.0f + 6.0f) * s), 1.0f, 1.0f);
    brush.buildDab();
    SxImageRgbaBytes layer(image.width, image.height);
    for (auto _ : state)
    {
        state.PauseTiming();
        layer.fill(0);
        std::vector<SxStroke> copies(strokes);
        state.ResumeTiming();
        paintOilStrokes(layer, copies, brush, 30, true, 1.0f, 0.06f);
    }
    state.counters["strokes"] = (double) strokes.size();
}

void BM_CvOilStylization(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state);
    cv::Mat out;
    for (auto _ : state)
        cv::stylization(frame.bgr, out, 60.0f, 0.45f);
}

void BM_CvOilEdgePreserving(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state);
    cv::Mat out;
    for (auto _ : state)
        cv::edgePreservingFilter(frame.bgr, out, cv::RECURS_FILTER, 60.0f, 0.4f);
}
}

BENCHMARK(BM_OilRenderTracing)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OilRenderCached)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImpressionismRenderTracing)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImpressionismRenderCached)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OilStrokePainting)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvOilStylization)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvOilEdgePreserving)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
