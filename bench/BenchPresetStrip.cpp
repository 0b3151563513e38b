#include "core/SxAppServices.h"
#include "core/SxImageRgbaBytes.h"
#include "presets/PresetImageList.h"
#include "presets/PresetManager.h"
#include "presets/PresetManagerCallback.h"

#include "BenchToolkitSupport.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <map>
#include <memory>
#include <vector>

// The preset strip: rebuilding a style's thumbnails from a folder of N
// factory-style presets (a ".pre" with its 400 x 400 JPEG preview inside and
// the same JPEG beside it), against the floor of cv::imdecode of the same N
// JPEG files; and one step of the docked strip's expansion. Everything runs on
// one thread on both sides (the strip lives on the message thread; OpenCV is
// held to one thread).
namespace
{
struct BenchServices : SxAppServices
{
    juce::String getApplicationFolderName() const override { return "Varn Pack Preset Bench"; }
};

BenchServices& services()
{
    static BenchServices instance;
    SxAppServices::setInstance(&instance);
    return instance;
}

// A 400 x 400 crop of the test photograph, a little different per preset.
juce::MemoryBlock previewJpeg(int index)
{
    static const cv::Mat photo = benchphoto::loadBgr(1600, 1200);
    const int x = (index * 37) % (photo.cols - 400), y = (index * 53) % (photo.rows - 400);
    std::vector<uchar> bytes;
    cv::imencode(".jpg", photo(cv::Rect(x, y, 400, 400)), bytes, { cv::IMWRITE_JPEG_QUALITY, 90 });
    return { bytes.data(), bytes.size() };
}

// The style folder with n presets, made once per n.
juce::File presetFolder(int n)
{
    static std::map<int, juce::File> made;
    const juce::String style = "Bench Style " + juce::String(n);
    const juce::File folder = services().getApplicationDataFolder().getChildFile("EffectPresets").getChildFile(style);
    if (made.count(n) == 0)
    {
        folder.deleteRecursively();
        folder.createDirectory();
        for (int i = 0; i < n; ++i)
        {
            const auto jpeg = previewJpeg(i);
            const juce::String name = "Preset " + juce::String(i + 1);
            juce::MemoryOutputStream pre;
            pre.writeInt(0x33524556);
            pre.writeInt(20);
            pre.writeInt((int) jpeg.getSize());
            pre.writeInt(0);
            pre.writeInt(0);
            pre.write(jpeg.getData(), jpeg.getSize());
            folder.getChildFile(name + ".pre").replaceWithData(pre.getData(), pre.getDataSize());
            folder.getChildFile(name + ".jpg").replaceWithData(jpeg.getData(), jpeg.getSize());
        }
        made[n] = folder;
    }
    return folder;
}

void BM_PresetStripRebuild(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    cv::setNumThreads(1);
    const int n = (int) state.range(0);
    presetFolder(n);
    PresetImageList list("Bench Style " + juce::String(n), false);
    list.setBounds(0, 0, 1024, 128);
    for (auto _ : state)
    {
        list.rebuild();
        benchmark::DoNotOptimize(list.thumbnailButtons.size());
    }
    if (list.thumbnailButtons.size() != n)
        state.SkipWithError("the list did not show every preset");
    state.counters["presets"] = n;
    state.counters["threads"] = 1;
}

void BM_PresetStripImdecodeFloor(benchmark::State& state)
{
    cv::setNumThreads(1);
    const int n = (int) state.range(0);
    juce::StringArray paths;
    for (const auto& file : presetFolder(n).findChildFiles(juce::File::findFiles, false, "*.jpg"))
        paths.add(file.getFullPathName());
    for (auto _ : state)
        for (const auto& path : paths)
        {
            // Read from disk and decoded each time, as the strip does.
            std::vector<uchar> bytes;
            juce::MemoryBlock data;
            juce::File(path).loadFileAsData(data);
            bytes.assign((const uchar*) data.getData(), (const uchar*) data.getData() + data.getSize());
            benchmark::DoNotOptimize(cv::imdecode(bytes, cv::IMREAD_COLOR));
        }
    state.counters["presets"] = n;
    state.counters["threads"] = 1;
}

struct BenchHost : PresetManagerCallback
{
    juce::StringArray getCategoryNames() override { return { "One", "Two" }; }
};

void BM_PresetStripExpansionStep(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    presetFolder(20);
    BenchHost host;
    juce::Component main;
    main.setBounds(0, 0, 1280, 800);
    PresetManager panel;
    main.addAndMakeVisible(panel);
    panel.host = &host;
    panel.setBounds(0, 615, 1280, 185);
    panel.buildUI();
    panel.imageList->styleFolder = "Bench Style 20";
    panel.imageList->rebuild();
    panel.createDockAndExpandTab();
    panel.setListExpanded(true);
    float progress = 0.0f;
    for (auto _ : state)
    {
        // One frame of the expansion: a new progress and the layout it gives.
        progress = progress >= 1.0f ? 0.0f : progress + 1.0f / 12.0f;
        panel.progress = progress;
        panel.layoutDocked();
        benchmark::DoNotOptimize(panel.getHeight());
    }
    main.removeChildComponent(&panel);
    state.counters["threads"] = 1;
}
}

BENCHMARK(BM_PresetStripRebuild)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresetStripImdecodeFloor)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresetStripExpansionStep)->Unit(benchmark::kMicrosecond);
