// Document tools: one brush drag event (dabs and the region render of a test
// layer) beside a plain alpha-blend loop over the same rectangle, the brush's
// ring cursor, and one placement drag's region render beside a full render.
// Every benchmark here runs on one thread (cv::setNumThreads(1)); both sides of
// each pair are single-threaded.

#include "BenchToolkitSupport.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPlacement.h"
#include "layers/LayerAppServices.h"
#include "tools/SxBrushTool.h"
#include "tools/SxPlacementTool.h"
#include "tools/SxPlacementToolCallback.h"
#include "ui/SxBrushToolCallback.h"
#include "ui/SxDocumentViewServices.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <deque>
#include <memory>

namespace
{
// In little-endian memory the bytes are c0, ff, 00, 00, which matches the A, R, G, B order of the
// pixels.
constexpr uint32_t kRed = 0x0000ffc0u; // opacity 192, red 255

// The test layer: the photograph with red composited through the mask, each
// render restoring the source first, like an effect's region render.
struct TestLayer : LayerAppServices, SxBrushToolCallback
{
    // Stays unchanged after construction; each render copies from it into output.
    SxImageRgbaBytes source;
    SxImageRgbaBytes output;
    SxImageAlphaByte mask;
    // Left, top, right and bottom of the latest render request, before clamping. The right and
    // bottom edges are inclusive.
    std::array<float, 4> lastRect {};

    // Publishes this object as the LayerAppServices instance, and the destructor clears it again.
    // Only one TestLayer should therefore exist at a time, and it has to outlive the tools that
    // render through it.
    TestLayer(int w, int h) : source(w, h), output(w, h), mask(w, h)
    {
        benchphoto::toArgb(benchphoto::loadBgr(w, h), source);
        output.copyPixelsFrom(source);
        LayerAppServices::setInstance(this);
    }
    ~TestLayer() override { LayerAppServices::setInstance(nullptr); }

    SxImageAlphaByte* getBrushMask() override { return &mask; }
    void renderPreviewRegion(const float* r, bool) override
    {
        lastRect = { r[0], r[1], r[2], r[3] };
        // Both edges are inclusive and clamped to the image, so a request from -5 to 10 covers
        // columns 0 to 10, and the copy below takes 11 pixels a row.
        const int x0 = std::max(0, (int) r[0]), x1 = std::min(source.width - 1, (int) r[2]);
        for (int y = std::max(0, (int) r[1]); y <= std::min(source.height - 1, (int) r[3]); ++y)
            std::memcpy(output.rowPointer(y) + 4 * x0, source.rowPointer(y) + 4 * x0, (size_t) (x1 - x0 + 1) * 4);
        // Blending happens after the restore. Without that order, red would build up wherever
        // successive regions overlap.
        output.fillColorThroughMask(kRed, mask, r);
    }
};

// Builds an event with no component behind it, usable for a press as well as a drag. The
// mouse-down position equals the current one, so a tool can't read the drag distance from the
// event itself. Desktop needs a running JUCE, which is why each caller holds a
// ScopedJuceInitialiser_GUI.
juce::MouseEvent dragEvent(float x, float y)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, nullptr, nullptr, juce::Time(0), { x, y }, juce::Time(0), 1, true);
}

// A back-and-forth path across the middle of the image, two dab spacings per event.
struct DragPath
{
    // The sign of step is the current direction; left and right are the turning points.
    float x, y, step, left, right;
    float next()
    {
        x += step;
        if (x > right || x < left)
        {
            // Turning back takes two steps from the overshot position, which leaves one step from
            // the previous one. With step 10 and right 1140, 1137.5 goes to 1147.5 and then
            // returns 1127.5, so every event still moves by 10.
            step = -step;
            x += 2.0f * step;
        }
        return x;
    }
};

