/*
 * Times five style renders and one tile layout next to comparable OpenCV operations. Each
 * benchmark fetches its frame by the width and height arguments and prepares styles, maps,
 * matrices or masks before its timed loop, so that the cost of setting up stays out of the OpenCV
 * figures. The styles all get their values from fixSettings, and the registrations at the end run
 * every entry at both sizes through oneThread.
 */
#include "core/SxImageRgbaBytes.h"
#include "effects/cubist/Blokkert.h"
#include "effects/cubist/Blokkia_Plane.h"
#include "effects/cubist/OkkiaShapes.h"
#include "effects/cubist/Okkerlapping.h"
#include "effects/cubist/PhotoGrid.h"
#include "layers/LayerRenderContext.h"

#include "BenchStyleSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

// The five cubist renders at the preview size (1425 x 950, nearest sampling)
// and the full size (4000 x 3000, bilinear), beside the nearest OpenCV blocks
// on the same pixels: a remap with per-tile maps (each tile's photo turned and
// shifted), the plane's perspective warp, and the shadow's two box blurs; and
// the packed-shapes layout alone. The renders start no threads, so every
// entry runs with one thread (cv::setNumThreads(1)). Arguments: width,
// height, thread count.
namespace
{
using namespace benchstyle;

// The same fixed values for every style and run, the seed included, so that times can be compared.
// It is a template because it needs only fields of these names, not a common base class.
template <typename Style>
void fixSettings(Style& style, int tileStyle)
{
    style.seed = 300;
    style.tileStyle = tileStyle;
    style.tileSize = 0.4f;
    style.gutterSize = 0.3f;
    style.imageShift = 0.3f;
    style.imageVariation = 0.4f;
    style.gradientStrength = 0.4f;
    style.sepiaStrength = 0.4f;
    style.backgroundFileName = "1_Cream";
    style.paperStyle = 0;
}

template <typename Style>
void renderStyle(benchmark::State& state, int tileStyle)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    Style style;
    fixSettings(style, tileStyle);
    renderRepeatedly(state, style, frame);
}

void BM_BlokkiaPlaneRender(benchmark::State& state)
{
    renderStyle<Blokkia_Plane>(state, 0);
}

void BM_BlokkertRender(benchmark::State& state)
{
    renderStyle<Blokkert>(state, 0);
}

void BM_OkkerlappingRender(benchmark::State& state)
{
    renderStyle<Okkerlapping>(state, 0);
}

void BM_OkkiaShapesRender(benchmark::State& state)
{
    renderStyle<OkkiaShapes>(state, 0);
}

void BM_PhotoGridRender(benchmark::State& state)
{
    renderStyle<PhotoGrid>(state, 0);
}

void BM_OkkiaShapesLayout(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    OkkiaShapes style;
    fixSettings(style, 0);
    for (auto _ : state)
    {
        // Only the layout is timed, without drawing. DoNotOptimize keeps the compiler from
        // dropping the tiles as an unused result.
        style.generateTiles(*frame.argb);
        benchmark::DoNotOptimize(style.tiles.data());
    }
}

