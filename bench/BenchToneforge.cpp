#include "BenchToolkitSupport.h"

#include "StyleRenderSession.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/hdr/ContrastedHDR.h"
#include "effects/hdr/SingleHDR.h"
#include "effects/shared/EffectBrushState.h"

#include <benchmark/benchmark.h>
#include <opencv2/photo.hpp>

#include <cstdlib>
#include <cstring>
#include <thread>

// The HDR and contrasted HDR styles over a photograph at the preview size
// (1425 x 950) and the full size (4000 x 3000), as the application renders
// them (with the brush mask, so the picture without the HDR step is made too,
// the grain, the wash and the vignette on), beside OpenCV's detail
// enhancement (sigma_s 10, sigma_r 0.15) and CLAHE (clip 2, 8 x 8 tiles) on
// the same photograph's grey. Then a brush stroke's 200 x 200 re-composite
// beside a masked cv::Mat::copyTo of the same rectangle.
//
// Thread counts: the styles run on the calling thread; the argument of the
// OpenCV benchmarks is OpenCV's thread count (1, or every core).
namespace
{
constexpr int kPreviewWidth = 1425, kPreviewHeight = 950;

const bool archiveNamed = setenv("VARN_RESOURCE_ARCHIVE", VARN_BENCH_RESOURCE_ARCHIVE, 0) == 0;

const cv::Mat& photoBgr(bool full)
{
    static const cv::Mat preview = benchphoto::loadBgr(kPreviewWidth, kPreviewHeight);
    static const cv::Mat fullSize = benchphoto::loadBgr(benchphoto::kWidth, benchphoto::kHeight);
    return full ? fullSize : preview;
}

SxImageRgbaBytes* photo(bool full)
{
    const cv::Mat& bgr = photoBgr(full);
    auto* image = new SxImageRgbaBytes(bgr.cols, bgr.rows);
    benchphoto::toArgb(bgr, *image);
    return image;
}

void setPixelRate(benchmark::State& state, const cv::Mat& image)
{
    state.counters["Mpix/s"] =
        benchmark::Counter((double) image.cols * image.rows, benchmark::Counter::kIsIterationInvariantRate);
}

// Settings in the middle of their ranges, every step on.
void middleSettings(SingleHDR& style)
{
    style.radius = 0.5f;
    style.strength = 0.6f;
    style.vignette = 0.4f;
    style.vignetteStrength = 0.35f;
    style.textureStrength = 0.3f;
    style.colorStrength = 0.2f;
    style.colorShift = 0.1f;
}

template <typename Style>
void renderStyle(benchmark::State& state, bool full)
{
    benchmark::DoNotOptimize(archiveNamed);
    SxRef<SxImageRgbaBytes> image(photo(full));
    Style style;
    middleSettings(style);
    StyleRenderSession session(style, *image);
    StyleRenderSession::Options options;
    options.fullResolution = full;
    for (auto _ : state)
    {
        SxRef<SxImageRgbaBytes> result(session.render(options));
        benchmark::DoNotOptimize(result->data);
    }
    setPixelRate(state, photoBgr(full));
    state.SetLabel("1 thread");
}

void BM_SingleHDRPreview(benchmark::State& state) { renderStyle<SingleHDR>(state, false); }
void BM_SingleHDRFull(benchmark::State& state) { renderStyle<SingleHDR>(state, true); }
void BM_ContrastedHDRPreview(benchmark::State& state) { renderStyle<ContrastedHDR>(state, false); }
void BM_ContrastedHDRFull(benchmark::State& state) { renderStyle<ContrastedHDR>(state, true); }

template <typename Filter>
void openCv(benchmark::State& state, bool full, Filter filter)
{
    const cv::Mat& source = photoBgr(full);
    const int previous = cv::getNumThreads();
    const int threads = state.range(0) == 0 ? 1 : (int) std::thread::hardware_concurrency();
    cv::setNumThreads(threads);
    cv::Mat result;
    for (auto _ : state)
    {
        filter(source, result);
        benchmark::DoNotOptimize(result.data);
    }
    cv::setNumThreads(previous);
    setPixelRate(state, source);
    state.SetLabel(std::to_string(threads) + " OpenCV threads");
}

void detailEnhance(const cv::Mat& in, cv::Mat& out)
{
    cv::detailEnhance(in, out, 10.0f, 0.15f);
}

void clahe(const cv::Mat& in, cv::Mat& out)
{
    static thread_local cv::Ptr<cv::CLAHE> equaliser = cv::createCLAHE(2.0, cv::Size(8, 8));
    cv::Mat grey;
    cv::cvtColor(in, grey, cv::COLOR_BGR2GRAY);
    equaliser->apply(grey, out);
}

void BM_CvDetailEnhancePreview(benchmark::State& state) { openCv(state, false, detailEnhance); }
void BM_CvDetailEnhanceFull(benchmark::State& state) { openCv(state, true, detailEnhance); }
void BM_CvClahePreview(benchmark::State& state) { openCv(state, false, clahe); }
void BM_CvClaheFull(benchmark::State& state) { openCv(state, true, clahe); }

// A brush stroke's re-composite of a 200 x 200 rectangle at the preview size,
// from the pictures of the last render, with the mask half painted.
void BM_HDRBrushRecomposite(benchmark::State& state)
{
    SxRef<SxImageRgbaBytes> image(photo(false));
    SingleHDR style;
    middleSettings(style);
    StyleRenderSession session(style, *image);
    SxRef<SxImageRgbaBytes>(session.render({}));
    SxImageAlphaByte* mask = EffectBrushState::of(EffectBrushState::Family::hdr).brushMask;
    std::memset(mask->data, 128, mask->byteCount());

    LayerRenderContext context;
    context.inputImage = image.get();
    context.sourceImage = image.get();
    const float rect[4] = { 600.0f, 400.0f, 799.0f, 599.0f };
    std::memcpy(context.dirtyRect, rect, sizeof(rect));
    for (auto _ : state)
        benchmark::DoNotOptimize(style.getRenderedImage(&context)->data);
    state.SetLabel("1 thread");
}

// The same rectangle laid from one picture over another through a mask.
void BM_CvMaskedCopyTo(benchmark::State& state)
{
    const cv::Mat& source = photoBgr(false);
    cv::Mat target = source.clone();
    cv::Mat mask(source.size(), CV_8U, cv::Scalar(128));
    const cv::Rect box(600, 400, 200, 200);
    const int previous = cv::getNumThreads();
    cv::setNumThreads(1);
    for (auto _ : state)
    {
        source(box).copyTo(target(box), mask(box));
        benchmark::DoNotOptimize(target.data);
    }
    cv::setNumThreads(previous);
    state.SetLabel("1 OpenCV thread");
}
}

BENCHMARK(BM_SingleHDRPreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SingleHDRFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ContrastedHDRPreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContrastedHDRFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CvDetailEnhancePreview)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvDetailEnhanceFull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CvClahePreview)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvClaheFull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_HDRBrushRecomposite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CvMaskedCopyTo)->Unit(benchmark::kMicrosecond)->UseRealTime();
