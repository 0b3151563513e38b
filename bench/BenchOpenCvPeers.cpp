/*
 * Times three OpenCV photo filters, each called over and over on one BGR frame. The benchmarks
 * share a pattern: fetch the frame for the requested size, apply the thread setting, then filter
 * into an output declared outside the timed loop.
 */
#include "BenchStyleSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/photo.hpp>

// OpenCV's stylising filters that several style benchmarks stand beside,
// registered once. Arguments: width, height, OpenCV thread count.
namespace
{
using namespace benchstyle;

void BM_OpenCvEdgePreservingFilter(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    // Kept across passes: OpenCV reuses a buffer of the right size and type, so only the first
    // pass has to allocate it.
    cv::Mat out;
    for (auto _ : state)
    {
        cv::edgePreservingFilter(frame.bgr, out, cv::RECURS_FILTER, 60.0f, 0.4f);
        benchmark::DoNotOptimize(out.data);
    }
}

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

void BM_OpenCvPencilSketch(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    cv::Mat grey, colour;
    for (auto _ : state)
    {
        cv::pencilSketch(frame.bgr, grey, colour, 60.0f, 0.07f, 0.02f);
        benchmark::DoNotOptimize(colour.data);
    }
}
}

// Wall-clock time is used because work on OpenCV's own threads would not show in the calling
// thread's CPU time.
BENCHMARK(BM_OpenCvEdgePreservingFilter)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvStylization)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvPencilSketch)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
