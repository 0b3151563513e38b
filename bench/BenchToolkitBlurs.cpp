// Toolkit blurs, colour and blend operations side by side with their OpenCV
// peers, on a full-size photo (4000 x 3000) and a preview (1425 x 1069).

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>

namespace
{
struct Size
{
    int width, height;
};

const Size kSizes[] = { { 4000, 3000 }, { 1425, 1069 } };

// A smooth picture with some noise, so that the data is neither constant nor random.
void fillPhotoLike(uint8_t* data, int width, int height, int channels)
{
    uint32_t state = 42;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
            {
                state = state * 1664525u + 1013904223u;
                const int v = ((x * (c + 1)) / 7 + (y * (3 - c % 3)) / 5 + (int) (state >> 27)) & 255;
                data[((size_t) y * (size_t) width + (size_t) x) * (size_t) channels + (size_t) c] = (uint8_t) v;
            }
    if (channels == 4)
        for (size_t i = 0; i < (size_t) width * (size_t) height; ++i)
            data[i * 4] = 255;
}

struct RgbaPair
{
    explicit RgbaPair(const Size& s) : source(s.width, s.height), destination(s.width, s.height)
    {
        fillPhotoLike(source.data, s.width, s.height, 4);
    }
    SxImageRgbaBytes source, destination;
};

struct MatPair
{
    explicit MatPair(const Size& s) : source(s.height, s.width, CV_8UC4), destination(s.height, s.width, CV_8UC4)
    {
        fillPhotoLike(source.data, s.width, s.height, 4);
    }
    cv::Mat source, destination;
};

// Toolkit operations run on the calling thread; the OpenCV peers run on one
// thread too, so that the figures compare like with like.
struct OneOpenCvThread
{
    OneOpenCvThread() : previous(cv::getNumThreads()) { cv::setNumThreads(1); }
    ~OneOpenCvThread() { cv::setNumThreads(previous); }
    int previous;
};

void setPixels(benchmark::State& state, const Size& s)
{
    state.SetItemsProcessed((int64_t) state.iterations() * s.width * s.height);
    state.SetLabel(std::to_string(s.width) + "x" + std::to_string(s.height));
}

void BM_BlurRgbaBox(benchmark::State& state)
{
    const Size s = kSizes[state.range(0)];
    RgbaPair images(s);
    for (auto _ : state)
    {
        blurRgbaBox(images.source, images.destination, (float) state.range(1));
        benchmark::ClobberMemory();
    }
    setPixels(state, s);
}

void BM_OpenCvBlur(benchmark::State& state)
{
    const OneOpenCvThread oneThread;
    const Size s = kSizes[state.range(0)];
    MatPair images(s);
    const int k = 2 * (int) state.range(1) + 1;
    for (auto _ : state)
    {
        cv::blur(images.source, images.destination, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_CONSTANT);
        benchmark::ClobberMemory();
    }
    setPixels(state, s);
}

void BM_BlurAlphaBox(benchmark::State& state)
{
    const Size s = kSizes[state.range(0)];
    SxImageAlphaByte source(s.width, s.height), destination(s.width, s.height);
    fillPhotoLike(source.data, s.width, s.height, 1);
    for (auto _ : state)
    {
        blurAlphaBox(source, destination, nullptr, (float) state.range(1));
        benchmark::ClobberMemory();
    }
    setPixels(state, s);
}

void BM_OpenCvBlurGray(benchmark::State& state)
{
    const OneOpenCvThread oneThread;
    const Size s = kSizes[state.range(0)];
    cv::Mat source(s.height, s.width, CV_8UC1), destination;
    fillPhotoLike(source.data, s.width, s.height, 1);
    const int k = 2 * (int) state.range(1) + 1;
    for (auto _ : state)
    {
        cv::blur(source, destination, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_CONSTANT);
        benchmark::ClobberMemory();
    }
    setPixels(state, s);
}

void boxArguments(benchmark::internal::Benchmark* b)
{
    for (int size = 0; size < 2; ++size)
        for (int radius : { 2, 20, 120 })
            b->Args({ size, radius });
}

BENCHMARK(BM_BlurRgbaBox)->Apply(boxArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvBlur)->Apply(boxArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlurAlphaBox)->Apply(boxArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvBlurGray)->Apply(boxArguments)->Unit(benchmark::kMillisecond);

void BM_GaussianBlurRgba(benchmark::State& state)
{
    const Size s = kSizes[state.range(0)];
    RgbaPair images(s);
    for (auto _ : state)
    {
        gaussianBlurRgba(images.destination, images.source, (double) state.range(1), -1.0);
        benchmark::ClobberMemory();
    }
    setPixels(state, s);
}

void BM_OpenCvGaussianBlur(benchmark::State& state)
{
    const OneOpenCvThread oneThread;
    const Size s = kSizes[state.range(0)];
    MatPair images(s);
    for (auto _ : state)
    {
        cv::GaussianBlur(images.source, images.destination, cv::Size(0, 0), (double) state.range(1));
        benchmark::ClobberMemory();
    }
    setPixels(state, s);
}

void BM_GaussianBlurAlpha(benchmark::State& state)
{
    const Size s = kSizes[state.range(0)];
    SxImageAlphaByte source(s.width, s.height), work(s.width, s.height);
    fillPhotoLike(source.data, s.width, s.height, 1);
    for (auto _ : state)
    {
        std::memcpy(work.data, source.data, source.byteCount());
        gaussianBlurAlpha(work, (double) state.range(1));
        benchmark::ClobberMemory();
    }
    setPixels(state, s);
}

void gaussianArguments(benchmark::internal::Benchmark* b)
{
    for (int size = 0; size < 2; ++size)
        for (int sigma : { 2, 14 })
            b->Args({ size, sigma });
}

BENCHMARK(BM_GaussianBlurRgba)->Apply(gaussianArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvGaussianBlur)->Apply(gaussianArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussianBlurAlpha)->Apply(gaussianArguments)->Unit(benchmark::kMillisecond);

void BM_AdjustSaturation(benchmark::State& state)
{
    const Size s = kSizes[state.range(0)];
    RgbaPair images(s);
    for (auto _ : state)
    {
        adjustSaturation(images.source, images.destination, 0.3f);
        benchmark::ClobberMemory();
    }
    setPixels(state, s);
}

void BM_OpenCvHlsRoundTrip(benchmark::State& state)
{
    const OneOpenCvThread oneThread;
    const Size s = kSizes[state.range(0)];
    MatPair images(s);
    cv::Mat hls;
    for (auto _ : state)
    {
        cv::cvtColor(images.source, hls, cv::COLOR_RGB2HLS);
        cv::cvtColor(hls, images.destination, cv::COLOR_HLS2RGB, 4);
        benchmark::ClobberMemory();
    }
    setPixels(state, s);
}

BENCHMARK(BM_AdjustSaturation)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvHlsRoundTrip)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_BlendMultiply(benchmark::State& state)
{
    const Size s = kSizes[state.range(0)];
    RgbaPair images(s);
    SxImageRgbaBytes top(s.width, s.height);
    fillPhotoLike(top.data, s.width, s.height, 4);
    for (auto _ : state)
    {
        blendMultiply(images.destination, images.source, top, nullptr);
        benchmark::ClobberMemory();
    }
    setPixels(state, s);
}

void BM_OpenCvMultiply(benchmark::State& state)
{
    const OneOpenCvThread oneThread;
    const Size s = kSizes[state.range(0)];
    MatPair images(s);
    cv::Mat top = images.source.clone();
    for (auto _ : state)
    {
        cv::multiply(images.source, top, images.destination, 1.0 / 255.0);
        benchmark::ClobberMemory();
    }
    setPixels(state, s);
}

BENCHMARK(BM_BlendMultiply)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvMultiply)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
}
