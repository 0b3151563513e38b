#include "app/AreaAveragedDisplayCopy.h"
#include "core/RowBands.h"
#include "core/SafeFileWrite.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <opencv2/imgproc.hpp>

#include <vector>

// The document view's averaged copy of a 1425 x 950 working image at the
// fitted zoom of 0.38 against cv::resize with INTER_AREA, both on one thread
// (RowBands::setThreadCount, cv::setNumThreads); and the factory-preset
// writes: N files of 30 kB saved one by one (a sync per file and per folder)
// against one batch (one file-system sync), on the build tree's disk.
namespace
{
void BM_DocumentAveragedCopy(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    RowBands::setThreadCount(1);
    juce::Image source(juce::Image::ARGB, 1425, 950, false);
    juce::Random random(7);
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
            source.setPixelAt(x, y, juce::Colour((juce::uint32) random.nextInt() | 0xff000000u));
    for (auto _ : state)
        benchmark::DoNotOptimize(AreaAveragedDisplayCopy::average(source, 541, 361));
    state.counters["threads"] = 1;
    RowBands::setThreadCount(0);
}

void BM_DocumentAveragedCopyOpenCvPeer(benchmark::State& state)
{
    cv::setNumThreads(1);
    cv::Mat source(950, 1425, CV_8UC4);
    cv::randu(source, 0, 256);
    cv::Mat copy;
    for (auto _ : state)
    {
        cv::resize(source, copy, cv::Size(541, 361), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(copy.data);
    }
    state.counters["threads"] = 1;
}

juce::File writeFolder()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("bench-preset-writes");
}

void BM_PresetFilesOneByOne(benchmark::State& state)
{
    const std::vector<char> bytes(30000, 'x');
    const auto folder = writeFolder();
    folder.createDirectory();
    for (auto _ : state)
        for (int i = 0; i < state.range(0); ++i)
            replaceFileWithData(folder.getChildFile("Style " + juce::String(i) + ".pre"), bytes.data(), bytes.size());
    state.counters["files"] = (double) state.range(0);
    folder.deleteRecursively();
}

void BM_PresetFilesInOneBatch(benchmark::State& state)
{
    const std::vector<char> bytes(30000, 'x');
    const auto folder = writeFolder();
    folder.createDirectory();
    std::vector<FileContent> files;
    for (int i = 0; i < state.range(0); ++i)
        files.push_back({ folder.getChildFile("Style " + juce::String(i) + ".pre"), bytes.data(), bytes.size() });
    for (auto _ : state)
        replaceFilesWithData(files);
    state.counters["files"] = (double) state.range(0);
    folder.deleteRecursively();
}
}

BENCHMARK(BM_DocumentAveragedCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentAveragedCopyOpenCvPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresetFilesOneByOne)->Arg(36)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresetFilesInOneBatch)->Arg(36)->Unit(benchmark::kMillisecond);
