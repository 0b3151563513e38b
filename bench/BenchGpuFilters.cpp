// GPU pipelines on Mesa's software OpenGL next to their OpenCV peers, on a
// 1425 x 1069 preview and a 4000 x 3000 image (argument 0 and 1), and the same
// pipelines on the CPU engine (BM_Cpu*: second argument the thread count of the
// toolkit's row engine). The OpenGL runs use the software renderer's own
// threads (LP_NUM_THREADS, every core by default); OpenCV runs on every core.
#include "BenchToolkitSupport.h"

#include "core/RowBands.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/gpu/CPUFilterEngine.h"
#include "layers/gpu/GPUFilterEngine.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUPipelines.h"

#include <opencv2/core/utility.hpp>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <memory>

namespace
{
const int kSizes[2][2] = { { 1425, 1069 }, { 4000, 3000 } };

struct Photo
{
    std::unique_ptr<SxImageRgbaBytes> image;   // A, R, G, B
    cv::Mat rgba;                              // the same bytes as a four-channel matrix
    cv::Mat rgb;
    float scale = 1.0f;                        // max(width, height) / 1024
};

// Smooth colour fields with fine texture and hard edges, like a photograph.
const Photo& photo(int index)
{
    static std::unique_ptr<Photo> photos[2];
    if (photos[index] == nullptr)
    {
        auto p = std::make_unique<Photo>();
        const int w = kSizes[index][0], h = kSizes[index][1];
        p->image = std::make_unique<SxImageRgbaBytes>(w, h);
        uint32_t state = 99u;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                state = state * 1664525u + 1013904223u;
                const int noise = (int) (state >> 28);
                const bool block = ((x * 7 / w) + (y * 5 / h)) % 2 == 0;
                p->image->setPixel(SxImageRgbaBytes::packPixel(255, (uint32_t) ((x * 200) / w + noise),
                                                               (uint32_t) ((y * 180) / h + noise),
                                                               block ? 200u : 40u), x, y);
            }
        p->rgba = cv::Mat(h, w, CV_8UC4, p->image->data);
        cv::cvtColor(p->rgba, p->rgb, cv::COLOR_RGBA2RGB);
        p->scale = (float) std::max(w, h) / 1024.0f;
        photos[index] = std::move(p);
    }
    return *photos[index];
}

void label(benchmark::State& state)
{
    const int index = (int) state.range(0);
    state.SetLabel(std::to_string(kSizes[index][0]) + "x" + std::to_string(kSizes[index][1]));
}

// Set while a BM_Cpu* twin runs its OpenGL benchmark's body on the CPU engine.
bool cpuEngineRun = false;

struct CpuEngineRun
{
    CpuEngineRun() { cpuEngineRun = true; }
    ~CpuEngineRun() { cpuEngineRun = false; }
};

template <typename Run>
void runGpu(benchmark::State& state, Run&& run)
{
    const Photo& source = photo((int) state.range(0));
    SxImageRgbaBytes working(*source.image);
    GPUImageOpenGLESContext::getMaxTextureSize();   // context made outside the timing
    // BM_Gpu* runs the OpenGL filters, BM_Cpu* the CPU engine on range(1) threads.
    const bool cpu = cpuEngineRun;
    GPUFilterEngine::ScopedChoice engine(cpu ? GPUFilterEngine::Choice::cpu : GPUFilterEngine::Choice::gpu);
    const int threads = cpu ? (int) state.range(1) : 0;
    RowBands::setThreadCount(threads);
    for (auto _ : state)
    {
        std::memcpy(working.data, source.image->data, source.image->byteCount());
        if (! run(working, source.scale))
            state.SkipWithError("GPU pipeline failed");
        benchmark::ClobberMemory();
    }
    RowBands::setThreadCount(0);
    label(state);
    if (cpu)
        state.SetLabel(std::to_string(kSizes[state.range(0)][0]) + "x" + std::to_string(kSizes[state.range(0)][1]) + ", "
                       + std::to_string(threads) + " threads");
}

constexpr float kSigma = 10.0f;

void BM_GpuGaussianBlur(benchmark::State& state)
{
    runGpu(state, [] (SxImageRgbaBytes& image, float) { return runGaussianBlur(image, false, kSigma); });
}

