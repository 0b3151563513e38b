#include "BenchStyleSupport.h"

#include "effects/portrait/ColorfulPortrait.h"
#include "effects/portrait/OilRealism.h"
#include "effects/rain/DreamRain.h"
#include "effects/rain/RainScreen.h"
#include "effects/rain/VintageRain.h"
#include "effects/vintage/Vintage.h"
#include "ui/PackedColour.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

// The two portrait styles and the three rain styles at the preview size (1425 x 950)
// and the full size (4000 x 3000), beside OpenCV's stylization (sigma_s 60,
// sigma_r 0.45), a bilateral filter (d 9, sigma 75) and the unsharp mask of
// cv::blur + cv::addWeighted at the rain's sharpen radius (40 x scale, box
// 1.75 x that): --benchmark_filter='Portrait|Rain|Stylization|Bilateral|Sharpen'.
// Arguments: width, height, thread count; both sides run on it (ours through
// RowBands::setThreadCount, OpenCV through cv::setNumThreads). The portrait's
// GPU passes run on the shared context whatever the thread count (the software
// renderer's own threads: LP_NUM_THREADS, every core by default).
namespace
{
using namespace benchstyle;

// Renders a portrait style; "cpu_all_ms" counts the CPU time of every thread
// per render, the software renderer's GPU passes included.
void renderPortrait(benchmark::State& state, OilRealism& style)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    style.smoothing = 0.5f;
    style.mBrushSize = 0.4f;
    style.strokeLength = 0.4f;
    OilRealism::releasePortraitTensorCache();
    const double before = processCpuSeconds();
    renderRepeatedly(state, style, frame);
    state.counters["cpu_all_ms"] = 1000.0 * (processCpuSeconds() - before) / (double) std::max<int64_t>(1, state.iterations());
}

void BM_PortraitOilRealism(benchmark::State& state)
{
    OilRealism style;
    renderPortrait(state, style);
}

void BM_PortraitColorful(benchmark::State& state)
{
    ColorfulPortrait style;
    style.colorList = { packedFromChannels(200, 74, 60, 255), packedFromChannels(60, 90, 200, 255),
                        packedFromChannels(220, 200, 90, 255), packedFromChannels(100, 180, 110, 255),
                        packedFromChannels(140, 90, 160, 255), packedFromChannels(60, 160, 170, 255) };
    renderPortrait(state, style);
}

// Renders a preview of the style after each call of move(step), step = 1, 2, ...,
// on `threads` threads (ours and OpenCV's), after a first preview.
template <typename Move>
void previewAfterEachMove(benchmark::State& state, OilRealism& style, int threads, Move move)
{
    const Frame& frame = frameOf(1425, 1068);
    const int previous = cv::getNumThreads(), previousRows = RowBands::threadCount();
    cv::setNumThreads(threads);
    RowBands::setThreadCount(threads);
    state.SetLabel(OpenCvThreads::threadsLabel(cv::getNumThreads(), RowBands::threadCount(), 1));
    style.smoothing = 0.5f;
    style.mBrushSize = 0.4f;
    style.strokeLength = 0.4f;
    SxImageRgbaBytes& image = *frame.argb;
    LayerRenderContext context;
    context.scale = scaleOf(image.width);
    context.inputImage = &image;
    context.sourceImage = &image;
    style.getRenderedImage(&context);
    int step = 0;
    for (auto _ : state)
    {
        move(++step);
        style.setNeedsRender(true);
        benchmark::DoNotOptimize(style.getRenderedImage(&context));
    }
    cv::setNumThreads(previous);
    RowBands::setThreadCount(previousRows);
}

// A preview after each move of one control, as dragging it renders: 0
// "Smooth Skin" (every step runs), 1 "Vibrancy" (from the equalised picture),
// 2 "Bristle Strength" (from the smoothed picture), 3 "Color Enhance" (from
// the stroked picture), 4 "Stroke Length" (from the contrasted picture).
// Arguments: control, thread count (ours and OpenCV's).
void BM_PortraitControlMove(benchmark::State& state)
{
    OilRealism style;
    float* moved[] = { &style.smoothing, &style.contrast, &style.bristleDepth, &style.saturation, &style.strokeLength };
    float* control = moved[state.range(0)];
    previewAfterEachMove(state, style, (int) state.range(1),
                         [control](int step) { *control = (step & 1) != 0 ? 0.45f : 0.55f; });
}

// A preview after each change of one palette colour of the colourful style,
// as editing the palette renders (from the skin-smoothed picture). Argument:
// thread count (ours and OpenCV's).
void BM_PortraitPaletteMove(benchmark::State& state)
{
    ColorfulPortrait style;
    style.colorList = { packedFromChannels(200, 74, 60, 255), packedFromChannels(60, 90, 200, 255),
                        packedFromChannels(220, 200, 90, 255), packedFromChannels(100, 180, 110, 255) };
    previewAfterEachMove(state, style, (int) state.range(0), [&style](int step) {
        style.colorList[1] = (step & 1) != 0 ? packedFromChannels(90, 60, 210, 255) : packedFromChannels(60, 90, 200, 255);
    });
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
BENCHMARK(BM_PortraitControlMove)
    ->ArgsProduct({ { 0, 1, 2, 3, 4 }, { 1, std::max(1, cv::getNumberOfCPUs()) } })
    ->ArgNames({ "control", "threads" })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PortraitPaletteMove)
    ->Arg(1)
    ->Arg(std::max(1, cv::getNumberOfCPUs()))
    ->ArgNames({ "threads" })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PortraitColorful)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RainScreen)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RainDreamRain)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RainVintageRain)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvBilateral)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvSharpenAtRainRadius)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
