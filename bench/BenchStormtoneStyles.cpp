#include "core/Geometry.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/blackwhite/BlackWhite.h"
#include "effects/blackwhite/StormtoneBlackWhite.h"
#include "effects/blackwhite/StormtoneInfrared.h"
#include "imaging/LocalEqualization.h"
#include "layers/LayerRenderContext.h"

#include "BenchStyleSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// The black-and-white renders at the preview size (1425 x 950, scale
// 1425 / 4000) and the full size (4000 x 3000, scale 1), with one spotlight
// and a grain: run them with the detail enhancement and the box blur of the
// 140 x scale local-contrast radius of the grunge benchmarks
// (--benchmark_filter='BlackWhite|Stormtone|DetailEnhance|BlurLocalContrast|Equaliz|ClaheOfStormtone'),
// and the local equalisation of the high-contrast style beside OpenCV's
// contrast-limited adaptive equalisation of the grey. Arguments: width, height,
// OpenCV thread count (both sides run under it).
namespace
{
using namespace benchstyle;

template <typename Style>
void renderStyle(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    Style style;
    style.grainFileName = "Grain-04";
    style.grainStrength = 0.4f;
    style.contrastOutsideStrength = 0.6f;
    style.blurOutsideStrength = 0.4f;
    style.toneColorStrength = 0.3f;
    style.brightnessOutsideStrength = 0.5f;
    EllipseMask spotlight;
    spotlight.center = SxStrokePoint(0.5f * (float) w, 0.45f * (float) h);
    spotlight.radii = SxStrokePoint(0.35f * (float) w, 0.4f * (float) h);
    spotlight.tag = 1;
    updateEllipseCache(spotlight);
    *style.getSpotlights() = { spotlight };
    renderRepeatedly(state, style, frame);
    style.getSpotlights()->clear();
}

void BM_BlackWhiteRender(benchmark::State& state)
{
    renderStyle<BlackWhite>(state);
}

void BM_StormtoneBlackWhiteRender(benchmark::State& state)
{
    renderStyle<StormtoneBlackWhite>(state);
}

void BM_StormtoneInfraredRender(benchmark::State& state)
{
    renderStyle<StormtoneInfrared>(state);
}

// The high-contrast style's equalisation at contrast 0.6.
void BM_StormtoneLocalEqualization(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    SxRef<SxImageRgbaBytes> out(frame.argb->clone());
    for (auto _ : state)
        equalizeLocalHistogram(*out, *frame.argb, 0.4375f, 0.6f * 0.5f + 0.4f, 1.0f, 0.15f, 0.0f);
}

// OpenCV's adaptive equalisation of the grey in tiles of about the same window.
void BM_OpenCvClaheOfStormtoneWindow(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    const cv::Mat grey = benchphoto::greyOf(frame.bgr);
    const int window = std::max(1, (int) (53.75f * (float) std::max(w, h) / 1024.0f));
    auto clahe = cv::createCLAHE(2.0, cv::Size(std::max(1, w / window), std::max(1, h / window)));
    cv::Mat out;
    for (auto _ : state)
        clahe->apply(grey, out);
}
}

BENCHMARK(BM_BlackWhiteRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StormtoneBlackWhiteRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StormtoneInfraredRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StormtoneLocalEqualization)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvClaheOfStormtoneWindow)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
