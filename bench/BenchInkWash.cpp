/*
 * Times whole watercolour renders and two of their stages, the brush marks and the ink mask, next
 * to OpenCV work of a similar kind. The whole renders and the OpenCV filters take their picture
 * from frameOf(), while both mark benchmarks build the same Marks and both ink benchmarks take the
 * same grey picture from workingGrey(). Input is prepared before the timed loop, and anything a
 * pass would alter is reset inside it. An OpenCvThreads object made from the state is held for the
 * length of each benchmark.
 */
#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "effects/inkwash/AbstractWaterColor.h"
#include "effects/inkwash/StylizedWatercolor.h"
#include "imaging/Edges.h"
#include "imaging/RandomNumbers.h"
#include "layers/sprites/Sprite.h"
#include "layers/sprites/SpriteRendererMultiplyBrush.h"
#include "layers/sprites/SpriteSheet.h"
#include "layers/sprites/SpriteSheetList.h"

#include "BenchStyleSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <cmath>
#include <memory>

// The ink-wash renders at the preview size (1425 x 950) and the full size
// (4000 x 3000) beside OpenCV's stylization and edge-preserving filter
// (--benchmark_filter='Wash|CvWash'); "Cached" keeps the ink mask (a paint
// change), "Fresh" rebuilds it (an ink change). The brush marks on the
// software OpenGL beside the same quads composited on the processor with
// cv::warpAffine (--benchmark_filter=Marks), and the ink mask beside a median
// filter and Sobel edges at the same working size (--benchmark_filter=Ink).
//
// Thread counts: the third argument is OpenCV's thread count
// (cv::setNumThreads) and the row engine's (RowBands::setThreadCount) for
// both sides; the GL drawing runs on the driver's own threads either way.
namespace
{
using namespace benchstyle;

// Replaces the settings the constructor left with fixed ones, so runs are comparable. The
// reference also accepts AbstractWaterColor, which lets both styles run with the same values.
void setUpWash(StylizedWatercolor& style)
{
    style.mInsideColor = 1;
    style.mEdge = 0.4f;
    style.mWetEdge = 0.2f;
    style.paintFill = 0.4f;
    style.paintSize = 0.4f;
    style.mVariation = 0.45f;
    style.mStrength = 0.85f;
    style.mOutline = 0.4f;
    style.mOutlineDetail = 0.5f;
    style.mOutlineThreshold = 0.4f;
    style.hueShift = 0.0f;
    style.edgeFileName = "Pictora-01";
    style.borderFileName = "0a-none";
    style.edgeCanvasTexture = 0.2f;
}

// Renders once before the loop, so first-use work stays out of the figures, then times one forced
// render per pass. With freshInk the source is declared changed before each pass; otherwise only
// the paint strength moves.
template <typename Style>
void renderWash(benchmark::State& state, bool freshInk)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    Style style;
    setUpWash(style);
    SxImageRgbaBytes& image = *frame.argb;
    LayerRenderContext context;
    // The scale is the long side over 1024: about 1.39 for 1425 pixels and 3.91 for 4000.
    context.scale = (float) std::max(image.width, image.height) / 1024.0f;
    context.inputImage = &image;
    context.sourceImage = &image;
    context.fullResolution = image.width == benchphoto::kWidth;
    style.getRenderedImage(&context);
    for (auto _ : state)
    {
        // The notice itself is given with the clock stopped; the rebuilding it causes falls inside
        // the timed render. In the other branch the strength alternates 0.85, 0.8, 0.85, so each
        // pass has a paint setting that differs from the one before.
        if (freshInk)
        {
            state.PauseTiming();
            style.sourceImageChanged();
            state.ResumeTiming();
        }
        else
            style.mStrength = style.mStrength == 0.85f ? 0.8f : 0.85f;
        style.setNeedsRender(true);
        benchmark::DoNotOptimize(style.getRenderedImage(&context));
    }
}

void BM_StylizedWashCached(benchmark::State& state) { renderWash<StylizedWatercolor>(state, false); }
void BM_StylizedWashFresh(benchmark::State& state) { renderWash<StylizedWatercolor>(state, true); }
void BM_AbstractWashCached(benchmark::State& state) { renderWash<AbstractWaterColor>(state, false); }
void BM_AbstractWashFresh(benchmark::State& state) { renderWash<AbstractWaterColor>(state, true); }

void BM_CvWashStylization(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    cv::Mat out;
    // The output matrix is allocated in the first pass and reused afterwards, since its size and
    // type stay the same.
    for (auto _ : state)
        cv::stylization(frame.bgr, out, 60.0f, 0.45f);
}

void BM_CvWashEdgePreserving(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    cv::Mat out;
    // RECURS_FILTER selects the recursive variant of the filter; 60 is its spatial extent and 0.4
    // its tolerance for colour differences.
    for (auto _ : state)
        cv::edgePreservingFilter(frame.bgr, out, cv::RECURS_FILTER, 60.0f, 0.4f);
}

