#include "core/RowBands.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/infrared/NIR.h"
#include "effects/woodblock/GraphicNovel.h"
#include "effects/woodblock/PaletteColors.h"
#include "layers/LayerRenderContext.h"
#include "ui/PackedColour.h"

#include "BenchStyleSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

// The woodblock and near-infrared renders at the preview size (1425 x 950,
// scale 1425 / 4000) and the full size (4000 x 3000, scale 1), side by side
// with OpenCV peers of their heaviest steps
// (--benchmark_filter='Woodblock|NearInfrared|CvWoodblock|CvNearInfrared'):
// stylization for the whole print, the edge-preserving filter for the outline
// smoothing, the median blur of the colour layer, k-means on a 250 x 250
// sample for the palette, and two adaptive equalisations (CLAHE) for the two
// equalised greys.
//
// Thread counts: the argument (1, or every core) is OpenCV's thread count
// (cv::setNumThreads) and the toolkit row engine's (RowBands::setThreadCount)
// alike, for both sides. The styles' own half-image workers do not follow
// it: the woodblock render always maps colours and median-filters in two
// halves on two threads, and smooths the outline in two halves on two threads
// when the machine has two processors or more; the near-infrared render
// starts no threads of its own. The woodblock rows' labels count those two.
namespace
{
using namespace benchstyle;

// OpenCV and the toolkit's row engine on the benchmark's thread count.
class BothSidesThreads
{
public:
    explicit BothSidesThreads(benchmark::State& state, int ownThreads = 1) : openCv(state, ownThreads)
    {
        RowBands::setThreadCount((int) state.range(2));
    }
    ~BothSidesThreads() { RowBands::setThreadCount(0); }

private:
    OpenCvThreads openCv;
};

void setUpPrint(GraphicNovel& style)
{
    style.backgroundFileName = "06-Wood6";
    style.edgeImagePath = "Pictora-03";
    style.numberColors = 0.5f;
    style.saturation = 0.8f;
    style.imageStrength = 0.75f;
    style.outlineSmoothing = 0.5f;
    style.outlineWidth = 0.5f;
    style.outlineStrength = 1.0f;
    style.paperTintColor = packedFromChannels(215, 155, 86, 255);
    style.paperTintStrength = 0.2f;
}

void BM_WoodblockMultiColorRender(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state, 2);
    GraphicNovel style;
    setUpPrint(style);
    renderRepeatedly(state, style, frame);
}

void BM_WoodblockMultiBlockRender(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state, 2);
    PaletteColors style;
    setUpPrint(style);
    renderRepeatedly(state, style, frame);
}

void BM_NearInfraredRender(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state);
    NIR style;
    style.grainFileName = "Grain-02";
    style.grainStrength = 0.3f;
    style.preSaturateStrength = 0.45f;
    style.contrastOutsideStrength = 0.3f;
    style.dreamy = 0.3f;
    style.details = 0.6f;
    renderRepeatedly(state, style, frame);
}

// The outline smoothing alone (median, ink lines, the two halves).
void BM_WoodblockOutlineSmoothing(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    BothSidesThreads threads(state, 2);
    SxImageAlphaByte grey(w, h);
    benchphoto::toMask(benchphoto::greyOf(frame.bgr), grey);
    const bool full = w == benchphoto::kWidth;
    for (auto _ : state)
    {
        SxImageAlphaByte mask(grey);
        GraphicNovel::smoothOutlineMask(mask, scaleOf(w), full, 10.0f, 1.375f, 7.0f, true);
        benchmark::DoNotOptimize(mask.data);
    }
}

void BM_CvWoodblockStylization(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state);
    cv::Mat out;
    for (auto _ : state)
        cv::stylization(frame.bgr, out, 60.0f, 0.45f);
}

void BM_CvWoodblockEdgePreserving(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state);
    cv::Mat out;
    for (auto _ : state)
        cv::edgePreservingFilter(frame.bgr, out, cv::RECURS_FILTER, 60.0f, 0.4f);
}

// The colour layer's median, radius trunc(6 x scale).
void BM_CvWoodblockMedianBlur(benchmark::State& state)
{
    const int w = (int) state.range(0);
    const Frame& frame = frameOf(w, (int) state.range(1));
    BothSidesThreads threads(state);
    const int radius = std::max(1, (int) (6.0f * scaleOf(w)));
    cv::Mat out;
    for (auto _ : state)
        cv::medianBlur(frame.bgr, out, 2 * radius + 1);
}

// The palette: k-means of a 250 x 250 sample into 42 colours.
void BM_CvWoodblockPaletteKMeans(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state);
    cv::Mat sample;
    cv::resize(frame.bgr, sample, cv::Size(250, 250), 0, 0, cv::INTER_NEAREST);
    cv::Mat points;
    sample.reshape(1, 250 * 250).convertTo(points, CV_32F);
    cv::Mat labels, centres;
    for (auto _ : state)
    {
        cv::setRNGSeed(1);
        cv::kmeans(points, 42, labels, cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 10, 1.0), 1,
                   cv::KMEANS_PP_CENTERS, centres);
        benchmark::DoNotOptimize(centres.data);
    }
}

// The two equalised greys of the near-infrared render.
void BM_CvNearInfraredTwoClahe(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    BothSidesThreads threads(state);
    const cv::Mat grey = benchphoto::greyOf(frame.bgr);
    const int window = std::max(1, (int) (48.75f * (float) std::max(w, h) / 1024.0f));
    auto clahe = cv::createCLAHE(2.0, cv::Size(std::max(1, w / window), std::max(1, h / window)));
    cv::Mat first, second;
    for (auto _ : state)
    {
        clahe->apply(grey, first);
        clahe->apply(grey, second);
    }
}
}

BENCHMARK(BM_WoodblockMultiColorRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WoodblockMultiBlockRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NearInfraredRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WoodblockOutlineSmoothing)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvWoodblockStylization)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvWoodblockEdgePreserving)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvWoodblockMedianBlur)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvWoodblockPaletteKMeans)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvNearInfraredTwoClahe)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
