#include "BenchStyleSupport.h"
#include "BenchToolkitSupport.h"

#include "StyleRenderSession.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/watercolor/RinsewellImaging.h"
#include "effects/watercolor/TwoTone.h"
#include "effects/watercolor/Watercolor.h"
#include "imaging/PainterlyPasses.h"

#include <benchmark/benchmark.h>
#include <opencv2/photo.hpp>

#include <cstdlib>
#include <memory>
#include <thread>

// The two watercolour styles over a photograph at the preview size (1425 x 950)
// and the full size (4000 x 3000), as the application renders them, beside
// OpenCV's stylization (sigma_s 60, sigma_r 0.45) and edge-preserving filter
// of the same photograph, and the painting pass alone, the heaviest block.
//
// Thread counts: the last argument is the row engine's and OpenCV's thread
// count (1, or every core); the painting pass also splits its filter over
// two threads of its own, which the labels count.
//
// Style arguments: 0 re-renders with the paper, wash, bloom and painting
// cached, 1 drops the caches first (a new photograph or paper), 2 moves the
// strength slider first (the painting is kept), 3 the colour-detail slider
// (the painting is made again).
namespace
{
constexpr int kPreviewWidth = 1425, kPreviewHeight = 950;

// The archive of the build, unless the caller names another.
const bool archiveNamed = setenv("VARN_RESOURCE_ARCHIVE", VARN_BENCH_RESOURCE_ARCHIVE, 0) == 0;

const cv::Mat& photoBgr(bool full)
{
    static const cv::Mat preview = benchphoto::loadBgr(kPreviewWidth, kPreviewHeight);
    static const cv::Mat fullSize = benchphoto::loadBgr(benchphoto::kWidth, benchphoto::kHeight);
    return full ? fullSize : preview;
}

SxImageRgbaBytes* photo(bool full)
{
    const cv::Mat& bgr = photoBgr(full);
    auto* image = new SxImageRgbaBytes(bgr.cols, bgr.rows);
    benchphoto::toArgb(bgr, *image);
    return image;
}

void setPixelRate(benchmark::State& state, const cv::Mat& image)
{
    state.counters["Mpix/s"] =
        benchmark::Counter((double) image.cols * image.rows, benchmark::Counter::kIsIterationInvariantRate);
}

// The row engine and OpenCV on the thread count of argument `index`, labelled
// with the painting pass's two threads of its own.
class WatercolorThreads
{
public:
    WatercolorThreads(benchmark::State& state, int index)
        : previous(cv::getNumThreads()), threads((int) state.range(index))
    {
        RowBands::setThreadCount(threads);
        cv::setNumThreads(threads);
        state.SetLabel(benchstyle::OpenCvThreads::threadsLabel(threads, threads, 2));
    }
    ~WatercolorThreads()
    {
        RowBands::setThreadCount(0);
        cv::setNumThreads(previous);
    }

private:
    int previous, threads;
};

int everyCore()
{
    return std::max(1, cv::getNumberOfCPUs());
}

template <typename Style>
void renderStyle(benchmark::State& state, bool full)
{
    WatercolorThreads threads(state, 1);
    benchmark::DoNotOptimize(archiveNamed);
    SxRef<SxImageRgbaBytes> image(photo(full));
    Style style;
    StyleRenderSession session(style, *image);
    StyleRenderSession::Options options;
    options.fullResolution = full;
    SxRef<SxImageRgbaBytes>(session.render(options)); // builds the caches
    bool up = false;
    for (auto _ : state)
    {
        const int64_t mode = state.range(0);
        if (mode == 1)
            style.sourceImageChanged();
        if (mode == 2)
            style.overallStrength = up ? 0.9f : 1.0f;
        if (mode == 3)
            style.paintAreaSize = up ? 0.45f : 0.5f;
        up = ! up;
        SxRef<SxImageRgbaBytes> result(session.render(options));
        benchmark::DoNotOptimize(result->data);
    }
    setPixelRate(state, photoBgr(full));
}

void BM_WatercolorPreview(benchmark::State& state) { renderStyle<Watercolor>(state, false); }
void BM_WatercolorFull(benchmark::State& state) { renderStyle<Watercolor>(state, true); }
void BM_TwoTonePreview(benchmark::State& state) { renderStyle<TwoTone>(state, false); }
void BM_TwoToneFull(benchmark::State& state) { renderStyle<TwoTone>(state, true); }

// The painting pass with the octagon at the 1500-pixel reference width.
void paintingPass(benchmark::State& state, bool full)
{
    WatercolorThreads threads(state, 0);
    SxRef<SxImageRgbaBytes> source(photo(full));
    SxImageRgbaBytes image(*source);
    SxRef<SxImageAlphaByte> shape(loadShapeImage("Octagon"));
    const float scale = (float) std::max(image.width, image.height) / 1024.0f;
    for (auto _ : state)
    {
        std::memcpy(image.data, source->data, image.byteCount());
        SxImageAlphaByte* edges = nullptr;
        paintWatercolorPass(image, edges, shape.get(), true, 0.75f, 0.5f, 0.5f, scale);
        benchmark::DoNotOptimize(edges->data);
        edges->release();
    }
    setPixelRate(state, photoBgr(full));
}

void BM_PaintWatercolorPassPreview(benchmark::State& state) { paintingPass(state, false); }
void BM_PaintWatercolorPassFull(benchmark::State& state) { paintingPass(state, true); }

// OpenCV on the same photograph: argument 0 one thread, else every core.
template <typename Filter>
void openCv(benchmark::State& state, bool full, Filter filter)
{
    const cv::Mat& source = photoBgr(full);
    const int previous = cv::getNumThreads();
    const int threads = state.range(0) == 0 ? 1 : everyCore();
    cv::setNumThreads(threads);
    cv::Mat result;
    for (auto _ : state)
    {
        filter(source, result);
        benchmark::DoNotOptimize(result.data);
    }
    cv::setNumThreads(previous);
    setPixelRate(state, source);
    state.SetLabel(std::to_string(threads) + " OpenCV threads");
}

void stylization(const cv::Mat& in, cv::Mat& out) { cv::stylization(in, out, 60.0f, 0.45f); }
void edgePreserving(const cv::Mat& in, cv::Mat& out) { cv::edgePreservingFilter(in, out); }

void BM_CvStylizationPreview(benchmark::State& state) { openCv(state, false, stylization); }
void BM_CvStylizationFull(benchmark::State& state) { openCv(state, true, stylization); }
void BM_CvEdgePreservingPreview(benchmark::State& state) { openCv(state, false, edgePreserving); }
void BM_CvEdgePreservingFull(benchmark::State& state) { openCv(state, true, edgePreserving); }

// Style arguments: cache mode, thread count.
void styleArgs(benchmark::internal::Benchmark* b, bool bothCacheModes)
{
    for (const int cache : { 0, 1, 2, 3 })
        if (cache != 1 || bothCacheModes)
            for (const int t : { 1, everyCore() })
                b->Args({ cache, t });
}

void passArgs(benchmark::internal::Benchmark* b)
{
    for (const int t : { 1, everyCore() })
        b->Arg(t);
}
}

BENCHMARK(BM_WatercolorPreview)->Apply([](auto* b) { styleArgs(b, true); })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WatercolorFull)->Apply([](auto* b) { styleArgs(b, true); })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_TwoTonePreview)->Apply([](auto* b) { styleArgs(b, false); })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoToneFull)->Apply([](auto* b) { styleArgs(b, false); })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_PaintWatercolorPassPreview)->Apply(passArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintWatercolorPassFull)->Apply(passArgs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CvStylizationPreview)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvStylizationFull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CvEdgePreservingPreview)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvEdgePreservingFull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
