#include "BenchStyleSupport.h"
#include "EveryStyle.h"

#include "StyleRenderSession.h"

#include "layers/EffectStyleFactory.h"
#include "layers/Layer.h"
#include "layers/ScopedRenderCancellation.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// How long a superseded preview takes to stop, for every style: its first
// factory preset renders the working image (1425 x 1068) in the single-effect
// stack on a thread holding a cancel flag, as the preview render thread does;
// the flag is raised half way through the style's uncancelled render time
// ("render_ms", caches filled), and "stop_ms" / "stop_max_ms" are the mean and
// the longest time from the flag to the end of the render (the time a new
// request waits).
//
//     build/bench/varn_bench --benchmark_filter='^RenderCancel/'
//
// Arguments: width, height, thread count (OpenCV's and the row engine's).
namespace
{
using namespace benchstyle;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

void BM_RenderCancel(benchmark::State& state, const char* className)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    std::unique_ptr<Layer> style = makeStyleWithFirstPreset(state, className);
    if (style == nullptr)
        return;
    StyleRenderSession session(*style, *frame.argb);
    // Again once the session holds the image: a new image redraws what some
    // styles take from the photograph (a random palette), as before a preset.
    applyFirstFactoryPreset(*style, className);
    delete session.render({});

    // The render time with caches filled, as after a changed control.
    style->setNeedsRender(true);
    const auto started = Clock::now();
    delete session.render({});
    const double renderMs = msSince(started);

    double stopMs = 0.0, longestMs = 0.0;
    for (auto _ : state)
    {
        std::atomic<bool> cancel { false };
        std::atomic<bool> done { false };
        style->setNeedsRender(true);
        std::thread render([&] {
            const ScopedRenderCancellation cancellable(cancel);
            delete session.render({});
            done = true;
        });
        while (!style->isBeingRendered() && !done)
            std::this_thread::yield();
        const auto begun = Clock::now();
        while (msSince(begun) < renderMs * 0.5 && !done)
            std::this_thread::yield();
        const auto raised = Clock::now();
        cancel = true;
        render.join();
        const double ms = msSince(raised);
        stopMs += ms;
        longestMs = std::max(longestMs, ms);
    }
    state.counters["render_ms"] = renderMs;
    state.counters["stop_ms"] = stopMs / (double) std::max<int64_t>(1, state.iterations());
    state.counters["stop_max_ms"] = longestMs;
}

const bool registered = (registerPreviewOfEveryStyle("RenderCancel", BM_RenderCancel, 5), true);
}