// The atlas and the marks of one preview or full-size layout.
struct Marks
{
    std::unique_ptr<SpriteSheet> sheet = std::make_unique<SpriteSheet>();
    // Owned here and deleted in the destructor. The unique_ptr beside it rules out copying a
    // Marks, so no sprite can be deleted twice that way.
    std::vector<Sprite*> sprites;
    cv::Mat atlasBgra;
    Marks(int w, int h)
    {
        // The final 0 keeps a value already set in the environment, so another archive can be
        // chosen from outside.
        setenv("VARN_RESOURCE_ARCHIVE", VARN_BENCH_RESOURCE_ARCHIVE, 0);
        SxImageRgbaBytes* atlas = loadResourceRgbaImage("Sumiko_Brush_Atlas", "Sumiko_Brush_Atlas");
        // Without the atlas the sprite list stays empty, and the "marks" counter then reports 0.
        if (atlas == nullptr)
            return;
        atlasBgra.create(atlas->height, atlas->width, CV_8UC4);
        for (int y = 0; y < atlas->height; ++y)
            for (int x = 0; x < atlas->width; ++x)
            {
                const uint8_t* p = atlas->rowPointer(y) + 4 * x;
                // The atlas stores alpha, red, green, blue, and reversing the four bytes gives
                // OpenCV's order: 255, 200, 100, 50 becomes 50, 100, 200, 255.
                atlasBgra.at<cv::Vec4b>(y, x) = cv::Vec4b(p[3], p[2], p[1], p[0]);
            }
        juce::MemoryBlock block;
        loadResourceText("Sumiko_Brush_Atlas", "Sumiko_Color_Brush_Atlas", block);
        sheet->loadSpriteSheetDescription(atlas, juce::String::fromUTF8((const char*) block.getData(), (int) block.getSize()), 1.0f);
        // Seeded right before the layout, so that both mark benchmarks work on the same marks.
        seedToolkitRandom(450);
        sprites = layOutInkWashMarks(*sheet, w, h, (float) std::max(w, h) / 1024.0f, 0.4f, 0.4f, 0.45f);
    }
    ~Marks()
    {
        for (Sprite* s : sprites)
            delete s;
    }
};

void BM_MarksOnGL(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    OpenCvThreads threads(state);
    Marks marks(w, h);
    SxImageRgbaBytes canvas(w, h);
    SpriteSheetList list;
    // The list holds a plain pointer, so marks has to outlive both the list and the renderer.
    list.push_back(marks.sheet.get());
    for (auto _ : state)
    {
        // Multiplying starts from white; without this the marks of one pass would darken the next.
        // The fill and the renderer's construction are part of the measured time.
        canvas.fill(0xFFFFFFFFu);
        SpriteRendererMultiplyBrush renderer(list);
        renderer.render(canvas, marks.sprites, true, &canvas, true, true, false);
    }
    state.counters["marks"] = (double) marks.sprites.size();
}

