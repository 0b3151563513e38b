#pragma once

// Shared pieces of the style render benchmarks: the test photograph at the
// preview size (1425 x 950, scale 1425 / 4000) or the full size (4000 x 3000,
// scale 1), the thread count of a run (OpenCV's and the row engine's: both
// sides of a pair run under it), and the argument sets: width, height, thread
// count.

#include "BenchToolkitSupport.h"

#include "core/RowBands.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/LayerRenderContext.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <sys/resource.h>

namespace benchstyle
{
// CPU seconds of the whole process (every thread, the software renderer's included).
inline double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
         + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) * 1e-6;
}

// The software OpenGL renderer's thread count as the environment sets it.
inline std::string softwareRendererThreads()
{
    const char* value = std::getenv("LP_NUM_THREADS");
    return value != nullptr && *value != 0 ? std::string(value) : std::string("every core");
}

struct Frame
{
    cv::Mat bgr;
    SxRef<SxImageRgbaBytes> argb;
};

inline const Frame& frameOf(int w, int h)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Frame>> frames;
    auto& frame = frames[{ w, h }];
    if (!frame)
    {
        setenv("VARN_RESOURCE_ARCHIVE", VARN_BENCH_RESOURCE_ARCHIVE, 0);
        frame = std::make_unique<Frame>();
        frame->bgr = benchphoto::loadBgr(w, h);
        frame->argb.reset(new SxImageRgbaBytes(w, h));
        benchphoto::toArgb(frame->bgr, *frame->argb);
    }
    return *frame;
}

inline float scaleOf(int w)
{
    return (float) w / (float) benchphoto::kWidth;
}

// Sets the thread count of OpenCV and of the row engine for one benchmark and
// restores both afterwards. ownThreads: the threads a style always starts
// itself (2 where it splits its image into two halves on threads of its
// own), so that the label states every thread the row really uses.
class OpenCvThreads
{
public:
    explicit OpenCvThreads(benchmark::State& state, int ownThreads = 1)
        : previous(cv::getNumThreads()), previousRows(RowBands::threadCount())
    {
        cv::setNumThreads((int) state.range(2));
        RowBands::setThreadCount((int) state.range(2));
        state.SetLabel(threadsLabel(cv::getNumThreads(), RowBands::threadCount(), ownThreads));
    }

    // "threads <most at once> (OpenCV <n>, row engine <n>[, two halves on threads of their own])".
    static std::string threadsLabel(int openCv, int rows, int ownThreads)
    {
        const int most = std::max(std::max(openCv, rows), ownThreads);
        return "threads " + std::to_string(most) + " (OpenCV " + std::to_string(openCv) + ", row engine "
               + std::to_string(rows) + (ownThreads > 1 ? ", two halves on threads of their own)" : ")");
    }
    ~OpenCvThreads()
    {
        cv::setNumThreads(previous);
        RowBands::setThreadCount(previousRows);
    }

private:
    int previous, previousRows;
};

// Both sides on the benchmark's thread count for its run: ours through
// RowBands::setThreadCount, OpenCV through cv::setNumThreads.
class BothSidesThreads
{
public:
    explicit BothSidesThreads(benchmark::State& state, int count) : openCv(cv::getNumThreads())
    {
        RowBands::setThreadCount(count);
        cv::setNumThreads(count);
        state.SetLabel("threads " + std::to_string(count) + " (ours and OpenCV)");
    }
    ~BothSidesThreads()
    {
        RowBands::setThreadCount(0);
        cv::setNumThreads(openCv);
    }

private:
    int openCv;
};

// Renders the style over the frame at its size's scale (the full-size render
// at 4000 pixels) once per iteration.
template <typename Style>
void renderRepeatedly(benchmark::State& state, Style& style, const Frame& frame)
{
    SxImageRgbaBytes& image = *frame.argb;
    LayerRenderContext context;
    context.scale = scaleOf(image.width);
    context.inputImage = &image;
    context.sourceImage = &image;
    context.fullResolution = image.width == benchphoto::kWidth;
    for (auto _ : state)
    {
        style.setNeedsRender(true);
        benchmark::DoNotOptimize(style.getRenderedImage(&context));
    }
}

inline void sizesAndThreads(benchmark::internal::Benchmark* b)
{
    const int threads = std::max(1, cv::getNumberOfCPUs());
    for (const auto& [w, h] : { std::pair { 1425, 950 }, std::pair { 4000, 3000 } })
        for (int t : { 1, threads })
            b->Args({ w, h, t });
}
}
