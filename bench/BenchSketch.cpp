#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/sketch/PictraSketch.h"
#include "effects/sketch/SketchOperations.h"
#include "effects/sketch/SketchRealismThread.h"
#include "layers/LayerRenderContext.h"

#include "BenchStyleSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <memory>

// The sketch render at the preview size (1425 x 950) and the full size
// (4000 x 3000), at the application's render scale max(w, h) / 1024, beside
// OpenCV's pencil sketch of the same pixels; the "Loose" pre-pass (two
// threads on the halves) beside OpenCV's edge-preserving filter and two
// bilateral passes; the pencil outline at 1501 pixels beside OpenCV's median
// and Sobel. Arguments: width, height, OpenCV thread count (both sides of a
// pair run under it). "Cold" renders start without caches, as the first
// render of a photo and every full-size render do; "Warm" renders reuse the
// outline and the loose image, as a render after a slider move does.
namespace
{
using namespace benchstyle;

float appScale(int w, int h)
{
    return (float) std::max(w, h) / 1024.0f;
}

void fixSettings(PictraSketch& sketch, int style)
{
    sketch.edgeFileName = "Pictora-01";
    sketch.paperFileName = "sketch01";
    sketch.strokeFileName = "Cross_Small";
    sketch.canvasColorStrength = 0.2f;
    sketch.mOutline = 0.5f;
    sketch.mOutlineDetail = 0.7f;
    sketch.mOutlineStrength = 0.5f;
    sketch.mShadeVariation = 0.42f;
    sketch.mShadows = 0.8f;
    sketch.brushStyle = style;
    sketch.sourceImageChanged();
}

void renderSketch(benchmark::State& state, int style, bool warm)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    // The loose style's cold render runs its pre-pass in two halves on two threads.
    OpenCvThreads threads(state, style == 1 && !warm ? 2 : 1);
    PictraSketch sketch;
    fixSettings(sketch, style);
    LayerRenderContext context;
    context.scale = appScale(w, h);
    context.inputImage = frame.argb.get();
    context.sourceImage = frame.argb.get();
    context.fullResolution = w == benchphoto::kWidth;
    if (warm)
        sketch.render(&context);
    for (auto _ : state)
    {
        if (!warm)
            sketch.sourceImageChanged();
        sketch.setNeedsRender(true);
        benchmark::DoNotOptimize(sketch.getRenderedImage(&context));
    }
}

void BM_SketchAccurateCold(benchmark::State& state)
{
    renderSketch(state, 0, false);
}

void BM_SketchAccurateWarm(benchmark::State& state)
{
    renderSketch(state, 0, true);
}

void BM_SketchLooseCold(benchmark::State& state)
{
    renderSketch(state, 1, false);
}

void BM_SketchLooseWarm(benchmark::State& state)
{
    renderSketch(state, 1, true);
}

// The pre-pass as the render runs it: the halves with their overlap on two
// threads, tensor fields made anew.
void BM_SketchLoosePrePass(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state, 2);
    const float s = appScale(w, h);
    const int half = h / 2, overlap = (int) (120.0f * s);
    const int upperHeight = half + overlap, lowerStart = half - overlap, lowerHeight = h - lowerStart;
    LayerRenderContext context;
    context.scale = s;
    const float origin[2] = { 0.0f, 0.0f };
    const auto part = [&](int first, int height)
    {
        auto* piece = new SxImageRgbaBytes(w, height);
        const float rows[4] = { 0.0f, (float) first, (float) (w - 1), (float) (first + height - 1) };
        piece->copyRegion(*frame.argb, rows, origin);
        return SxRef<SxImageRgbaBytes>(piece);
    };
    SxRef<SxImageRgbaBytes> upperSource = part(0, upperHeight), lowerSource = part(lowerStart, lowerHeight);
    for (auto _ : state)
    {
        SxRef<SxImageRgbaBytes> upper(upperSource->clone()), lower(lowerSource->clone());
        SxTensorField top, bottom;
        SketchRealismThread a(*upper, *upperSource, &top, context, 0.1f, 0.25f, 0.8f, 0.75f, 0.5f);
        SketchRealismThread b(*lower, *lowerSource, &bottom, context, 0.1f, 0.25f, 0.8f, 0.75f, 0.5f);
        a.startThread();
        b.startThread();
        a.waitForThreadToExit(-1);
        b.waitForThreadToExit(-1);
        benchmark::DoNotOptimize(upper->data);
    }
}

void BM_OpenCvTwoBilateralPasses(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    const double sigma = 5.5 * appScale(w, h);
    cv::Mat once, twice;
    for (auto _ : state)
    {
        cv::bilateralFilter(frame.bgr, once, -1, 18.0, sigma);
        cv::bilateralFilter(once, twice, -1, 18.0, sigma);
    }
}

// The grey of the photo at the outline's working size (1501 wide).
SxRef<SxImageAlphaByte> outlineInput(int w, int h)
{
    SxRef<SxImageAlphaByte> grey(sketchGreyOf(*frameOf(w, h).argb));
    const float factor = (float) pencilOutlineWorkingWidth(w, h) / (float) grey->width;
    grey->resize((int) ((float) grey->width * factor), (int) ((float) grey->height * factor), 1);
    return grey;
}

void BM_SketchPencilOutline(benchmark::State& state)
{
    SxRef<SxImageAlphaByte> grey = outlineInput((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    SxImageAlphaByte input(grey->width, grey->height), output(grey->width, grey->height);
    for (auto _ : state)
    {
        std::memcpy(input.data, grey->data, input.byteCount());
        std::memcpy(output.data, grey->data, output.byteCount());
        buildPencilOutline(input, output, true, 0.5f * 0.7f + 0.3f, 0.3f);
        benchmark::DoNotOptimize(output.data);
    }
}

void BM_OpenCvMedianAndSobel(benchmark::State& state)
{
    SxRef<SxImageAlphaByte> grey = outlineInput((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    const cv::Mat in(grey->height, grey->width, CV_8UC1, grey->data);
    const float k = (float) std::max(grey->width, grey->height) / 1400.0f;
    const int radius = (int) ((0.3f * 9.0f + 3.0f) * k);
    cv::Mat median, dx, dy, edges, blurred;
    for (auto _ : state)
    {
        cv::medianBlur(in, median, 2 * radius + 1);
        cv::Sobel(median, dx, CV_16S, 1, 0);
        cv::Sobel(median, dy, CV_16S, 0, 1);
        cv::convertScaleAbs(dx, dx);
        cv::convertScaleAbs(dy, dy);
        cv::add(dx, dy, edges);
        cv::blur(edges, blurred, cv::Size(3, 3));
    }
}

// The preview size only (the outline is built at 1501 pixels at any size).
void previewArgs(benchmark::internal::Benchmark* b)
{
    const int threads = std::max(1, cv::getNumberOfCPUs());
    for (int t : { 1, threads })
        b->Args({ 1425, 950, t });
}
}

BENCHMARK(BM_SketchAccurateCold)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SketchLooseCold)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SketchAccurateWarm)->Apply(previewArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SketchLooseWarm)->Apply(previewArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SketchLoosePrePass)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvTwoBilateralPasses)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SketchPencilOutline)->Apply(previewArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvMedianAndSobel)->Apply(previewArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
