#include "BenchStyleSupport.h"
#include "EveryStyle.h"

#include "StyleRender.h"
#include "StyleRenderSession.h"

#include "layers/EffectStyleFactory.h"
#include "layers/Layer.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <memory>
#include <string>

// Every style as the application renders it: its first factory preset over
// the test photograph in the single-effect stack, at the working size of a
// 4000 x 3000 photograph (1425 x 1068) and at full size, on one thread and on
// every core (the row engine's and OpenCV's count). Styles that render in two
// halves start their half workers at every count, and the software OpenGL
// renderer has threads of its own (LP_NUM_THREADS), so each run also reports
// "cores": the process's CPU time over the wall time, what the render really
// used. The first render of a run fills the style's caches, as choosing the
// style does; each iteration then renders again, as a changed control does.
//
//     bench/style_table.py --run build --styles Comic,Snow   # one-thread rows in a process of their own
//     build/bench/varn_bench --benchmark_filter='^Style/' --benchmark_format=json > styles.json
//     bench/style_table.py styles.json
//
// Arguments: width, height, thread count.
namespace
{
using namespace benchstyle;

// The counts a row sets; a style's own half workers and the software
// renderer's threads run beside them, so no single "most at once" is claimed
// ("cores" gives what the render really used).
void labelThreads(benchmark::State& state)
{
    state.SetLabel("OpenCV " + std::to_string(cv::getNumThreads()) + ", row engine "
                   + std::to_string(RowBands::threadCount()) + ", software renderer " + softwareRendererThreads()
                   + "; a style's own workers beside them");
}

void BM_Style(benchmark::State& state, const char* className)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    labelThreads(state);
    std::unique_ptr<Layer> style = makeStyleWithFirstPreset(state, className);
    if (style == nullptr)
        return;

    StyleRenderSession::Options options;
    options.fullResolution = frame.argb->width == benchphoto::kWidth;
    StyleRenderSession session(*style, *frame.argb);
    // Again once the session holds the image: a new image redraws what some
    // styles take from the photograph (a random palette), as before a preset.
    applyFirstFactoryPreset(*style, className);
    delete session.render(options);
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        SxImageRgbaBytes* result = session.render(options);
        benchmark::DoNotOptimize(result);
        delete result;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    state.counters["cores"] = wall > 0.0 ? (processCpuSeconds() - cpuBefore) / wall : 0.0;
}

// The first preview after choosing a style: a new layer, its first factory
// preset and one render with every cache of the layer empty (caches the Parts
// keep per photograph across layers stay filled after the first iteration).
void BM_StyleFirstPreview(benchmark::State& state, const char* className)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    labelThreads(state);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<Layer> style = makeStyleWithFirstPreset(state, className);
        if (style == nullptr)
            return;
        auto session = std::make_unique<StyleRenderSession>(*style, *frame.argb);
        // Again once the session holds the image: a new image redraws what some
        // styles take from the photograph (a random palette), as before a preset.
        applyFirstFactoryPreset(*style, className);
        state.ResumeTiming();
        SxImageRgbaBytes* result = session->render({});
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        delete result;
        session.reset();
        style.reset();
        state.ResumeTiming();
    }
}

void previewAndFullSize(benchmark::internal::Benchmark* b)
{
    const int all = std::max(1, cv::getNumberOfCPUs());
    for (const auto& [w, h] : { std::pair { 1425, 1068 }, std::pair { 4000, 3000 } })
        for (int t : { 1, all })
            b->Args({ w, h, t });
    b->ArgNames({ "w", "h", "threads" })->Unit(benchmark::kMillisecond)->UseRealTime();
}

const bool registeredStyles = []
{
    for (const char* name : kStyles)
        benchmark::RegisterBenchmark((juce::String("Style/") + name).toRawUTF8(), BM_Style, name)
            ->Apply(previewAndFullSize);
    registerPreviewOfEveryStyle("StyleFirst", BM_StyleFirstPreview, 3);
    return true;
}();
}
