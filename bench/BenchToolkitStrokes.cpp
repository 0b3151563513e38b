#include "BenchToolkitSupport.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/PainterlyPasses.h"
#include "imaging/RealismLayer.h"
#include "imaging/TensorSmoothing.h"

#include <CImg.h>
#include <benchmark/benchmark.h>

#include <memory>

// Edge-preserving smoothing of a 1500 x 1000 photograph (CImg anisotropic
// mask smoothing, our bilateral smoothing through CImg, OpenCV's bilateral
// filter on the same pixels), and the realism layer and the watercolour wash
// on a 1425 x 1069 preview.
namespace
{
constexpr int kSmoothWidth = 1500, kSmoothHeight = 1000;
constexpr int kPreviewWidth = 1425, kPreviewHeight = 1069;

// The sketch pre-pass settings at this size: one pass, spatial sigma
// 5.5 x max(w, h) / 1024, range sigma 18, grid 15.
constexpr float kBilateralScale = (float) kSmoothWidth / 1024.0f;

const cv::Mat& photoBgr(int w, int h)
{
    static cv::Mat smooth = benchphoto::loadBgr(kSmoothWidth, kSmoothHeight);
    static cv::Mat preview = benchphoto::loadBgr(kPreviewWidth, kPreviewHeight);
    return w == kSmoothWidth ? smooth : preview;
}

std::unique_ptr<SxImageRgbaBytes> photo(int w, int h)
{
    auto image = std::make_unique<SxImageRgbaBytes>(w, h);
    benchphoto::toArgb(photoBgr(w, h), *image);
    return image;
}

void setPixelRate(benchmark::State& state, int w, int h)
{
    state.counters["Mpix/s"] = benchmark::Counter((double) w * h, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SmoothMaskAnisotropic(benchmark::State& state)
{
    const cv::Mat grey = benchphoto::greyOf(photoBgr(kSmoothWidth, kSmoothHeight));
    SxImageAlphaByte source(kSmoothWidth, kSmoothHeight);
    std::memcpy(source.data, grey.data, source.byteCount());
    SxImageAlphaByte mask(kSmoothWidth, kSmoothHeight);
    for (auto _ : state)
    {
        std::memcpy(mask.data, source.data, mask.byteCount());
        smoothMaskAnisotropic(mask, false, (int) state.range(0), 1, 1.0f, 1.0f);
        benchmark::DoNotOptimize(mask.data);
    }
    setPixelRate(state, kSmoothWidth, kSmoothHeight);
}

void BM_BilateralSmoothRgb(benchmark::State& state)
{
    const auto source = photo(kSmoothWidth, kSmoothHeight);
    SxImageRgbaBytes image(*source);
    for (auto _ : state)
    {
        std::memcpy(image.data, source->data, image.byteCount());
        bilateralSmoothRgb(image, 1, 5.5f * kBilateralScale, 18.0f, 15.0f);
        benchmark::DoNotOptimize(image.data);
    }
    setPixelRate(state, kSmoothWidth, kSmoothHeight);
}

void BM_CvBilateralFilterRgb(benchmark::State& state)
{
    // Argument: OpenCV's thread count (0 leaves its default).
    const cv::Mat& source = photoBgr(kSmoothWidth, kSmoothHeight);
    const int threads = cv::getNumThreads();
    if (state.range(0) > 0)
        cv::setNumThreads((int) state.range(0));
    cv::Mat out;
    for (auto _ : state)
    {
        cv::bilateralFilter(source, out, -1, 18.0, 5.5 * kBilateralScale);
        benchmark::DoNotOptimize(out.data);
    }
    cv::setNumThreads(threads);
    setPixelRate(state, kSmoothWidth, kSmoothHeight);
}

void BM_SmoothAlongTensors(benchmark::State& state)
{
    const auto source = photo(kSmoothWidth, kSmoothHeight);
    SxTensorField field;
    computeDiffusionTensors(field, *source, false, false, 1.75f, 1.0f);
    SxImageRgbaBytes image(*source);
    for (auto _ : state)
    {
        std::memcpy(image.data, source->data, image.byteCount());
        smoothAlongTensors(image, &field, 30.24f, 1.1f, 60.0f, kBilateralScale);
        benchmark::DoNotOptimize(image.data);
    }
    setPixelRate(state, kSmoothWidth, kSmoothHeight);
}

void BM_RealismLayer(benchmark::State& state)
{
    const auto source = photo(kPreviewWidth, kPreviewHeight);
    SxImageRgbaBytes image(*source);
    // The portrait styles' cell size at a middle setting: (0.5 x 0.9 + 0.1) x 8 x scale.
    const int cellSize = (int) ((0.5f * 0.9f + 0.1f) * 8.0f * (float) kPreviewWidth / 1024.0f);
    for (auto _ : state)
    {
        std::memcpy(image.data, source->data, image.byteCount());
        paintRealismStrokes(image, nullptr, cellSize, 0, 0.0f, false);
        benchmark::DoNotOptimize(image.data);
    }
    setPixelRate(state, kPreviewWidth, kPreviewHeight);
}

void BM_WatercolorPass(benchmark::State& state)
{
    const auto source = photo(kPreviewWidth, kPreviewHeight);
    SxImageRgbaBytes image(*source);
    // A round soft brush.
    SxImageAlphaByte brush(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const float d = std::hypot((float) x - 31.5f, (float) y - 31.5f) / 32.0f;
            brush.setPixel((uint8_t) (d < 1.0f ? 255.0f * (1.0f - d * d) : 0.0f), x, y);
        }
    for (auto _ : state)
    {
        std::memcpy(image.data, source->data, image.byteCount());
        SxImageAlphaByte* outline = nullptr;
        paintWatercolorPass(image, outline, &brush, false, 0.5f, 0.5f, 0.5f, 1.0f);
        const SxRef<SxImageAlphaByte> held(outline);
        benchmark::DoNotOptimize(outline->data);
    }
    setPixelRate(state, kPreviewWidth, kPreviewHeight);
}
}

BENCHMARK(BM_SmoothMaskAnisotropic)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilateralSmoothRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvBilateralFilterRgb)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmoothAlongTensors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealismLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatercolorPass)->Unit(benchmark::kMillisecond)->UseRealTime();
