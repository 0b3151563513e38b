#include "BenchStyleSupport.h"

#include "StyleRenderSession.h"

#include "core/SxImageRgbaBytes.h"
#include "effects/snow/Snow.h"
#include "effects/softglow/Soft_Glow.h"
#include "effects/vintage/Faded.h"
#include "effects/vintage/Vintage.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <cmath>

// The soft-glow look with soft focus and shadow, the snow style, the vintage
// style (paper, border, enhance and merge) and the faded vintage style at the preview size (1425 x 950) and the full size
// (4000 x 3000) as the application renders them (render scale max(w, h) /
// 1024), beside OpenCV on the same photograph: cv::edgePreservingFilter
// (sigma_s 60, sigma_r 0.4), the three cv::GaussianBlurs at the soft-focus
// radii of focus 0.4 (10, 5 and 2.5 pixels times the scale, sigma half the
// radius) and an unsharp mask on a cv::blur of the snow's 80-times-scale
// sharpen (box radius 1.75 x 80 x scale), which is also the vintage enhance:
// --benchmark_filter='SoftGlow|Snow|Vintage|Faded|EdgePreserving|GaussianBlurs|BlurUnsharp'.
// Arguments: width, height, thread count; both sides run on it.
namespace
{
using namespace benchstyle;

float renderScale(const Frame& frame)
{
    return (float) std::max(frame.argb->width, frame.argb->height) / 1024.0f;
}

template <typename Style, typename Settings>
void renderStyle(benchmark::State& state, Settings settings)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state, (int) state.range(2));
    Style style;
    settings(style);
    StyleRenderSession session(style, *frame.argb);
    StyleRenderSession::Options options;
    options.fullResolution = frame.argb->width == benchphoto::kWidth;
    for (auto _ : state)
    {
        style.setNeedsRender(true);
        SxRef<SxImageRgbaBytes> result(session.render(options));
        benchmark::DoNotOptimize(result->data);
    }
}

void BM_SoftGlow(benchmark::State& state)
{
    renderStyle<Soft_Glow>(state, [](Soft_Glow& s) {
        s.strength = 0.6f;
        s.glowSize = 0.65f;
        s.focusStrength = 0.4f;
        s.shadowStrength = 0.55f;
        s.borderStrength = 0.15f;
        s.vignetteStrength = 0.4f;
    });
}

void BM_Snow(benchmark::State& state)
{
    renderStyle<Snow>(state, [](Snow& s) {
        s.grungeFileName = "cloud-03";
        s.snowFileName = "5";
        s.contrastStrength = 0.5f;
    });
}

void BM_Vintage(benchmark::State& state)
{
    renderStyle<Vintage>(state, [](Vintage& s) {
        s.overlayName = "Aged-Paper14";
        s.borderName = "40-border-v3";
        s.contrast = 0.4f;
        s.mergeStyle = 1;
    });
}

void BM_Faded(benchmark::State& state)
{
    renderStyle<Faded>(state, [](Faded& s) {
        s.overlayName = "Aged-Paper00";
        s.borderName = "40-border-v3";
        s.contrast = 0.4f;
    });
}

void BM_OpenCvGaussianBlursOfSoftFocus(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state, (int) state.range(2));
    const float s = renderScale(frame);
    cv::Mat full, half, quarter;
    const auto blur = [&frame](cv::Mat& out, float radius) {
        const int r = std::max(1, (int) std::lround(radius));
        cv::GaussianBlur(frame.bgr, out, cv::Size(2 * r + 1, 2 * r + 1), radius * 0.5);
    };
    for (auto _ : state)
    {
        blur(full, 10.0f * s);
        blur(half, 5.0f * s);
        blur(quarter, 2.5f * s);
        benchmark::DoNotOptimize(quarter.data);
    }
}

void BM_OpenCvBlurUnsharpOfSnow(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    BothSidesThreads threads(state, (int) state.range(2));
    const int r = (int) std::lround(1.75f * 80.0f * renderScale(frame));
    cv::Mat blurred, out;
    for (auto _ : state)
    {
        cv::blur(frame.bgr, blurred, cv::Size(2 * r + 1, 2 * r + 1));
        cv::addWeighted(frame.bgr, 1.5, blurred, -0.5, 0.0, out);
        benchmark::DoNotOptimize(out.data);
    }
}
}

BENCHMARK(BM_SoftGlow)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Snow)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Vintage)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Faded)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvGaussianBlursOfSoftFocus)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvBlurUnsharpOfSnow)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
