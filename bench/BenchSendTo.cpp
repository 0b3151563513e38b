// The picture sent to another application: the opaque result written as PNG
// into a file (zlib level 1, Sub filter, run-length strategy) against
// cv::imwrite of the same picture at PNG level 1 (whose defaults are the same
// filter and strategy), at 1425 x 950 and 4000 x 3000. Both sides run on one
// thread (the writer is single-threaded; OpenCV is set to one thread).
#include "BenchToolkitSupport.h"

#include "core/SxImageRgbaBytes.h"
#include "outreach/SaveFileActivityWindow.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace
{
juce::File sendToFolder()
{
    static const juce::File folder = [] {
        auto f = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("varn-bench-send-to");
        f.createDirectory();
        return f;
    }();
    return folder;
}

void BM_SendToPng_Varn(benchmark::State& state)
{
    const int width = (int) state.range(0), height = (int) state.range(1);
    SxImageRgbaBytes picture(width, height);
    benchphoto::toArgb(benchphoto::loadBgr(width, height), picture);
    const juce::File file = sendToFolder().getChildFile("varn.png");
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveFileActivityWindow::writePicture(picture, file));
    state.SetLabel("threads 1, " + std::to_string(file.getSize()) + " bytes");
}

void BM_SendToPng_OpenCv(benchmark::State& state)
{
    const int width = (int) state.range(0), height = (int) state.range(1);
    const cv::Mat bgr = benchphoto::loadBgr(width, height);
    const int previous = cv::getNumThreads();
    cv::setNumThreads(1);
    const juce::File file = sendToFolder().getChildFile("opencv.png");
    const std::string path = file.getFullPathName().toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(cv::imwrite(path, bgr, { cv::IMWRITE_PNG_COMPRESSION, 1 }));
    state.SetLabel("threads " + std::to_string(cv::getNumThreads()) + ", " + std::to_string(file.getSize()) + " bytes");
    cv::setNumThreads(previous);
}
}

BENCHMARK(BM_SendToPng_Varn)->Args({ 1425, 950 })->Args({ 4000, 3000 })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SendToPng_OpenCv)->Args({ 1425, 950 })->Args({ 4000, 3000 })->Unit(benchmark::kMillisecond)->UseRealTime();
