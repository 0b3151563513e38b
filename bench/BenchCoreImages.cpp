/*
 * Times filling a 4000 x 3000 image with a single colour, the toolkit's own fill against OpenCV's
 * setTo, both reported as bytes per second.
 */
#include "core/SxImageRgbaBytes.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

namespace
{
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

void BM_SxImageFill(benchmark::State& state)
{
    SxImageRgbaBytes image(kWidth, kHeight);
    uint32_t colour = 0xFF336699u;
    for (auto _ : state)
    {
        image.fill(colour++);
        benchmark::DoNotOptimize(image.data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) image.byteCount());
}
BENCHMARK(BM_SxImageFill)->Unit(benchmark::kMillisecond);

void BM_OpenCvSetTo(benchmark::State& state)
{
    cv::Mat mat(kHeight, kWidth, CV_8UC4);
    int v = 0;
    for (auto _ : state)
    {
        // The mask wraps the first channel within 0 to 255 (v = 256 gives 0), so consecutive
        // passes write different colours.
        mat.setTo(cv::Scalar(v & 255, 0x33, 0x66, 0x99));
        ++v;
        benchmark::DoNotOptimize(mat.data);
        benchmark::ClobberMemory();
    }
    // total() counts pixels, not bytes: 12,000,000 x 4 = 48,000,000 bytes per pass.
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) mat.total() * 4);
}
BENCHMARK(BM_OpenCvSetTo)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
