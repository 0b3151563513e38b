// Edge masks, ink lines and soft edge bands beside their OpenCV peers on a
// 4000 x 3000 photo.

#include "BenchToolkitSupport.h"

#include "imaging/Edges.h"
#include "imaging/InkLines.h"
#include "imaging/MorphMask.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void BM_SobelEdgeMask(benchmark::State& state)
{
    const cv::Mat grey = benchphoto::greyOf(benchphoto::loadBgr());
    SxImageAlphaByte source(grey.cols, grey.rows), destination(grey.cols, grey.rows);
    benchphoto::toMask(grey, source);
    for (auto _ : state)
    {
        sobelEdgeMask(source, destination);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SobelEdgeMask)->Unit(benchmark::kMillisecond);

void BM_OpenCvSobelMagnitude(benchmark::State& state)
{
    const cv::Mat grey = benchphoto::greyOf(benchphoto::loadBgr());
    cv::Mat dx, dy, magnitude, result;
    for (auto _ : state)
    {
        cv::Sobel(grey, dx, CV_32F, 1, 0, 3);
        cv::Sobel(grey, dy, CV_32F, 0, 1, 3);
        cv::magnitude(dx, dy, magnitude);
        magnitude.convertTo(result, CV_8U);
        benchmark::DoNotOptimize(result.data);
    }
}
BENCHMARK(BM_OpenCvSobelMagnitude)->Unit(benchmark::kMillisecond);

// Coarse 32.29 gives the wide sigma (32.29 + 1) / sqrt(11.0825) = 10.
void BM_InkLinesSigma10(benchmark::State& state)
{
    const cv::Mat bgr = benchphoto::loadBgr();
    SxImageRgbaBytes source(bgr.cols, bgr.rows);
    benchphoto::toArgb(bgr, source);
    SxImageAlphaByte destination(bgr.cols, bgr.rows);
    const float coarse = (float) (10.0 * std::sqrt(11.082527090316852) - 1.0);
    for (auto _ : state)
    {
        inkLinesFromRgba(source, destination, coarse, 1.0f, 0.15f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InkLinesSigma10)->Unit(benchmark::kMillisecond);

void BM_OpenCvGaussianSigma10(benchmark::State& state)
{
    const cv::Mat grey = benchphoto::greyOf(benchphoto::loadBgr());
    cv::Mat blurred;
    for (auto _ : state)
    {
        cv::GaussianBlur(grey, blurred, cv::Size(0, 0), 10.0);
        benchmark::DoNotOptimize(blurred.data);
    }
}
BENCHMARK(BM_OpenCvGaussianSigma10)->Unit(benchmark::kMillisecond);

cv::Mat shapeMask()
{
    const cv::Mat grey = benchphoto::greyOf(benchphoto::loadBgr());
    cv::Mat shape;
    cv::threshold(grey, shape, 110, 255, cv::THRESH_BINARY);
    return shape;
}

void BM_MorphMask(benchmark::State& state)
{
    const cv::Mat shape = shapeMask();
    SxImageAlphaByte source(shape.cols, shape.rows), destination(shape.cols, shape.rows);
    benchphoto::toMask(shape, source);
    for (auto _ : state)
    {
        morphMask(source, destination, (int) state.range(0), true, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetLabel("radius " + std::to_string(state.range(0)));
}
BENCHMARK(BM_MorphMask)->Arg(4)->Arg(16)->Arg(40)->Unit(benchmark::kMillisecond);

// The OpenCV peer of an outer band: the exact distance to the shape, mapped to
// a linear fall-off over the radius.
void BM_OpenCvDistanceBand(benchmark::State& state)
{
    const cv::Mat shape = shapeMask();
    cv::Mat outside, distance, band;
    const double radius = (double) state.range(0);
    for (auto _ : state)
    {
        cv::bitwise_not(shape, outside);
        cv::distanceTransform(outside, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        distance.convertTo(band, CV_8U, -255.0 / radius, 255.0);
        benchmark::DoNotOptimize(band.data);
    }
    state.SetLabel("radius " + std::to_string(state.range(0)));
}
BENCHMARK(BM_OpenCvDistanceBand)->Arg(4)->Arg(16)->Arg(40)->Unit(benchmark::kMillisecond);
}
