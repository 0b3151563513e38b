#include "core/ResourceArchive.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/grunge/Grunge.h"
#include "effects/grunge/PopArtGrunge.h"
#include "layers/LayerRenderContext.h"

#include "BenchStyleSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// The Grunge and Pop Grunge renders at the preview size (1425 x 950, scale
// 1425 / 4000) and the full size (4000 x 3000, scale 1), each beside OpenCV
// peers of its heavy steps on the same pixels: detail enhancement for the
// local contrast, a box blur of the 140 x scale radius, a median on four
// channels, and four texture decodes stretched to the picture. Arguments:
// width, height, OpenCV thread count (both sides run under it).
namespace
{
using namespace benchstyle;

// A fixed setting of a style: the random draws of its constructor, then the
// strengths that make every step run.
void fixSettings(Grunge& style)
{
    style.enhance = 0.5f;
    style.imageFadeOut = 0.4f;
    style.strength = 0.6f;
    style.grunge2Strength = 0.5f;
    style.borderStrength = 1.0f;
    style.grungeFileName = "Overlay_06";
    style.grunge2FileName = "Overlay_63";
    style.borderFileName = "Border_01";
}

template <typename Style>
void renderStyle(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    Style style;
    fixSettings(style);
    if constexpr (std::is_same_v<Style, PopArtGrunge>)
    {
        style.posterizeColors = 0.5f;
        style.colorDetail = 0.5f;
    }
    renderRepeatedly(state, style, frame);
}

void BM_GrungeRender(benchmark::State& state)
{
    renderStyle<Grunge>(state);
}

void BM_PopArtGrungeRender(benchmark::State& state)
{
    renderStyle<PopArtGrunge>(state);
}

void BM_OpenCvDetailEnhance(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    cv::Mat out;
    for (auto _ : state)
        cv::detailEnhance(frame.bgr, out);
}

void BM_OpenCvBlurLocalContrastBox(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    const cv::Mat argb(h, w, CV_8UC4, frame.argb->data);
    const int r = (int) (140.0f * scaleOf(w) + 0.5f);
    cv::Mat out;
    for (auto _ : state)
        cv::blur(argb, out, cv::Size(2 * r + 1, 2 * r + 1), cv::Point(-1, -1), cv::BORDER_REPLICATE);
}

void BM_OpenCvMedianBlurColours(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    const cv::Mat argb(h, w, CV_8UC4, frame.argb->data);
    // The pop render's median at colour detail 0.5.
    const int radius = std::max(1, (int) (scaleOf(w) * 3.5f));
    cv::Mat out;
    for (auto _ : state)
        cv::medianBlur(argb, out, 2 * radius + 1);
}

void BM_OpenCvTextureDecodes(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    frameOf(w, h);
    OpenCvThreads threads(state);
    const std::pair<const char*, const char*> entries[] = { { "Grimewell_Overlays", "Overlay_06" },
                                                            { "Grimewell_Overlays", "Overlay_63" },
                                                            { "Grimewell_Borders", "Border_01" },
                                                            { "Grimewell_Backgrounds", "Aged-Paper00" } };
    std::vector<std::vector<uint8_t>> files;
    for (const auto& [group, name] : entries)
    {
        uint8_t* bytes = nullptr;
        int size = 0;
        readResourceBytes(group, name, bytes, size);
        files.emplace_back(bytes, bytes + size);
        delete[] bytes;
    }
    cv::Mat decoded, stretched;
    for (auto _ : state)
        for (const auto& file : files)
        {
            decoded = cv::imdecode(file, cv::IMREAD_COLOR);
            cv::resize(decoded, stretched, cv::Size(w, h), 0, 0, cv::INTER_LINEAR);
        }
}

}

BENCHMARK(BM_GrungeRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PopArtGrungeRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvDetailEnhance)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvBlurLocalContrastBox)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvMedianBlurColours)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvTextureDecodes)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