void BM_BrushDragEvent(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the tool and the events that depend on
    // JUCE.
    const juce::ScopedJuceInitialiser_GUI gui;
    cv::setNumThreads(1);
    const int w = (int) state.range(0), h = (int) state.range(1);
    const float size = (float) state.range(2);
    // Declared before the tool, so the tool's callback pointer stays valid until the tool is gone.
    TestLayer layer(w, h);
    SxDocumentViewServices document;
    SxBrushTool tool("brushOnTool", {}, {}, {}, 0);
    tool.callback = &layer;
    tool.setBrushSize(size);
    tool.document = &document;
    // The tool is driven directly, without a view to deliver input, so the active pointer is
    // entered by hand.
    document.activePointers.push_back({ 0, { 0.0f, 0.0f }, { 0.0f, 0.0f } });
    // A brush of size 40 moves 10 pixels per event. Turning at 20% and 80% of the width keeps the
    // dabs away from the image borders, where clipping would make some events cheaper.
    DragPath path { w * 0.3f, h * 0.5f, size * 0.25f, w * 0.2f, w * 0.8f };
    // The press is outside the timed loop. The stroke stays open throughout, and the mask is not
    // cleared between iterations.
    tool.documentMouseDown(dragEvent(path.x, path.y));
    for (auto _ : state)
    {
        tool.documentMouseDrag(dragEvent(path.next(), path.y));
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = 1;
}
// The arguments are width, height and brush size, and match those of the floor below so that rows
// can be compared one to one.
BENCHMARK(BM_BrushDragEvent)
    ->Args({ 1425, 950, 40 })
    ->Args({ 1425, 950, 200 })
    ->Args({ 4000, 3000, 40 })
    ->Args({ 4000, 3000, 200 })
    ->Unit(benchmark::kMicrosecond);

// The floor: a straight alpha blend of red through the mask over the region
// that one drag event of the same brush renders.
void BM_AlphaBlendFloor(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    cv::setNumThreads(1);
    const int w = (int) state.range(0), h = (int) state.range(1);
    const int size = (int) state.range(2);
    SxImageRgbaBytes source(w, h), output(w, h);
    benchphoto::toArgb(benchphoto::loadBgr(w, h), source);
    SxImageAlphaByte mask(w, h);
    // A uniform, partly opaque mask gives each pixel the same blend.
    std::memset(mask.data, 90, mask.byteCount());
    // Two dabs an eighth of a width apart, the second under the pointer.
    const int half = size / 2 + 1;
    // For size 200, half is 101, so the inclusive bounds cover 228 columns and 203 rows. For size
    // 40 they cover 48 by 43. The rectangle is centred and fits every size registered below, so
    // the loop needs no clamping.
    const int x0 = w / 2 - half, y0 = h / 2 - half;
    const int x1 = x0 + 2 * half + size / 8, y1 = y0 + 2 * half;
    for (auto _ : state)
    {
        for (int y = y0; y <= y1; ++y)
        {
            const uint8_t* s = source.rowPointer(y);
            uint8_t* d = output.rowPointer(y);
            const uint8_t* m = mask.rowPointer(y);
            for (int x = x0; x <= x1; ++x)
            {
                // Mask 90 gives 90 * 192 / 255 = 67 after truncation. A red value of 100 then
                // becomes (100 * 188 + 255 * 67) / 255 = 140, and a green value of 100 becomes 73.
                // The factor can't exceed 192, so 255 - a stays positive.
                const int a = m[x] * 192 / 255;
                d[4 * x] = 255;
                d[4 * x + 1] = (uint8_t) ((s[4 * x + 1] * (255 - a) + 255 * a) / 255);
                d[4 * x + 2] = (uint8_t) (s[4 * x + 2] * (255 - a) / 255);
                d[4 * x + 3] = (uint8_t) (s[4 * x + 3] * (255 - a) / 255);
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = 1;
}
BENCHMARK(BM_AlphaBlendFloor)
    ->Args({ 1425, 950, 40 })
    ->Args({ 1425, 950, 200 })
    ->Args({ 4000, 3000, 40 })
    ->Args({ 4000, 3000, 200 })
    ->Unit(benchmark::kMicrosecond);

// Records nothing: the cursor goes to the view only.
void BM_BrushRefreshCursorZoom8Size200(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    SxDocumentViewServices document;
    document.zoom = 8.0f;
    SxBrushTool tool("brushOnTool", {}, {}, {}, 0);
    tool.setBrushSize(200.0f);
    tool.document = &document;
    // Activation comes after the size, zoom and document are set, and stays outside the timing.
    tool.setActive(true);
    for (auto _ : state)
        tool.refreshCursor();
    state.counters["threads"] = 1;
}
BENCHMARK(BM_BrushRefreshCursorZoom8Size200)->Unit(benchmark::kMillisecond);

// Owner of a single placement for the placement tool; notifications are ignored because only the
// drag's rendering matters here.
struct OnePlacement : SxPlacementToolCallback
{
    // Must hold an element before the tool asks for placements, since front() is called
    // unconditionally. Appending to a deque leaves pointers to existing elements valid.
    std::deque<SxPlacement> items;
    void placementMoved(SxPlacementTool*, SxPlacement*, const SxPlacement&, bool) override {}
    std::vector<SxPlacement*> getPlacements(SxPlacementTool*) override { return { &items.front() }; }
    void placementSelectionChanged(SxPlacementTool*, SxPlacement*) override {}
    // Asks for rendering during the drag, which is the work being measured.
    bool shouldRenderWhileDragging(SxPlacementTool*) override { return true; }
    void paintPlacementOverlay(SxPlacementTool*, juce::Graphics&, SxDocumentViewServices*) override {}
    void deleteSelectedPlacements(SxPlacementTool*) override {}
    void editPlacementRequested(SxPlacementTool*, SxPlacement*) override {}
    void deletePlacementRequested(SxPlacementTool*, SxPlacement*) override {}
    void duplicatePlacementRequested(SxPlacementTool*, SxPlacement*) override {}
    SxStrokePoint getMinimumPlacementSize() override { return { 50.0f, 50.0f }; }
};

// A 300 x 200 placement on a 1425 x 950 preview moved 12 pixels per event.
void BM_PlacementDragRegionRender(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    cv::setNumThreads(1);
    TestLayer layer(1425, 950);
    std::memset(layer.mask.data, 90, layer.mask.byteCount());
    OnePlacement owner;
    owner.items.emplace_back(SxStrokePoint(700, 475), 0.2, SxStrokePoint(300, 200));
    // Selected by hand, because no earlier click has done it; the corners are brought up to date
    // before the tool sees the placement.
    owner.items.front().isSelected = true;
    owner.items.front().updateCorners();
    SxDocumentViewServices document;
    document.activePointers.push_back({ 0, { 700.0f, 475.0f }, { 700.0f, 475.0f } });
    SxPlacementTool tool("placementTool", {}, {}, {});
    tool.callback = &owner;
    tool.document = &document;
    // The press falls on the placement's own position, so the drag that follows moves it.
    tool.documentMouseDown(dragEvent(700.0f, 475.0f));
    DragPath path { 700.0f, 475.0f, 12.0f, 500.0f, 900.0f };
    for (auto _ : state)
    {
        tool.documentMouseDrag(dragEvent(path.next(), path.y));
        benchmark::ClobberMemory();
    }
    // Taken from the last event's rectangle. Edges are inclusive, hence the added ones: columns 10
    // to 19 are 10 pixels.
    state.counters["region_px"] = (layer.lastRect[2] - layer.lastRect[0] + 1) * (layer.lastRect[3] - layer.lastRect[1] + 1);
    state.counters["threads"] = 1;
}
BENCHMARK(BM_PlacementDragRegionRender)->Unit(benchmark::kMicrosecond);

// Calls the same renderer directly over the whole preview, giving the cost that a region render
// avoids.
void BM_PlacementFullPreviewRender(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    cv::setNumThreads(1);
    TestLayer layer(1425, 950);
    std::memset(layer.mask.data, 90, layer.mask.byteCount());
    // Inclusive edges, so 1424 and 949 cover all 1425 x 950 = 1353750 pixels.
    const float whole[4] = { 0.0f, 0.0f, 1424.0f, 949.0f };
    for (auto _ : state)
    {
        layer.renderPreviewRegion(whole, false);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = 1;
}
BENCHMARK(BM_PlacementFullPreviewRender)->Unit(benchmark::kMicrosecond);
}