void BM_CvGaussianBlur(benchmark::State& state)
{
    const Photo& source = photo((int) state.range(0));
    cv::Mat out;
    for (auto _ : state)
        cv::GaussianBlur(source.rgba, out, cv::Size(), kSigma);
    label(state);
}

// The portrait style's call: one pass, radius 12.5, blur multiplier = scale.
void BM_GpuBilateralFilter(benchmark::State& state)
{
    runGpu(state, [] (SxImageRgbaBytes& image, float scale) { return runBilateralFilter(image, 1, 12.5f, 0.5f, scale); });
}

// The same window (26 taps times the scale), spatial sigma 18 taps.
void BM_CvBilateralFilter(benchmark::State& state)
{
    const Photo& source = photo((int) state.range(0));
    const int diameter = (int) (26.0f * source.scale) | 1;
    cv::Mat out;
    for (auto _ : state)
        cv::bilateralFilter(source.rgb, out, diameter, 0.05 * 255.0, 18.0 * source.scale);
    label(state);
}

void BM_GpuResize(benchmark::State& state)
{
    runGpu(state, [] (SxImageRgbaBytes& image, float) {
        SxImageRgbaBytes copy(image);   // the working image keeps its size for the next round
        return runResize(copy, (float) image.width * 0.125f, (float) image.height * 0.125f, 2);
    });
}

void BM_CvResize(benchmark::State& state)
{
    const Photo& source = photo((int) state.range(0));
    cv::Mat out;
    for (auto _ : state)
    {
        SxImageRgbaBytes image(*source.image);   // the same copy as the GPU run makes
        cv::Mat in(image.height, image.width, CV_8UC4, image.data);
        cv::resize(in, out, cv::Size(image.width / 8, image.height / 8), 0, 0, cv::INTER_AREA);
    }
    label(state);
}

// The portrait style's call: blur radius 5 x scale, intensity 0.5.
void BM_GpuUnsharpMask(benchmark::State& state)
{
    runGpu(state, [] (SxImageRgbaBytes& image, float scale) { return runUnsharpMask(image, 5.0f * scale, 0.5f); });
}

void BM_CvUnsharpMask(benchmark::State& state)
{
    const Photo& source = photo((int) state.range(0));
    cv::Mat blurred, out;
    for (auto _ : state)
    {
        cv::GaussianBlur(source.rgba, blurred, cv::Size(), 5.0 * source.scale);
        cv::addWeighted(source.rgba, 1.5, blurred, -0.5, 0.0, out);
    }
    label(state);
}

// The portrait style's call: radius 100 x scale.
void BM_GpuContrastFilter(benchmark::State& state)
{
    runGpu(state, [] (SxImageRgbaBytes& image, float scale) { return runContrastFilter(image, 100.0f * scale, 0.6f); });
}

void BM_CvContrastFilter(benchmark::State& state)
{
    const Photo& source = photo((int) state.range(0));
    cv::Mat small, reference, out;
    for (auto _ : state)
    {
        cv::resize(source.rgba, small, cv::Size(source.rgba.cols / 8, source.rgba.rows / 8), 0, 0, cv::INTER_LINEAR);
        cv::GaussianBlur(small, small, cv::Size(), 100.0 * source.scale * 0.125 * 2.5);
        cv::resize(small, reference, source.rgba.size(), 0, 0, cv::INTER_LINEAR);
        cv::addWeighted(source.rgba, 1.6, reference, -0.6, 0.0, out);
    }
    label(state);
}

// The CPU engine twins of the OpenGL runs above.
void BM_CpuGaussianBlur(benchmark::State& state) { CpuEngineRun cpu; BM_GpuGaussianBlur(state); }
void BM_CpuBilateralFilter(benchmark::State& state) { CpuEngineRun cpu; BM_GpuBilateralFilter(state); }
void BM_CpuResize(benchmark::State& state) { CpuEngineRun cpu; BM_GpuResize(state); }
void BM_CpuUnsharpMask(benchmark::State& state) { CpuEngineRun cpu; BM_GpuUnsharpMask(state); }
void BM_CpuContrastFilter(benchmark::State& state) { CpuEngineRun cpu; BM_GpuContrastFilter(state); }

