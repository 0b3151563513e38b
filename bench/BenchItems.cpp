// Placed items and the selective mask: the render after a stroke beside
// cv::grabCut on the same half-size input and labels, the edge and detail maps
// beside the bare OpenCV calls on a ready blue-green-red matrix (fresh outputs
// each call on both sides), filling outline curves beside cv::fillPoly on
// the same flattened polygons, and a speech bubble's text render beside a bare
// drawFittedText. Every pair runs on one thread on both sides
// (cv::setNumThreads(1); the toolkit's own loops are single-threaded).

#include "BenchToolkitSupport.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/MaskTracing.h"
#include "imaging/SxBrush.h"
#include "tools/SelectiveMaskMaps.h"
#include "tools/SelectiveMaskWizard.h"
#include "tools/SxBubbleItem.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// A keep stroke across the subject and a remove stroke along the border, as a
// user paints them, with the selection's outline before the stroke (a disc).
struct StrokeScene
{
    SxImageRgbaBytes photo;
    // Holds 255 where the user keeps, 128 where the user removes and 0 where no stroke passed.
    SxImageAlphaByte marks;
    std::vector<SxBezierCurve> curves;

    StrokeScene(int w, int h) : photo(w, h), marks(w, h)
    {
        benchphoto::toArgb(benchphoto::loadBgr(w, h), photo);
        // The brush grows with the picture: size 100 for 4000 pixels and about 35.6 for 1425.
        const float size = (float) std::max(w, h) / 40.0f;
        SxBrush hard(size, 0.05f, 1.0f);
        // 201 stamps per stroke leave no gaps: at 1425 x 950 the keep stroke advances about 2.9
        // pixels a step and the longest, along the bottom, about 6.4.
        for (int i = 0; i <= 200; ++i)
        {
            const float t = (float) i / 200.0f;
            stampMaskValue(&marks, SxStrokePoint(w * (0.3f + 0.4f * t), h * (0.45f + 0.1f * t)), 255, &hard);
            stampMaskValue(&marks, SxStrokePoint(w * 0.04f, h * (0.05f + 0.9f * t)), 128, &hard);
            stampMaskValue(&marks, SxStrokePoint(w * (0.05f + 0.9f * t), h * 0.95f), 128, &hard);
        }
        SxImageAlphaByte disc(w, h);
        // The matrix borrows the mask's memory, so the circle lands in disc itself. No row stride
        // is given, which relies on rows of exactly w bytes.
        cv::Mat view(h, w, CV_8UC1, disc.data);
        cv::circle(view, { w / 2, h / 2 }, h / 3, cv::Scalar(255), cv::FILLED);
        traceMaskToCurves(curves, disc, 0, 0, 25, 256, 0.4f);
    }

    // The half-size input of the graph cut: the photograph (blue, green, red)
    // and the labels the render gives it.
    void halfSizeInput(cv::Mat& image, cv::Mat& labels) const
    {
        // Integer halves: 1425 x 950 becomes 712 x 475.
        const int rw = photo.width / 2, rh = photo.height / 2;
        // The photograph and the strokes are copied before resizing, so the scene keeps its
        // full-size images for other uses.
        SxImageRgbaBytes small(photo);
        small.resize(rw, rh, 3);
        SxImageAlphaByte reduced(marks);
        reduced.resize(rw, rh, 3);
        SxImageAlphaByte prior(photo.width, photo.height);
        // The outline is filled at full size and reduced afterwards, the same way as the strokes.
        fillCurvesIntoMask(curves, prior);
        prior.resize(rw, rh, 3);
        image.create(rh, rw, CV_8UC3);
        labels.create(rh, rw, CV_8UC1);
        for (int y = 0; y < rh; ++y)
            for (int x = 0; x < rw; ++x)
            {
                const uint32_t p = small.getPixel(x, y);
                // The pixel word has blue in its top byte and alpha in its lowest: 0x3264C8FF
                // gives blue 50, green 100, red 200.
                image.at<cv::Vec3b>(y, x) = cv::Vec3b((uint8_t) (p >> 24), (uint8_t) (p >> 16), (uint8_t) (p >> 8));
                const uint8_t m = reduced.getPixel(x, y);
                // Only the exact values 255 and 128 become fixed labels. Any other value, 0 or 200
                // for instance, takes a probable label from the earlier selection, which the graph
                // cut may still change.
                labels.at<uint8_t>(y, x) = m == 255   ? cv::GC_FGD
                                           : m == 128 ? cv::GC_BGD
                                                      : (prior.getPixel(x, y) >= 128 ? cv::GC_PR_FGD : cv::GC_PR_BGD);
            }
    }
};

