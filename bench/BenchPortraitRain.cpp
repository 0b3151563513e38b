#include "BenchStyleSupport.h"

#include "effects/portrait/OilRealism.h"
#include "effects/rain/DreamRain.h"
#include "effects/rain/RainScreen.h"
#include "effects/rain/VintageRain.h"
#include "effects/vintage/Vintage.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

// The portrait style and the three rain styles at the preview size (1425 x 950)
// and the full size (4000 x 3000), beside OpenCV's stylization (sigma_s 60,
// sigma_r 0.45), a bilateral filter (d 9, sigma 75) and the unsharp mask of
// cv::blur + cv::addWeighted at the rain's sharpen radius (40 x scale, box
// 1.75 x that): --benchmark_filter='Portrait|Rain|Stylization|Bilateral|Sharpen'.
// Arguments: width, height, thread count; both sides run on it (ours through
// RowBands::setThreadCount, OpenCV through cv::setNumThreads). The portrait's
// GPU passes run on the shared context whatever the thread count.
namespace
{
using namespace benchstyle;

void BM_PortraitOilRealism(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    OilRealism style;
    style.smoothing = 0.5f;
    style.mBrushSize = 0.4f;
    style.strokeLength = 0.4f;
    OilRealism::releasePortraitTensorCache();
    renderRepeatedly(state, style, frame);
}

template <typename Style>
void renderRain(benchmark::State& state, void (*look)(Style&) = nullptr)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    Style style;
    if (look != nullptr)
        look(style);
    style.grungeFileName = "cloud-04";
    style.textureStrength = 0.5f;
    style.rainThickness = 0.6f;
    style.rainLength = 0.5f;
    style.spotlightStrength = 0.7f;
    style.releaseRenderCaches(frame.argb.get(), false);
    renderRepeatedly(state, style, frame);
}

void BM_RainScreen(benchmark::State& state) { renderRain<RainScreen>(state); }
void BM_RainDreamRain(benchmark::State& state) { renderRain<DreamRain>(state); }

// An old print with paper and border, as the vintage presets give it.
void vintagePrint(VintageRain& style)
{
    style.vintageLayer->overlayName = "Aged-Paper14";
    style.vintageLayer->borderName = "40-border-v3";
    style.toneColorStrength = 0.34f;
}

void BM_RainVintageRain(benchmark::State& state) { renderRain<VintageRain>(state, vintagePrint); }

void BM_OpenCvStylization(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    cv::Mat out;
    for (auto _ : state)
    {
        cv::stylization(frame.bgr, out, 60.0f, 0.45f);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_OpenCvBilateral(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    cv::Mat out;
    for (auto _ : state)
    {
        cv::bilateralFilter(frame.bgr, out, 9, 75.0, 75.0);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_OpenCvSharpenAtRainRadius(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    const int box = std::max(1, (int) (40.0f * scaleOf(frame.bgr.cols) * 1.75f));
    cv::Mat blurred, out;
    for (auto _ : state)
    {
        cv::blur(frame.bgr, blurred, cv::Size(2 * box + 1, 2 * box + 1));
        cv::addWeighted(frame.bgr, 1.675, blurred, -0.675, 0.0, out);
        benchmark::DoNotOptimize(out.data);
    }
}
}

BENCHMARK(BM_PortraitOilRealism)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RainScreen)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RainDreamRain)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RainVintageRain)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvStylization)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvBilateral)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvSharpenAtRainRadius)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
