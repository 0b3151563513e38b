// JPEG coding and "over" compositing against OpenCV (resampling: BenchToolkitFilters.cpp).
#include "core/ImageCodec.h"
#include "core/SxImageRgbaBytes.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kSmallWidth = 1425, kSmallHeight = 1069;

// A 12-megapixel photograph: the test photo enlarged, as B, G, R.
const cv::Mat& photoBgr()
{
    // The static is filled on the first call and shared afterwards, so the benchmarks work on the
    // same pixels and the enlargement is paid for once.
    static const cv::Mat photo = [] {
        cv::Mat small = cv::imread(VARN_TESTDATA_DIR "/astronaut.png", cv::IMREAD_COLOR);
        if (small.empty())
            small = cv::Mat(512, 512, CV_8UC3, cv::Scalar(90, 140, 200));
        cv::Mat large;
        cv::resize(small, large, cv::Size(kWidth, kHeight), 0, 0, cv::INTER_CUBIC);
        return large;
    }();
    return photo;
}

// Holds the pixels of photoBgr in the toolkit's own layout. The reference is to a shared static,
// so a caller that changed it would change the input of later runs.
SxImageRgbaBytes& photoImage()
{
    static SxImageRgbaBytes image = [] {
        const cv::Mat& bgr = photoBgr();
        SxImageRgbaBytes out(bgr.cols, bgr.rows);
        for (int y = 0; y < bgr.rows; ++y)
            for (int x = 0; x < bgr.cols; ++x)
            {
                const uint8_t* p = bgr.ptr<uint8_t>(y) + 3 * x;
                // OpenCV stores blue first, so the channels are passed in reverse behind an opaque
                // alpha: B, G, R of 90, 140, 200 becomes packPixel(255, 200, 140, 90).
                out.setPixel(SxImageRgbaBytes::packPixel(255, p[2], p[1], p[0]), x, y);
            }
        return SxImageRgbaBytes(out);
    }();
    return image;
}

// Both decoders read these same bytes, encoded once by OpenCV at quality 90, so neither gets an
// easier stream.
const std::vector<uchar>& photoJpeg()
{
    static const std::vector<uchar> bytes = [] {
        std::vector<uchar> out;
        cv::imencode(".jpg", photoBgr(), out, { cv::IMWRITE_JPEG_QUALITY, 90 });
        return out;
    }();
    return bytes;
}

void BM_JpegDecodeVarn(benchmark::State& state)
{
    const std::vector<uchar>& bytes = photoJpeg();
    for (auto _ : state)
    {
        // The unique_ptr frees the picture at the end of each pass, so allocation and release
        // count in the time.
        std::unique_ptr<SxImageRgbaBytes> image(ImageCodec::decode(bytes.data(), bytes.size()));
        benchmark::DoNotOptimize(image.get());
    }
}

void BM_JpegDecodeOpenCv(benchmark::State& state)
{
    const std::vector<uchar>& bytes = photoJpeg();
    for (auto _ : state)
    {
        cv::Mat image = cv::imdecode(bytes, cv::IMREAD_COLOR);
        benchmark::DoNotOptimize(image.data);
    }
}

void BM_JpegEncodeVarn(benchmark::State& state)
{
    // Fetched before the loop, so building the static picture on first use is not timed.
    SxImageRgbaBytes& image = photoImage();
    ImageCodec::WriteOptions options;
    options.format = ImageCodec::Format::jpeg;
    options.quality = 0.9f;
    juce::MemoryBlock out;
    for (auto _ : state)
    {
        ImageCodec::encode(image, options, out);
        benchmark::DoNotOptimize(out.getData());
    }
}

void BM_JpegEncodeOpenCv(benchmark::State& state)
{
    const cv::Mat& image = photoBgr();
    std::vector<uchar> out;
    for (auto _ : state)
    {
        cv::imencode(".jpg", image, out, { cv::IMWRITE_JPEG_QUALITY, 90 });
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_JpegDecodeVarn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecodeOpenCv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEncodeVarn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEncodeOpenCv)->Unit(benchmark::kMillisecond);

void BM_CompositeOver(benchmark::State& state)
{
    SxImageRgbaBytes destination(kWidth, kHeight), source(kWidth, kHeight), base(kWidth, kHeight);
    // The fixed seed repeats the same bytes in every run. Alpha is random too, so the blend meets
    // mixed opacities and not just opaque pixels.
    std::mt19937 random(1);
    for (size_t i = 0; i < base.byteCount(); ++i)
    {
        base.data[i] = (uint8_t) random();
        source.data[i] = (uint8_t) random();
    }
    for (auto _ : state)
    {
        // compositeOver writes into destination, so it is restored before each pass; otherwise
        // later passes would blend onto an earlier result. The pause keeps the copy out of the
        // time.
        state.PauseTiming();
        destination.copyPixelsFrom(base);
        state.ResumeTiming();
        destination.compositeOver(source);
        benchmark::DoNotOptimize(destination.data);
        // Together with DoNotOptimize this makes the compiler treat the written pixels as read, so
        // the stores cannot be dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CompositeOver)->Unit(benchmark::kMillisecond);
}