void BM_SelectiveMaskRenderAfterStroke(benchmark::State& state)
{
    // Declared first and so destroyed last: JUCE stays initialised for as long as the wizard
    // exists.
    const juce::ScopedJuceInitialiser_GUI gui;
    cv::setNumThreads(1);
    StrokeScene scene((int) state.range(0), (int) state.range(1));
    SelectiveMaskWizard wizard(nullptr);
    wizard.sourceImage = &scene.photo;
    // The wizard gets its own copy of the strokes, while the photograph is lent and has to outlive
    // it.
    wizard.strokeMask.reset(new SxImageAlphaByte(scene.marks));
    for (auto _ : state)
    {
        state.PauseTiming();
        // Curves and flag are set again for each pass, so every timed render begins from the same
        // selection with refinement requested, whatever the previous one left behind.
        wizard.maskData.curves = scene.curves;
        wizard.refineWithStrokes = true;
        // The graph cut's clustering draws from OpenCV's generator: the same
        // seed on both sides of the pair.
        cv::setRNGSeed(1);
        state.ResumeTiming();
        wizard.renderSelectiveMask();
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = 1;
}
BENCHMARK(BM_SelectiveMaskRenderAfterStroke)->Args({ 1425, 950 })->Args({ 4000, 3000 })->Unit(benchmark::kMillisecond);

void BM_GrabCutHalfSize(benchmark::State& state)
{
    cv::setNumThreads(1);
    StrokeScene scene((int) state.range(0), (int) state.range(1));
    cv::Mat image, labels;
    scene.halfSizeInput(image, labels);
    for (auto _ : state)
    {
        state.PauseTiming();
        // grabCut writes its answer into the label matrix. Without a fresh clone, later passes
        // would start from labels that are already solved.
        cv::Mat work = labels.clone();
        // Each model has 65 numbers: five Gaussians of 13, made of one weight, three means and
        // nine covariances.
        cv::Mat background = cv::Mat::zeros(1, 65, CV_64F), foreground = cv::Mat::zeros(1, 65, CV_64F);
        cv::setRNGSeed(1);
        state.ResumeTiming();
        // In mask mode the labels set the start and the rectangle is not used; 3 is the number of
        // iterations.
        cv::grabCut(image, work, cv::Rect(1, 1, image.cols - 2, image.rows - 2), background, foreground, 3,
                    cv::GC_INIT_WITH_MASK);
        benchmark::DoNotOptimize(work.data);
    }
    state.counters["threads"] = 1;
}
BENCHMARK(BM_GrabCutHalfSize)->Args({ 1425, 950 })->Args({ 4000, 3000 })->Unit(benchmark::kMillisecond);

// One of the two maps of a full-size photograph.
void BM_Map(benchmark::State& state, void (*make)(const SxImageRgbaBytes*, SxImageAlphaByte*))
{
    // The map to build arrives as a function pointer, so both maps share this loop. The photograph
    // and the output mask are allocated once, outside the timing.
    cv::setNumThreads(1);
    SxImageRgbaBytes photo(benchphoto::kWidth, benchphoto::kHeight);
    benchphoto::toArgb(benchphoto::loadBgr(), photo);
    SxImageAlphaByte map(photo.width, photo.height);
    for (auto _ : state)
        make(&photo, &map);
    state.counters["threads"] = 1;
}
BENCHMARK_CAPTURE(BM_Map, EdgeMap, makeEdgeMap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Map, DetailMap, makeDetailMap)->Unit(benchmark::kMillisecond);

void BM_EdgeMapOpenCv(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat bgr = benchphoto::loadBgr();
    for (auto _ : state)
    {
        cv::Mat grey, edges;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        // Gradients above 200 start an edge and those between 100 and 200 only continue one. The
        // last argument selects the sum of absolute derivatives, so 90 and 80 count as 170.
        cv::Canny(grey, edges, 100, 200, 3, false);
        // A 5 x 5 square widens a one-pixel line to five pixels.
        cv::dilate(edges, edges, cv::getStructuringElement(cv::MORPH_RECT, { 5, 5 }));
    }
    state.counters["threads"] = 1;
}
BENCHMARK(BM_EdgeMapOpenCv)->Unit(benchmark::kMillisecond);

void BM_DetailMapOpenCv(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat bgr = benchphoto::loadBgr();
    for (auto _ : state)
    {
        cv::Mat grey, laplacian, energy, stretched, detail;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        // Float output keeps the sign and leaves room for the square: a difference of 1020 becomes
        // 1040400.
        cv::Laplacian(grey, laplacian, CV_32F, 1);
        cv::multiply(laplacian, laplacian, energy);
        // Averages the squared response over 31 x 31 pixels, so the map marks busy areas rather
        // than single lines; -1 keeps the float depth.
        cv::boxFilter(energy, energy, -1, { 31, 31 });
        // Stretches between the picture's own minimum and maximum, so the cut at 40 below is
        // relative to its strongest detail. The comparison is strict: 40 gives 0 and 41 gives 255.
        cv::normalize(energy, stretched, 0, 255, cv::NORM_MINMAX, CV_8U);
        cv::threshold(stretched, detail, 40, 255, cv::THRESH_BINARY);
        // Closing with a 9 x 9 square fills gaps narrower than nine pixels without generally
        // widening the areas.
        cv::morphologyEx(detail, detail, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, { 9, 9 }));
    }
    state.counters["threads"] = 1;
}
BENCHMARK(BM_DetailMapOpenCv)->Unit(benchmark::kMillisecond);

