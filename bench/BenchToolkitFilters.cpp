#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Blurs.h"
#include "imaging/Grain.h"
#include "imaging/Levels.h"
#include "imaging/LocalEqualization.h"
#include "imaging/Median.h"
#include "imaging/OilPaint.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <map>
#include <utility>

// Toolkit filters on a photograph scaled to two render sizes, each beside an
// OpenCV peer on the same pixels. Arguments: width, height[, radius].
namespace
{
// The test photograph resized to w x h, as A, R, G, B bytes (alpha 255).
const cv::Mat& photoArgb(int w, int h)
{
    static std::map<std::pair<int, int>, cv::Mat> cache;
    auto it = cache.find({ w, h });
    if (it != cache.end())
        return it->second;
    const char* folder = std::getenv("VARN_TESTDATA");
    cv::Mat bgr = cv::imread(std::string(folder != nullptr ? folder : VARN_TESTDATA_DIR) + "/astronaut.png",
                             cv::IMREAD_COLOR);
    if (bgr.empty())
        bgr = cv::Mat(512, 512, CV_8UC3, cv::Scalar(90, 140, 200));
    cv::Mat scaled;
    cv::resize(bgr, scaled, cv::Size(w, h), 0, 0, cv::INTER_CUBIC);
    cv::Mat argb(h, w, CV_8UC4);
    argb.setTo(cv::Scalar(255, 0, 0, 0));
    const int mix[] = { 2, 1, 1, 2, 0, 3 };
    cv::mixChannels(&scaled, 1, &argb, 1, mix, 3);
    return cache.emplace(std::make_pair(w, h), argb).first->second;
}

SxImageRgbaBytes* photoImage(int w, int h)
{
    const cv::Mat& m = photoArgb(w, h);
    auto* image = new SxImageRgbaBytes(w, h);
    std::memcpy(image->data, m.data, image->byteCount());
    return image;
}

void setImageCounters(benchmark::State& state, int w, int h)
{
    state.counters["Mpix/s"] = benchmark::Counter((double) w * h, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MedianRgba(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1), r = (int) state.range(2);
    SxRef<SxImageRgbaBytes> image(photoImage(w, h));
    SxImageRgbaBytes out(w, h);
    for (auto _ : state)
    {
        medianFilterRgba(*image, out, r);
        benchmark::ClobberMemory();
    }
    setImageCounters(state, w, h);
}

void BM_MedianRgbaThreaded(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1), r = (int) state.range(2);
    SxRef<SxImageRgbaBytes> image(photoImage(w, h));
    for (auto _ : state)
    {
        medianFilterRgbaThreaded(*image, r);
        benchmark::ClobberMemory();
    }
    setImageCounters(state, w, h);
}

void BM_OpenCvMedianBlur4(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1), r = (int) state.range(2);
    const cv::Mat& in = photoArgb(w, h);
    cv::Mat out;
    for (auto _ : state)
    {
        cv::medianBlur(in, out, 2 * r + 1);
        benchmark::ClobberMemory();
    }
    setImageCounters(state, w, h);
}

void BM_MedianAlpha(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1), r = (int) state.range(2);
    cv::Mat grey;
    cv::cvtColor(photoArgb(w, h), grey, cv::COLOR_BGRA2GRAY);
    SxImageAlphaByte mask(w, h), out(w, h);
    std::memcpy(mask.data, grey.data, mask.byteCount());
    for (auto _ : state)
    {
        medianFilterAlpha(mask, out, r);
        benchmark::ClobberMemory();
    }
    setImageCounters(state, w, h);
}

void BM_OpenCvMedianBlur1(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1), r = (int) state.range(2);
    cv::Mat grey, out;
    cv::cvtColor(photoArgb(w, h), grey, cv::COLOR_BGRA2GRAY);
    for (auto _ : state)
    {
        cv::medianBlur(grey, out, 2 * r + 1);
        benchmark::ClobberMemory();
    }
    setImageCounters(state, w, h);
}

void medianArgs(benchmark::internal::Benchmark* b)
{
    for (int r : { 3, 15 })
    {
        b->Args({ 4000, 3000, r });
        b->Args({ 1425, 1069, r });
    }
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_MedianRgba)->Apply(medianArgs);
BENCHMARK(BM_MedianRgbaThreaded)->Apply(medianArgs);
BENCHMARK(BM_OpenCvMedianBlur4)->Apply(medianArgs);
BENCHMARK(BM_MedianAlpha)->Apply(medianArgs);
BENCHMARK(BM_OpenCvMedianBlur1)->Apply(medianArgs);

