#include "BenchStyleSupport.h"

#include "effects/cartoon/Vectorize.h"
#include "effects/portrait/OilRealism.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

// How long a superseded preview takes to stop: a style renders the preview
// (1425 x 950) on its own thread with a cancel flag, the flag is raised as soon
// as the style's render has begun, and "stop_ms" is the mean time from the
// flag to the end of the render (the time a new request waits).
// --benchmark_filter=RenderCancel. Arguments: width, height, thread count
// (OpenCV's and the row engine's).
namespace
{
using namespace benchstyle;

template <typename Style>
void stopSupersededRender(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    Style style;
    SxImageRgbaBytes& image = *frame.argb;
    double stoppedMs = 0.0;
    for (auto _ : state)
    {
        std::atomic<bool> cancel { false };
        LayerRenderContext context;
        context.scale = scaleOf(image.width);
        context.inputImage = context.sourceImage = &image;
        context.cancel = &cancel;
        style.setNeedsRender(true);
        std::atomic<bool> done { false };
        std::thread render([&] {
            style.getRenderedImage(&context);
            done = true;
        });
        while (!style.isBeingRendered() && !done)
            std::this_thread::yield();
        const auto raised = std::chrono::steady_clock::now();
        cancel = true;
        render.join();
        stoppedMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - raised).count();
    }
    state.counters["stop_ms"] = stoppedMs / (double) std::max<int64_t>(1, state.iterations());
}

void BM_RenderCancelOilRealism(benchmark::State& state) { stopSupersededRender<OilRealism>(state); }
void BM_RenderCancelVectorize(benchmark::State& state) { stopSupersededRender<Vectorize>(state); }

void previewOnAllCores(benchmark::internal::Benchmark* b)
{
    b->Args({ 1425, 950, std::max(1, cv::getNumberOfCPUs()) });
}
}

BENCHMARK(BM_RenderCancelOilRealism)->Apply(previewOnAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderCancelVectorize)->Apply(previewOnAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
