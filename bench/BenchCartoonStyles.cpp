#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/cartoon/Cartoon.h"
#include "effects/cartoon/GreyStepped.h"
#include "effects/cartoon/Vectorize.h"
#include "effects/cartoon/VevUror.h"
#include "imaging/TensorSmoothing.h"
#include "layers/LayerRenderContext.h"
#include "layers/gpu/GPUFlowFieldServices.h"

#include "BenchStyleSupport.h"
#include "StyleRenderSession.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>

// The cartoon renders at the preview size (1425 x 950) and the full size
// (4000 x 3000), each at the application's render scale max(w, h) / 1024, with
// OpenCV's edge-preserving filter and stylisation beside them
// (--benchmark_filter='Zingline|OpenCvEdgePreserving|OpenCvStylization'); the
// six bilateral passes of the band filter beside six runs of OpenCV's
// bilateral filter with the same sigmas; the "Cartoon" outline beside a median
// blur and an adaptive threshold of the grey at the outline's working size;
// and the composite of one 200 x 200 brush dab beside a masked copy of that
// rectangle. Arguments: width, height, OpenCV thread count (both sides run
// under it; the style's two bands always run on their own two threads, which
// the style rows' labels count).
namespace
{
using namespace benchstyle;

float renderScale(int w, int h)
{
    return (float) std::max(w, h) / 1024.0f;
}

LayerRenderContext contextOf(SxImageRgbaBytes& image)
{
    LayerRenderContext context;
    context.scale = renderScale(image.width, image.height);
    context.inputImage = &image;
    context.sourceImage = &image;
    context.fullResolution = image.width == benchphoto::kWidth;
    return context;
}

void setLook(Vectorize& style, int outlineStyle)
{
    style.colorSmoothing = 0.5f;
    style.outlineWidth = 0.4f;
    style.outlineDetail = 0.4f;
    style.outlineStrength = 0.9f;
    style.outlineMode = 0;
    style.saturation = 0.4f;
    style.outlineStyle = outlineStyle;
}

template <typename Style>
void renderStyle(benchmark::State& state, int outlineStyle)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state, 2);
    GPUFlowFieldServices::registerWithToolkit();
    Style style;
    setLook(style, outlineStyle);
    LayerRenderContext context = contextOf(*frame.argb);
    for (auto _ : state)
    {
        style.setNeedsRender(true);
        benchmark::DoNotOptimize(style.getRenderedImage(&context));
    }
}

// A slider drag: every render follows a change of one setting, so that what
// the setting feeds is made again and what it does not feed comes from the
// preview caches (colorSmoothing: the colours; outlineWidth: the outline).
template <typename Style>
void renderAfterChange(benchmark::State& state, int outlineStyle, float VectorizeSettings::*setting)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state, 2);
    GPUFlowFieldServices::registerWithToolkit();
    Style style;
    setLook(style, outlineStyle);
    // In the single-effect stack, whose owner reports the photograph as the
    // document's source, as the application renders.
    StyleRenderSession session(style, *frame.argb);
    StyleRenderSession::Options options;
    options.fullResolution = contextOf(*frame.argb).fullResolution;
    delete session.render(options);
    bool up = false;
    const std::clock_t cpuBefore = std::clock();
    for (auto _ : state)
    {
        style.*setting = up ? 0.45f : 0.4f;
        up = !up;
        SxImageRgbaBytes* result = session.render(options);
        benchmark::DoNotOptimize(result);
        delete result;
    }
    // The process's processor time per render, all threads together.
    const double cpuMs = (double) (std::clock() - cpuBefore) * 1000.0 / CLOCKS_PER_SEC;
    state.counters["cpu_ms"] = cpuMs / (double) std::max<int64_t>(1, state.iterations());
}

void BM_ZinglineVectorizeColourChange(benchmark::State& state)
{
    renderAfterChange<Vectorize>(state, 0, &VectorizeSettings::colorSmoothing);
}
void BM_ZinglineVectorizeOutlineChange(benchmark::State& state)
{
    renderAfterChange<Vectorize>(state, 0, &VectorizeSettings::outlineWidth);
}
void BM_ZinglineCartoonOutlineChange(benchmark::State& state)
{
    renderAfterChange<Vectorize>(state, 1, &VectorizeSettings::outlineWidth);
}
void BM_ZinglineCartoonColourChange(benchmark::State& state)
{
    renderAfterChange<Cartoon>(state, 1, &VectorizeSettings::colorSmoothing);
}
void BM_ZinglineVevUrorColourChange(benchmark::State& state)
{
    renderAfterChange<VevUror>(state, 1, &VectorizeSettings::colorSmoothing);
}
void BM_ZinglineGreySteppedColourChange(benchmark::State& state)
{
    renderAfterChange<GreyStepped>(state, 1, &VectorizeSettings::colorSmoothing);
}

