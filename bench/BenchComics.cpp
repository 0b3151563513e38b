/*
 * Times three comic styles and the halftone and palette steps, with OpenCV routines as yardsticks
 * for those two steps. The benchmarks read width and height from the state, fetch a shared
 * photograph with frameOf, and hold an OpenCvThreads object until the function returns, so its
 * thread setting spans the timed loop. The three style renders go through renderStyle, which
 * applies fixSettings and leaves the loop to renderRepeatedly. The item move runs its own loop,
 * because it needs one full render first and then a new dirty rectangle for each step.
 */
#include "core/SxImageRgbaBytes.h"
#include "effects/comics/Comic.h"
#include "effects/comics/Halftone.h"
#include "effects/comics/PopComics.h"
#include "imaging/Halftone.h"
#include "imaging/PaletteMapping.h"
#include "imaging/Palette.h"
#include "layers/LayerRenderContext.h"
#include "tools/SxFunItem.h"

#include <memory>

#include "BenchStyleSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <vector>

// The comics renders at the preview size (1425 x 950) and the full size
// (4000 x 3000) beside OpenCV's stylization of the same pixels; the dot screen
// beside a supersampled threshold shrunk back with resize; the palette
// mapping beside a k-means of as many colours; and one placed item's move
// redrawn from the cached comic. Arguments: width, height, OpenCV thread
// count (both sides run under it).
namespace
{
using namespace benchstyle;

// One set of values for the three styles keeps their timings comparable. As a template it needs no
// common base class, but a style passed here must have all of these fields.
template <typename Style>
void fixSettings(Style& style)
{
    style.textureFileName = "03";
    style.numColors = 0.5f;
    style.outlineSize = 0.5f;
    style.blackThreshold = 0.4f;
    style.contrast = 0.3f;
    style.dotStyle = 0;
    style.dotSize = 2;
    style.borderInset = 0.25f;
    style.borderWidth = 0.25f;
    style.borderRadius = 0.1f;
    style.textureTintStrength = 0.5f;
}

template <typename Style>
void renderStyle(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    Style style;
    fixSettings(style);
    renderRepeatedly(state, style, frame);
}

void BM_ComicRender(benchmark::State& state)
{
    renderStyle<Comic>(state);
}

void BM_HalftoneRender(benchmark::State& state)
{
    renderStyle<Halftone>(state);
}

void BM_PopComicsRender(benchmark::State& state)
{
    renderStyle<PopComics>(state);
}

void BM_ComicDotScreen(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    SxImageRgbaBytes out(w, h);
    // The cell grows with the longer side, 8 pixels per 1600, rounded to a whole pixel: 1425 gives
    // 7.125 and so 7, 4000 gives 20.
    const float cell = (float) std::round((double) std::max(w, h) / 1600.0 * 8.0);
    for (auto _ : state)
        halftoneScreen(*frame.argb, out, 2, 0, 0, 15, cell);
}

void BM_OpenCvSupersampledThreshold(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    cv::Mat big, screened, out;
    for (auto _ : state)
    {
        // Doubling both sides gives four samples per output pixel. After the threshold each
        // channel is 0 or 255, and INTER_AREA averages the 2 x 2 blocks back, so an edge pixel
        // with two of four samples lit comes out near 128 instead of jagged.
        cv::resize(frame.bgr, big, cv::Size(2 * w, 2 * h), 0, 0, cv::INTER_LINEAR);
        cv::threshold(big, screened, 128, 255, cv::THRESH_BINARY);
        cv::resize(screened, out, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    }
}

void BM_ComicPaletteMapping(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    SxImageRgbaBytes out(w, h);
    for (auto _ : state)
    {
        // Starting from the photograph again gives each pass the same input, whatever the mapping
        // left in out. This copy is inside the measured time.
        out.copyPixelsFrom(*frame.argb);
        std::vector<uint32_t> palette;
        extractPalette(palette, out, 25, false, 3);
        mapToNearestPaletteColor(out, palette, true);
    }
}

void BM_OpenCvKmeansColours(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    cv::Mat samples;
    // cv::kmeans wants one float row per sample, so the picture becomes w * h rows of three
    // columns, 1,353,750 rows at 1425 x 950. The conversion stays outside the timed loop.
    frame.bgr.reshape(1, w * h).convertTo(samples, CV_32F);
    cv::Mat labels, centres;
    // Only COUNT is set, so the run ends after 3 iterations and the 1.0 epsilon has no effect.
    for (auto _ : state)
        cv::kmeans(samples, 25, labels, cv::TermCriteria(cv::TermCriteria::COUNT, 3, 1.0), 1, cv::KMEANS_PP_CENTERS,
                   centres);
}

void BM_ComicItemMove(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    const Frame& frame = frameOf(w, h);
    OpenCvThreads threads(state);
    Comic style;
    fixSettings(style);
    auto placed = std::make_unique<SxFunItem>();
    // The unique_ptr is moved into funItems below, so this raw pointer is what the loop uses to
    // shift the item. It stays usable while style holds the item.
    SxFunItem* item = placed.get();
    item->image.own(new SxImageRgbaBytes(400, 400));
    item->center = SxStrokePoint(0.5f * (float) w, 0.5f * (float) h);
    // Both factors come from the width, which keeps the square 400 x 400 image square: 285 by 285
    // at width 1425.
    item->scale = SxStrokePoint(0.2f * (float) w, 0.2f * (float) w);
    item->updateCorners();
    style.funItems.add(std::move(placed));
    LayerRenderContext context;
    context.scale = scaleOf(w);
    context.inputImage = frame.argb.get();
    context.sourceImage = frame.argb.get();
    // The full render happens once, before timing. The loop does not call setNeedsRender again, so
    // its calls differ only by the item's position and the dirty rectangle.
    style.setNeedsRender(true);
    style.getRenderedImage(&context);
    float step = 1.0f;
    for (auto _ : state)
    {
        const auto before = transformBounds(*item);
        item->center.x += step;
        // Flipping the sign moves the item one pixel right and then back, so it never drifts
        // however many iterations run: 712.5, 713.5, 712.5 at width 1425.
        step = -step;
        item->updateCorners();
        const auto after = transformBounds(*item);
        // The rectangle must cover both the place the item left and the place it reached, or the
        // old position would not be redrawn. Bounds from 570 to 855 that become 571 to 856 give
        // 570 to 856.
        context.dirtyRect[0] = std::min(before[0], after[0]);
        context.dirtyRect[1] = std::min(before[1], after[1]);
        context.dirtyRect[2] = std::max(before[2], after[2]);
        context.dirtyRect[3] = std::max(before[3], after[3]);
        benchmark::DoNotOptimize(style.getRenderedImage(&context));
    }
}
}

// UseRealTime makes wall-clock time the measure, since the processor time of the calling thread
// would miss work done on other threads.
BENCHMARK(BM_ComicRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HalftoneRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PopComicsRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComicDotScreen)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvSupersampledThreshold)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComicPaletteMapping)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvKmeansColours)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComicItemMove)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