// The same quads on the processor: each mark's atlas rectangle warped
// (scale, rotation about its centre) into its bounding box and multiplied
// into the canvas as the multiply brush blends.
void BM_MarksWarpAffine(benchmark::State& state)
{
    const int w = (int) state.range(0), h = (int) state.range(1);
    OpenCvThreads threads(state);
    Marks marks(w, h);
    cv::Mat canvas(h, w, CV_32FC3);
    for (auto _ : state)
    {
        canvas.setTo(cv::Scalar(1, 1, 1));
        for (const Sprite* s : marks.sprites)
        {
            const SpriteEntry& e = marks.sheet->entries[(size_t) s->spriteIndex];
            // The entry's right and bottom are inclusive, hence the + 1: left 10 and right 19 make
            // 10 pixels.
            const cv::Rect from((int) e.left, (int) e.top, (int) (e.right - e.left + 1), (int) (e.bottom - e.top + 1));
            const float cx = s->positionX + s->width / 2.0f, cy = s->positionY + s->height / 2.0f;
            // Half the diagonal bounds the quad at every angle: a 30 x 40 mark gives 25 and a box
            // of 51 x 51 before clipping to the canvas.
            const float half = 0.5f * std::sqrt(s->width * s->width + s->height * s->height);
            const cv::Rect box = cv::Rect((int) (cx - half), (int) (cy - half), (int) (2 * half) + 1, (int) (2 * half) + 1)
                                 & cv::Rect(0, 0, w, h);
            if (box.empty())
                continue;
            const double sx = s->width / from.width, sy = s->height / from.height;
            const double c = std::cos(s->rotation), sn = std::sin(s->rotation);
            // Atlas pixel (u, v) of the rectangle to canvas pixel, relative to box.
            cv::Matx23d m(c * sx, -sn * sy, 0, sn * sx, c * sy, 0);
            const double ux = from.width / 2.0, uy = from.height / 2.0;
            // Moves the rectangle's centre onto the mark's centre, measured from the clipped box
            // so that marks cut by the border stay in place. A 100 x 100 rectangle drawn unrotated
            // at 50 x 50 around x = 200 has box.x = 164 and a shift of 200 - 164 - 25 = 11.
            m(0, 2) = cx - box.x - (m(0, 0) * ux + m(0, 1) * uy);
            m(1, 2) = cy - box.y - (m(1, 0) * ux + m(1, 1) * uy);
            cv::Mat patch;
            // Pixels outside the rectangle become 0 in all four channels, which the blend below
            // leaves unchanged on the canvas.
            cv::warpAffine(marks.atlasBgra(from), patch, m, box.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
            cv::Mat f;
            patch.convertTo(f, CV_32FC4, 1.0 / 255.0);
            std::vector<cv::Mat> ch;
            cv::split(f, ch);
            cv::Mat colour, alpha3;
            cv::merge(std::vector<cv::Mat> { ch[0], ch[1], ch[2] }, colour);
            cv::merge(std::vector<cv::Mat> { ch[3], ch[3], ch[3] }, alpha3);
            // A view into the canvas. The blend result has the same size and type, so assigning to
            // it writes the canvas pixels themselves.
            cv::Mat target = canvas(box);
            cv::Mat keep = cv::Scalar(1, 1, 1) - alpha3;
            // Each channel is multiplied by colour + 1 - alpha: colour 0.25 with alpha 0.5 turns
            // 0.8 into 0.2 + 0.4 = 0.6.
            target = colour.mul(target) + target.mul(keep);
        }
    }
    state.counters["marks"] = (double) marks.sprites.size();
}

// The ink outlines at the working size of a render (about 3000 pixels on the
// long side), beside a median filter and Sobel edges at that size.
cv::Mat workingGrey(int w, int h)
{
    const Frame& frame = frameOf(w, h);
    cv::Mat grey;
    cv::cvtColor(frame.bgr, grey, cv::COLOR_BGR2GRAY);
    // c is the height that a width of 3000 would give, less one. For 4000 x 3000 it is 2249, so o
    // = 2999, f = 0.75 and the result is 3000 x 2250; 1425 x 950 is enlarged to about 3000 x 2000.
    // A tall picture with c of 3000 or more is fitted by its height instead.
    const int c = (h - 1) * 2999 / (w - 1);
    const int o = c < 3000 ? 2999 : (w - 1) * 2999 / (h - 1);
    const double f = (double) (o + 1) / w;
    cv::resize(grey, grey, cv::Size((int) (w * f), (int) (h * f)), 0, 0, cv::INTER_LINEAR);
    return grey;
}

void BM_InkOutlineMask(benchmark::State& state)
{
    OpenCvThreads threads(state);
    const cv::Mat grey = workingGrey((int) state.range(0), (int) state.range(1));
    SxImageAlphaByte source(grey.cols, grey.rows), destination(grey.cols, grey.rows), work(grey.cols, grey.rows);
    for (int y = 0; y < grey.rows; ++y)
        std::memcpy(source.rowPointer(y), grey.ptr(y), (size_t) grey.cols);
    for (auto _ : state)
    {
        // Both buffers are refilled from the untouched source before each call, so every pass
        // starts alike; the two copies are included in the time.
        std::memcpy(work.data, source.data, source.byteCount());
        std::memcpy(destination.data, source.data, source.byteCount());
        buildOutlineMask(work, destination, true, 0.4f, 0.56f, 0.0f, 1.0f);
    }
}

void BM_CvInkMedianSobel(benchmark::State& state)
{
    OpenCvThreads threads(state);
    const cv::Mat grey = workingGrey((int) state.range(0), (int) state.range(1));
    // Median of radius (detail x 9 + 3) at s = 1, as the outline mask's.
    const int radius = (int) (0.56f * 9.0f + 3.0f);
    cv::Mat median, gx, gy, edges;
    for (auto _ : state)
    {
        cv::medianBlur(grey, median, 2 * radius + 1);
        // Signed 16-bit output is needed because a 3 x 3 Sobel on bytes ranges from -1020 to 1020;
        // the absolute values are then clipped to 255 and averaged.
        cv::Sobel(median, gx, CV_16S, 1, 0);
        cv::Sobel(median, gy, CV_16S, 0, 1);
        cv::convertScaleAbs(gx, gx);
        cv::convertScaleAbs(gy, gy);
        cv::addWeighted(gx, 0.5, gy, 0.5, 0, edges);
    }
}
}

// sizesAndThreads supplies width, height and thread count. Wall-clock time also covers work done
// on other threads.
BENCHMARK(BM_StylizedWashCached)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StylizedWashFresh)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbstractWashCached)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbstractWashFresh)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvWashStylization)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvWashEdgePreserving)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MarksOnGL)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MarksWarpAffine)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InkOutlineMask)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvInkMedianSobel)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