void sizeArgs(benchmark::internal::Benchmark* b)
{
    b->Args({ 4000, 3000 });
    b->Args({ 1425, 1069 });
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The settings of a typical black-and-white look.
void BM_EqualizeLocalHistogram(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    SxRef<SxImageRgbaBytes> source(photoImage(w, h));
    SxRef<SxImageRgbaBytes> image(source->clone());
    for (auto _ : state)
    {
        state.PauseTiming();
        image->copyPixelsFrom(*source);
        state.ResumeTiming();
        equalizeLocalHistogram(*image, *image, 0.45f, 0.8f, 1.0f, 0.3f, 0.0f);
        benchmark::ClobberMemory();
    }
    setImageCounters(state, w, h);
}
BENCHMARK(BM_EqualizeLocalHistogram)->Apply(sizeArgs);

// Loose peer: contrast-limited adaptive equalisation of the luminance.
void BM_OpenCvClahe(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    cv::Mat lab, planes[3], out;
    cv::Mat bgr;
    cv::cvtColor(photoArgb(w, h), bgr, cv::COLOR_BGRA2BGR);
    auto clahe = cv::createCLAHE(2.0, cv::Size(8, 8));
    for (auto _ : state)
    {
        cv::cvtColor(bgr, lab, cv::COLOR_BGR2Lab);
        cv::split(lab, planes);
        clahe->apply(planes[0], planes[0]);
        cv::merge(planes, 3, lab);
        cv::cvtColor(lab, out, cv::COLOR_Lab2BGR);
        benchmark::ClobberMemory();
    }
    setImageCounters(state, w, h);
}
BENCHMARK(BM_OpenCvClahe)->Apply(sizeArgs);

// Film grain at the render scale of each size (max side / 1024).
void BM_GrainSingleThread(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    SxImageAlphaByte mask(w, h);
    const float scale = (float) std::max(w, h) / 1024.0f;
    for (auto _ : state)
    {
        generateGrainNoise(mask, 0, nullptr, 6.0f, scale);
        benchmark::ClobberMemory();
    }
    setImageCounters(state, w, h);
}
BENCHMARK(BM_GrainSingleThread)->Apply(sizeArgs);

void BM_GrainTwoThreads(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    SxImageAlphaByte mask(w, h);
    const float scale = (float) std::max(w, h) / 1024.0f;
    for (auto _ : state)
    {
        generateGrainThreaded(mask, 0, 6.0f, scale);
        benchmark::ClobberMemory();
    }
    setImageCounters(state, w, h);
}
BENCHMARK(BM_GrainTwoThreads)->Apply(sizeArgs);

// A soft round brush tip, as the watercolour wash passes it.
SxImageAlphaByte* roundBrush()
{
    auto* brush = new SxImageAlphaByte(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const double d = std::hypot(x - 31.5, y - 31.5) / 32.0;
            brush->setPixel((uint8_t) std::max(0.0, std::min(255.0, 255.0 * (1.3 - d))), x, y);
        }
    return brush;
}

void oilArgs(benchmark::internal::Benchmark* b)
{
    for (int r : { 20, 40 })
    {
        b->Args({ 4000, 3000, r });
        b->Args({ 1425, 1069, r });
    }
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

void runOilPaint(benchmark::State& state, void (*filter)(SxImageRgbaBytes&, const SxImageAlphaByte*, float))
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const float radius = (float) state.range(2);
    SxRef<SxImageRgbaBytes> source(photoImage(w, h));
    SxRef<SxImageRgbaBytes> image(source->clone());
    SxRef<SxImageAlphaByte> brush(roundBrush());
    for (auto _ : state)
    {
        state.PauseTiming();
        image->copyPixelsFrom(*source);
        state.ResumeTiming();
        filter(*image, brush.get(), radius);
        benchmark::ClobberMemory();
    }
    setImageCounters(state, w, h);
}

void BM_WeightedOilPaint(benchmark::State& state)
{
    runOilPaint(state, weightedOilPaintFilter);
}
BENCHMARK(BM_WeightedOilPaint)->Apply(oilArgs);

void BM_WeightedOilPaintThreaded(benchmark::State& state)
{
    runOilPaint(state, weightedOilPaintThreaded);
}
BENCHMARK(BM_WeightedOilPaintThreaded)->Apply(oilArgs);

// The floor: one box mean over the same (r + 1)-pixel window.
void BM_BoxFloorOfOilWindow(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const float radius = (float) (state.range(2) / 2);
    SxRef<SxImageRgbaBytes> source(photoImage(w, h));
    SxImageRgbaBytes out(w, h);
    for (auto _ : state)
    {
        blurRgbaBox(*source, out, radius);
        benchmark::ClobberMemory();
    }
    setImageCounters(state, w, h);
}
void boxArgs(benchmark::internal::Benchmark* b)
{
    for (int r : { 20, 40 })
    {
        b->Args({ 4000, 3000, r });
        b->Args({ 1425, 1069, r });
    }
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_BoxFloorOfOilWindow)->Apply(boxArgs);

// The HDR styles' shadows and highlights with typical settings.
void BM_ShadowsHighlights(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    SxRef<SxImageRgbaBytes> source(photoImage(w, h));
    SxImageRgbaBytes out(w, h);
    for (auto _ : state)
    {
        applyShadowsHighlights(out, *source, 0.8f, 0.8f, 1.2f);
        benchmark::ClobberMemory();
    }
    setImageCounters(state, w, h);
}
BENCHMARK(BM_ShadowsHighlights)->Apply(sizeArgs);
}
