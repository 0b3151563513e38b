// Palette extraction, nearest-palette mapping and halftone screens beside
// their nearest OpenCV counterparts, on a 4000 x 3000 photo.

#include "BenchToolkitSupport.h"

#include "imaging/Halftone.h"
#include "imaging/Palette.h"
#include "imaging/PaletteMapping.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_ExtractPalette12MP(benchmark::State& state)
{
    const cv::Mat bgr = benchphoto::loadBgr();
    SxImageRgbaBytes image(bgr.cols, bgr.rows);
    benchphoto::toArgb(bgr, image);
    std::vector<uint32_t> colours;
    for (auto _ : state)
    {
        extractPalette(colours, image, (int) state.range(0), false, 3);
        benchmark::DoNotOptimize(colours.data());
    }
    state.SetLabel(std::to_string(state.range(0)) + " colours");
}
BENCHMARK(BM_ExtractPalette12MP)->Arg(8)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

// k-means on the same 250 x 250 nearest-neighbour sample that extractPalette uses.
void BM_OpenCvKMeansSample(benchmark::State& state)
{
    const cv::Mat bgr = benchphoto::loadBgr();
    cv::Mat sample;
    cv::resize(bgr, sample, cv::Size(250, 250), 0, 0, cv::INTER_NEAREST);
    cv::Mat points;
    sample.reshape(1, 250 * 250).convertTo(points, CV_32F);
    cv::Mat labels, centres;
    for (auto _ : state)
    {
        cv::setRNGSeed(1);
        cv::kmeans(points, (int) state.range(0), labels,
                   cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.5), 1, cv::KMEANS_PP_CENTERS,
                   centres);
        benchmark::DoNotOptimize(centres.data);
    }
    state.SetLabel(std::to_string(state.range(0)) + " colours");
}
BENCHMARK(BM_OpenCvKMeansSample)->Arg(8)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

std::vector<uint32_t> sixteenColours()
{
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 16; ++i)
        palette.push_back(SxImageRgbaBytes::packPixel(255, (i * 53) & 255u, (i * 97 + 40) & 255u, (i * 29 + 200) & 255u));
    return palette;
}

template <typename Map>
void runNearestMapping(benchmark::State& state, Map map)
{
    const cv::Mat bgr = benchphoto::loadBgr();
    SxImageRgbaBytes original(bgr.cols, bgr.rows), image(bgr.cols, bgr.rows);
    benchphoto::toArgb(bgr, original);
    std::vector<uint32_t> palette = sixteenColours();
    for (auto _ : state)
    {
        state.PauseTiming();
        image.copyPixelsFrom(original);
        state.ResumeTiming();
        map(image, palette);
        benchmark::ClobberMemory();
    }
}

void BM_NearestPaletteThreaded(benchmark::State& state)
{
    runNearestMapping(state, [](SxImageRgbaBytes& image, std::vector<uint32_t>& palette) {
        replaceColorsThreaded(image, palette, true);
    });
}
BENCHMARK(BM_NearestPaletteThreaded)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NearestPaletteSingle(benchmark::State& state)
{
    runNearestMapping(state, [](SxImageRgbaBytes& image, std::vector<uint32_t>& palette) {
        mapToNearestPaletteColor(image, palette, true);
    });
}
BENCHMARK(BM_NearestPaletteSingle)->Unit(benchmark::kMillisecond);

void BM_HalftoneScreen(benchmark::State& state)
{
    const cv::Mat bgr = benchphoto::loadBgr();
    SxImageRgbaBytes source(bgr.cols, bgr.rows), destination(bgr.cols, bgr.rows);
    benchphoto::toArgb(bgr, source);
    for (auto _ : state)
    {
        halftoneScreen(source, destination, 2, (int) state.range(0), 0, 15, 8.0f);
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == 0 ? "one angle" : "three angles");
}
BENCHMARK(BM_HalftoneScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}