void BM_ZinglineVectorizeCartoonOutline(benchmark::State& state) { renderStyle<Vectorize>(state, 1); }
void BM_ZinglineVectorizeSmoothOutline(benchmark::State& state) { renderStyle<Vectorize>(state, 0); }
void BM_ZinglineCartoonRender(benchmark::State& state) { renderStyle<Cartoon>(state, 1); }
void BM_ZinglineVevUrorRender(benchmark::State& state) { renderStyle<VevUror>(state, 1); }
void BM_ZinglineGreySteppedRender(benchmark::State& state) { renderStyle<GreyStepped>(state, 1); }

// The band filter's smoothing at colorSmoothing 0.5 over the whole frame.
float smoothingFactor()
{
    return (0.5f * 0.65f + 0.35f) * 0.75f;
}

void BM_ZinglineSixBilateralPasses(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    const float sm = smoothingFactor(), s = renderScale(w, h);
    SxRef<SxImageRgbaBytes> image(frame.argb->clone());
    for (auto _ : state)
    {
        state.PauseTiming();
        std::memcpy(image->data, frame.argb->data, image->byteCount());
        state.ResumeTiming();
        bilateralSmoothRgb(*image, 6, 12.0f * sm * s, 8.4f * sm, Vectorize::bandSampling(*image));
    }
}

void BM_OpenCvBilateralSixTimes(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    const float sm = smoothingFactor(), s = renderScale(w, h);
    cv::Mat a = frame.bgr.clone(), b;
    for (auto _ : state)
    {
        for (int pass = 0; pass < 6; ++pass)
        {
            cv::bilateralFilter(a, b, -1, 8.4 * sm, 12.0 * sm * s);
            std::swap(a, b);
        }
    }
}

void BM_ZinglineCartoonOutline(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    Vectorize style;
    setLook(style, 1);
    LayerRenderContext context = contextOf(*frame.argb);
    for (auto _ : state)
        style.renderOutline(&context, *frame.argb, frame.argb.get());
}

// The grey at the outline's working size (longer side 2251), a median of 7
// and an adaptive threshold, scaled back.
void BM_OpenCvMedianAndAdaptiveThreshold(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    const double f = 2251.0 / (double) std::max(w, h);
    cv::Mat grey, work, median, lines, back;
    for (auto _ : state)
    {
        cv::cvtColor(frame.bgr, grey, cv::COLOR_BGR2GRAY);
        cv::resize(grey, work, cv::Size(), f, f, cv::INTER_LINEAR);
        cv::medianBlur(work, median, 7);
        cv::adaptiveThreshold(median, lines, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 9, 2);
        cv::resize(lines, back, grey.size(), 0, 0, cv::INTER_LINEAR);
    }
}

// One dab's region render: the clean colours, the outline and the brush mask
// composited again inside a 200 x 200 rectangle.
void BM_ZinglineDabRegion(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    Vectorize style;
    setLook(style, 1);
    style.releaseRenderCaches(frame.argb.get(), false);
    std::memset(Vectorize::brushState().brushMask->data, 200, Vectorize::brushState().brushMask->byteCount());
    LayerRenderContext context = contextOf(*frame.argb);
    style.getRenderedImage(&context);
    const float x = (float) (w / 2), y = (float) (h / 2);
    context.dirtyRect[0] = x;
    context.dirtyRect[1] = y;
    context.dirtyRect[2] = x + 199.0f;
    context.dirtyRect[3] = y + 199.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(style.getRenderedImage(&context));
    style.releaseRenderCaches(nullptr, false);
}

// A masked copy of the same rectangle.
void BM_OpenCvMaskedCopyOfDab(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    cv::Mat out = frame.bgr.clone();
    const cv::Rect dab(w / 2, h / 2, 200, 200);
    cv::Mat mask(200, 200, CV_8U, cv::Scalar(200));
    cv::Mat target = out(dab);
    for (auto _ : state)
        frame.bgr(dab).copyTo(target, mask);
}
}

BENCHMARK(BM_ZinglineVectorizeCartoonOutline)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZinglineVectorizeSmoothOutline)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZinglineCartoonRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZinglineVevUrorRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZinglineGreySteppedRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZinglineVectorizeColourChange)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZinglineVectorizeOutlineChange)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZinglineCartoonOutlineChange)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZinglineCartoonColourChange)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZinglineVevUrorColourChange)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZinglineGreySteppedColourChange)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZinglineSixBilateralPasses)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvBilateralSixTimes)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZinglineCartoonOutline)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvMedianAndAdaptiveThreshold)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZinglineDabRegion)->Apply(sizesAndThreads)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenCvMaskedCopyOfDab)->Apply(sizesAndThreads)->Unit(benchmark::kMicrosecond)->UseRealTime();