// Outline curves of a full-size photograph's detail map.
std::vector<SxBezierCurve> detailCurves(int w, int h)
{
    // Both fill benchmarks build their curves through here with the same size and tracing
    // settings, so they fill the same outlines. The cost of tracing stays outside their loops.
    SxImageRgbaBytes photo(w, h);
    benchphoto::toArgb(benchphoto::loadBgr(w, h), photo);
    SxImageAlphaByte map(w, h);
    makeDetailMap(&photo, &map);
    std::vector<SxBezierCurve> curves;
    traceMaskToCurves(curves, map, 0, 0, 25, 256, 0.4f);
    return curves;
}

void BM_FillCurves(benchmark::State& state)
{
    cv::setNumThreads(1);
    const auto curves = detailCurves(1425, 950);
    // One mask serves all passes and is not cleared between them by this loop.
    SxImageAlphaByte mask(1425, 950);
    for (auto _ : state)
        fillCurvesIntoMask(curves, mask);
    state.counters["curves"] = (double) curves.size();
    state.counters["threads"] = 1;
}
BENCHMARK(BM_FillCurves)->Unit(benchmark::kMillisecond);

void BM_FillCurvesFillPoly(benchmark::State& state)
{
    cv::setNumThreads(1);
    const auto curves = detailCurves(1425, 950);
    cv::Mat mask(950, 1425, CV_8UC1, cv::Scalar(0));
    for (auto _ : state)
        for (const auto& curve : curves)
        {
            // Flattening is timed too, because this side also starts from curves, and the point
            // lists are built anew for each curve.
            std::vector<SxStrokePoint> flat;
            flattenBezierCurve(curve, flat, 100);
            std::vector<cv::Point> polygon;
            polygon.reserve(flat.size());
            for (const auto& p : flat)
                polygon.emplace_back((int) p.x, (int) p.y);
            const cv::Point* points = polygon.data();
            const int count = (int) polygon.size();
            // Curves are painted in list order and later ones overwrite earlier ones, so a curve
            // that is not positivePath cuts a hole only into what was filled before it.
            cv::fillPoly(mask, &points, &count, 1, cv::Scalar(curve.positivePath ? 255 : 0));
        }
    state.counters["threads"] = 1;
}
BENCHMARK(BM_FillCurvesFillPoly)->Unit(benchmark::kMillisecond);

const char* const bubbleText = "Look at this lovely little cup of coffee on the old wooden table!";

void BM_BubbleRender(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    SxBubbleItem bubble;
    // The bubble takes ownership of the picture, so nothing is deleted here.
    bubble.image.own(new SxImageRgbaBytes(1500, 1500));
    bubble.image->fill(0xffffffffu);
    const float box[4] = { 150.0f, 200.0f, 1349.0f, 1099.0f };
    std::copy(std::begin(box), std::end(box), std::begin(bubble.textBox));
    bubble.text = bubbleText;
    bubble.currentSelectedFont = -1; // the default font on both sides
    for (auto _ : state)
        bubble.renderBubbleText();
    state.counters["threads"] = 1;
}
BENCHMARK(BM_BubbleRender)->Unit(benchmark::kMillisecond);

void BM_BubbleDrawFittedText(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    // Cleared once on creation; later passes draw the same text over the earlier one.
    juce::Image picture(juce::Image::ARGB, 1500, 1500, true);
    for (auto _ : state)
    {
        juce::Graphics g(picture);
        g.setFont(juce::Font().withHeight(225.0f));
        g.setColour(juce::Colours::black);
        // The rectangle is the other benchmark's text box, 1200 x 900 counted with inclusive
        // corners, less 5 percent on each side: 150 + 60 = 210 and 200 + 45 = 245, leaving 1080 x
        // 810. Up to eight lines are allowed, and a minimum scale of 1.0 forbids squeezing the
        // letters horizontally.
        g.drawFittedText(bubbleText, { 210, 245, 1080, 810 }, juce::Justification::centredTop, 8, 1.0f);
    }
    state.counters["threads"] = 1;
}
BENCHMARK(BM_BubbleDrawFittedText)->Unit(benchmark::kMillisecond);
}