// The CPU engine's bilateral filter over the preview-sized photograph at a
// tap spacing of spacing / 100: at 200 (a render scale of 2, a photograph
// whose long side is 2048) every tap has the same linear weights and the taps
// read one plane of samples; 196 is the nearest spacing that filters each tap
// column. Arguments: spacing x 100, thread count (ours and OpenCV's).
void BM_CpuBilateralAtSpacing(benchmark::State& state)
{
    const Photo& source = photo(0);
    const int threads = (int) state.range(1);
    const int previous = cv::getNumThreads(), previousRows = RowBands::threadCount();
    cv::setNumThreads(threads);
    RowBands::setThreadCount(threads);
    SxImageRgbaBytes working(*source.image);
    for (auto _ : state)
    {
        std::memcpy(working.data, source.image->data, working.byteCount());
        CPUFilterEngine::runBilateralFilter(working, 1, 12.5f, 0.5f, (float) state.range(0) / 100.0f);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(threads) + " threads");
    cv::setNumThreads(previous);
    RowBands::setThreadCount(previousRows);
}

// The portrait style's bilateral call on the CPU engine over the test
// photograph at the preview size (argument 0) or full size (1): range 0.34
// (its first preset's skin smoothing), blur multiplier = scale. Unlike the
// synthetic picture above, the photograph's edges and texture leave many
// runs of pixels with large colour differences. Second argument: the thread
// count of the row engine (the filter does not use OpenCV).
void BM_CpuBilateralOnPhotograph(benchmark::State& state)
{
    const int w = kSizes[state.range(0)][0], h = state.range(0) == 0 ? 1068 : 3000;
    static std::unique_ptr<SxImageRgbaBytes> photos[2];
    std::unique_ptr<SxImageRgbaBytes>& source = photos[state.range(0)];
    if (source == nullptr)
    {
        source = std::make_unique<SxImageRgbaBytes>(w, h);
        benchphoto::toArgb(benchphoto::loadBgr(w, h), *source);
    }
    const int threads = (int) state.range(1);
    const int previousRows = RowBands::threadCount();
    RowBands::setThreadCount(threads);
    const float scale = (float) std::max(w, h) / 1024.0f;
    SxImageRgbaBytes working(*source);
    for (auto _ : state)
    {
        std::memcpy(working.data, source->data, working.byteCount());
        CPUFilterEngine::runBilateralFilter(working, 1, 12.5f, 0.34f, scale);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + ", row engine " + std::to_string(threads) + " threads");
    RowBands::setThreadCount(previousRows);
}

void sizesAndCpuThreads(benchmark::internal::Benchmark* b)
{
    for (int size : { 0, 1 })
        for (int threads : { 1, std::max(1, cv::getNumberOfCPUs()) })
            b->Args({ size, threads });
}
}

#define VARN_GPU_BENCH(name) BENCHMARK(name)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
#define VARN_CPU_ENGINE_BENCH(name) BENCHMARK(name)->Apply(sizesAndCpuThreads)->Unit(benchmark::kMillisecond)->UseRealTime()
VARN_GPU_BENCH(BM_GpuGaussianBlur);
VARN_GPU_BENCH(BM_CvGaussianBlur);
VARN_GPU_BENCH(BM_GpuBilateralFilter);
VARN_GPU_BENCH(BM_CvBilateralFilter);
VARN_GPU_BENCH(BM_GpuResize);
VARN_GPU_BENCH(BM_CvResize);
VARN_GPU_BENCH(BM_GpuUnsharpMask);
VARN_GPU_BENCH(BM_CvUnsharpMask);
VARN_GPU_BENCH(BM_GpuContrastFilter);
VARN_GPU_BENCH(BM_CvContrastFilter);
VARN_CPU_ENGINE_BENCH(BM_CpuGaussianBlur);
VARN_CPU_ENGINE_BENCH(BM_CpuBilateralFilter);
VARN_CPU_ENGINE_BENCH(BM_CpuResize);
VARN_CPU_ENGINE_BENCH(BM_CpuUnsharpMask);
VARN_CPU_ENGINE_BENCH(BM_CpuContrastFilter);
VARN_CPU_ENGINE_BENCH(BM_CpuBilateralOnPhotograph);
BENCHMARK(BM_CpuBilateralAtSpacing)
    ->ArgsProduct({ { 196, 200 }, { 1, std::max(1, cv::getNumberOfCPUs()) } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
