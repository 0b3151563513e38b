#include "BenchStyleSupport.h"

#include "StyleRenderSession.h"

#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/hdr/ContrastedHDR.h"
#include "effects/hdr/SingleHDR.h"
#include "effects/shared/EffectBrushState.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <cstring>

// The HDR and contrasted HDR styles at the preview size (1425 x 950) and the
// full size (4000 x 3000) as the application renders them (the brush mask
// exists, so the picture without the HDR step is made too; grain, wash and
// vignette on), beside OpenCV's detail enhancement (sigma_s 10, sigma_r 0.15)
// of the photograph and CLAHE (clip 2, 8 x 8 tiles) of its grey:
// --benchmark_filter='HDR|DetailEnhance|Clahe'. Arguments: width, height,
// thread count; both sides run on it (ours through RowBands::setThreadCount,
// OpenCV through cv::setNumThreads).
//
// Then a brush stroke's re-composite of a 200 x 200 rectangle from the
// cached pictures beside a masked cv::Mat::copyTo of the same rectangle, both
// on one thread.
namespace
{
using namespace benchstyle;

// Settings in the middle of their ranges, every step on.
void middleSettings(SingleHDR& style)
{
    style.radius = 0.5f;
    style.strength = 0.6f;
    style.vignette = 0.4f;
    style.vignetteStrength = 0.35f;
    style.backGroundFileName = "Grain_04";
    style.textureStrength = 0.3f;
    style.colorFileName = "Color_01";
    style.colorStrength = 0.2f;
    style.colorShift = 0.1f;
}

template <typename Style>
void renderStyle(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state, (int) state.range(2));
    Style style;
    middleSettings(style);
    StyleRenderSession session(style, *frame.argb);
    StyleRenderSession::Options options;
    options.fullResolution = frame.argb->width == benchphoto::kWidth;
    for (auto _ : state)
    {
        SxRef<SxImageRgbaBytes> result(session.render(options));
        benchmark::DoNotOptimize(result->data);
    }
}

void BM_SingleHDR(benchmark::State& state) { renderStyle<SingleHDR>(state); }
void BM_ContrastedHDR(benchmark::State& state) { renderStyle<ContrastedHDR>(state); }

void BM_OpenCvDetailEnhanceOfHDR(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state, (int) state.range(2));
    cv::Mat out;
    for (auto _ : state)
    {
        cv::detailEnhance(frame.bgr, out, 10.0f, 0.15f);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_OpenCvClaheOfHDR(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state, (int) state.range(2));
    const cv::Mat grey = benchphoto::greyOf(frame.bgr);
    auto clahe = cv::createCLAHE(2.0, cv::Size(8, 8));
    cv::Mat out;
    for (auto _ : state)
    {
        clahe->apply(grey, out);
        benchmark::DoNotOptimize(out.data);
    }
}

// The re-composite of a stroke's rectangle, the mask half painted there.
void BM_HDRBrushRecomposite(benchmark::State& state)
{
    const Frame& frame = frameOf(1425, 950);
    BothSidesThreads threads(state, 1);
    SingleHDR style;
    middleSettings(style);
    StyleRenderSession session(style, *frame.argb);
    SxRef<SxImageRgbaBytes>(session.render({}));
    SxImageAlphaByte* mask = EffectBrushState::of(EffectBrushState::Family::hdr).brushMask.get();
    std::memset(mask->data, 128, mask->byteCount());

    LayerRenderContext context;
    context.inputImage = frame.argb.get();
    context.sourceImage = frame.argb.get();
    const float rect[4] = { 600.0f, 400.0f, 799.0f, 599.0f };
    std::memcpy(context.dirtyRect, rect, sizeof(rect));
    for (auto _ : state)
        benchmark::DoNotOptimize(style.getRenderedImage(&context)->data);
}

// The same rectangle laid from one picture over another through a mask.
void BM_OpenCvMaskedCopyToOfHDRBrush(benchmark::State& state)
{
    const Frame& frame = frameOf(1425, 950);
    BothSidesThreads threads(state, 1);
    cv::Mat target = frame.bgr.clone();
    cv::Mat mask(frame.bgr.size(), CV_8U, cv::Scalar(128));
    const cv::Rect box(600, 400, 200, 200);
    for (auto _ : state)
    {
        frame.bgr(box).copyTo(target(box), mask(box));
        benchmark::DoNotOptimize(target.data);
    }
}
}

BENCHMARK(BM_SingleHDR)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContrastedHDR)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvDetailEnhanceOfHDR)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvClaheOfHDR)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HDRBrushRecomposite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenCvMaskedCopyToOfHDRBrush)->Unit(benchmark::kMicrosecond)->UseRealTime();