// A remap of the photo with one turned, shifted piece per tile of the plane's layout.
void BM_OpenCvRemapPerTile(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    const int w = frame.bgr.cols, h = frame.bgr.rows;
    Blokkia_Plane style;
    fixSettings(style, 0);
    style.generateTiles(*frame.argb);
    // Starting at -1 points every pixel that no tile covers outside the photo, where remap fills
    // in its constant border colour.
    cv::Mat mapX(h, w, CV_32F, cv::Scalar(-1)), mapY(h, w, CV_32F, cv::Scalar(-1));
    for (const auto& tile : style.tiles)
    {
        const auto b = transformBounds(tile);
        const float c = std::cos(tile.angleShift), s = std::sin(tile.angleShift);
        // The bounds are used as left, top, right and bottom and are cut to the image, since
        // at<float> does not check its indices in release builds. At a width of 1425 a right edge
        // of 1500 stops at column 1424. Where bounds overlap, the later tile overwrites the
        // earlier one.
        for (int y = std::max(0, (int) b[1]); y <= std::min(h - 1, (int) b[3]); ++y)
            for (int x = std::max(0, (int) b[0]); x <= std::min(w - 1, (int) b[2]); ++x)
            {
                const float dx = (float) x + tile.imageShiftX - tile.center.x;
                const float dy = (float) y + tile.imageShiftY - tile.center.y;
                // Turns the shifted offset about the tile's centre to find the source pixel. With
                // an angle of 0 the source is just the pixel plus the shift; with a quarter turn
                // an offset of (10, 0) reads from 10 pixels above the centre.
                mapX.at<float>(y, x) = tile.center.x + dx * c + dy * s;
                mapY.at<float>(y, x) = tile.center.y - dx * s + dy * c;
            }
    }
    // Bilinear at the full width and nearest otherwise, to match the sampling of the renders it is
    // compared with.
    const int interpolation = w == benchphoto::kWidth ? cv::INTER_LINEAR : cv::INTER_NEAREST;
    cv::Mat out;
    for (auto _ : state)
        cv::remap(frame.bgr, out, mapX, mapY, interpolation);
}

void BM_OpenCvPlaneWarp(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    const float w = (float) frame.bgr.cols, h = (float) frame.bgr.rows;
    // Both lists must name the corners in the same order: top left, bottom left, top right, bottom
    // right. The bottom edge stays, while the top shrinks to its middle 60 percent, from 285 to
    // 1140 at a width of 1425.
    const cv::Point2f from[4] = { { 0, 0 }, { 0, h }, { w, 0 }, { w, h } };
    const cv::Point2f to[4] = { { 0.2f * w, 0 }, { 0, h }, { 0.8f * w, 0 }, { w, h } };
    const cv::Mat m = cv::getPerspectiveTransform(from, to);
    const int interpolation = frame.bgr.cols == benchphoto::kWidth ? cv::INTER_LINEAR : cv::INTER_NEAREST;
    cv::Mat out;
    for (auto _ : state)
        cv::warpPerspective(frame.bgr, out, m, frame.bgr.size(), interpolation);
}

void BM_OpenCvShadowBlurs(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    const float scale = scaleOf(frame.bgr.cols);
    // The margin around the frame gives the blurs room to spread. At a scale of 1 it is 32 pixels
    // on each side, while the two blurs together reach 20.
    const int q = (int) (20.0f * scale + 12.5f * scale);
    cv::Mat mask(frame.bgr.rows + 2 * q, frame.bgr.cols + 2 * q, CV_8U, cv::Scalar(0));
    cv::rectangle(mask, cv::Rect(q + 50, q + 50, frame.bgr.cols - 100, frame.bgr.rows - 100), cv::Scalar(255), -1);
    // Always odd, so the box is centred on its pixel: 21 at a scale of 1, 41 at 2.
    const int k = 2 * (int) (10.0f * scale) + 1;
    cv::Mat scratch, back;
    for (auto _ : state)
    {
        cv::blur(mask, scratch, { k, k });
        // Blurs the first result again; two equal box blurs weigh like a tent, which gives a
        // softer edge than a single box.
        cv::blur(scratch, back, { k, k });
    }
}

void oneThread(benchmark::internal::Benchmark* b)
{
    // Each pair becomes one run, with the thread count as third argument, so the names read like
    // BM_BlokkertRender/1425/950/1.
    for (const auto& [w, h] : { std::pair { 1425, 950 }, std::pair { 4000, 3000 } })
        b->Args({ w, h, 1 });
}
}

// UseRealTime bases the iteration count and the rates on wall-clock time instead of CPU time.
BENCHMARK(BM_BlokkiaPlaneRender)->Apply(oneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlokkertRender)->Apply(oneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OkkerlappingRender)->Apply(oneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OkkiaShapesRender)->Apply(oneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhotoGridRender)->Apply(oneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OkkiaShapesLayout)->Apply(oneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvRemapPerTile)->Apply(oneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvPlaneWarp)->Apply(oneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvShadowBlurs)->Apply(oneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
