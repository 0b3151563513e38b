/*
 * Tests an effect that renders an image as two overlapping bands on two threads and joins them at
 * the middle row. A marking effect first writes row numbers into the work image; each band then
 * stamps its mark into its own copy, so a joined pixel tells both which band produced it and which
 * row it came from. The tests read these marks back to check the join, cancelling, concurrency and
 * the size of the overlap. Two tile helpers are checked at the end.
 */
#include "TestLayers.h"

#include "layers/DualCoreEffect.h"

#include "core/RowBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
constexpr uint32_t kTopMark = 1;
constexpr uint32_t kBottomMark = 2;
}

// Writes, into each band copy, the band's mark (alpha) and the source row the
// pixel came from (red + 256 green), read from the band view.
class BandMarkingEffect : public DualCoreEffect
{
public:
    Layer* newInstance() override { return new BandMarkingEffect(); }
    void render(LayerRenderContext* context) override { renderDualCore(context); }
    float getBandOverlap() override { return overlap; }
    void preRender(LayerRenderContext* context) override
    {
        // Raising the flag here cancels a render that has already begun, before its bands start.
        if (cancelInPreRender != nullptr)
            *cancelInPreRender = true;
        // The work image holds its own row number in every pixel.
        for (int y = 0; y < outputImage->height; ++y)
            for (int x = 0; x < outputImage->width; ++x)
                outputImage->setPixel(SxImageRgbaBytes::packPixel(255, (uint32_t) y & 255u, (uint32_t) y >> 8, 0), x, y);
    }
    // Sets besideStarted before it throws, so that bands waiting in mark are let go even when this
    // work stops the render.
    void renderBesideBands(LayerRenderContext*) override
    {
        if (!workBeside)
            return;
        besideStarted = true;
        if (besideThrows)
            throw RowBands::Cancelled();
    }
    void renderTopHalf(LayerRenderContext* context, SxImageRgbaBytes* copy, SxImageRgbaBytes* view) override
    {
        mark(kTopMark, copy, view, topRows, topThread, topView);
    }
    void renderBottomHalf(LayerRenderContext* context, SxImageRgbaBytes* copy, SxImageRgbaBytes* view) override
    {
        mark(kBottomMark, copy, view, bottomRows, bottomThread, bottomView);
    }

    // Both bands run this, possibly at once. What it writes without atomics is passed in by
    // reference, a separate set for each band, while the counters they share are atomic.
    void mark(uint32_t band, SxImageRgbaBytes* copy, SxImageRgbaBytes* view, int& rows, juce::String& threadName,
              uint8_t*& viewData)
    {
        rows = copy->height;
        viewData = view->data;
        // The view borrows the work image's memory; the tests compare its data pointer with that
        // image's rows.
        EXPECT_FALSE(view->ownsData);
        EXPECT_EQ(view->height, copy->height);
        // getCurrentThread returns null on a thread JUCE did not start, and the name then stays
        // empty.
        if (auto* thread = juce::Thread::getCurrentThread())
            threadName = thread->getThreadName();
        if (workBeside)
        {
            // Each band waits (up to a few seconds) for the work beside it.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // The deadline turns a missing overlap in time into a failed count instead of a test
            // that hangs.
            while (!besideStarted.load() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            bandsSawBeside += besideStarted.load() ? 1 : 0;
        }
        if (meetBothBands)
        {
            // Each band waits (up to a few seconds) for the other to arrive.
            ++arrived;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (arrived.load() < 2 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // If the bands ran one after the other, the first would time out with arrived at 1 and
            // only the second would count, leaving sawBoth at 1 instead of 2.
            sawBoth += arrived.load() >= 2 ? 1 : 0;
        }
        for (int y = 0; y < copy->height; ++y)
            for (int x = 0; x < copy->width; ++x)
            {
                const uint32_t source = view->getPixel(x, y);
                // The copy must start out equal to the view. Only the copy is then changed, so the
                // overlap rows that the other band reads keep their row numbers.
                EXPECT_EQ(copy->getPixel(x, y), source);
                // Alpha sits in the lowest byte, so the mark replaces the 255 there and leaves the
                // row number in red and green.
                copy->setPixel((source & ~0xFFu) | band, x, y);
            }
    }

    std::atomic<bool>* cancelInPreRender = nullptr;
    float overlap = 10.0f;
    bool meetBothBands = false;
    bool workBeside = false, besideThrows = false;
    std::atomic<bool> besideStarted { false };
    std::atomic<int> bandsSawBeside { 0 };
    std::atomic<int> arrived { 0 };
    std::atomic<int> sawBoth { 0 };
    // -1 means that the band never ran.
    int topRows = -1, bottomRows = -1;
    juce::String topThread, bottomThread;
    uint8_t* topView = nullptr;
    uint8_t* bottomView = nullptr;
};

namespace
{
struct JoinedRow
{
    uint32_t band;
    int sourceRow;
};

// Undoes the packing: row 300 is stored as red 44 and green 1, and 44 + 256 * 1 gives 300 again.
JoinedRow rowOf(const SxImageRgbaBytes& image, int y, int x = 0)
{
    const uint32_t p = image.getPixel(x, y);
    return { p & 0xFFu, (int) (((p >> 8) & 0xFFu) + 256u * ((p >> 16) & 0xFFu)) };
}

// Renders once and returns the effect's own outputImage without adding a reference, so the result
// may be used only while the effect lives. The input reference taken here is dropped after the
// render.
SxImageRgbaBytes* renderBands(BandMarkingEffect& effect, int width, int height, float scale = 1.0f)
{
    auto* input = new SxImageRgbaBytes(width, height);
    LayerRenderContext context;
    context.inputImage = input;
    context.sourceImage = input;
    context.scale = scale;
    effect.getRenderedImage(&context);
    input->release();
    return effect.outputImage;
}
}

TEST(DualCoreEffect, JoinsTheTopAndBottomBandsAtTheMiddleRow)
{
    BandMarkingEffect effect;
    SxImageRgbaBytes* work = renderBands(effect, 3, 101);
    ASSERT_NE(work, nullptr);
    // Half 50, overlap 10: the bands are rows [0, 60) and [40, 101).
    EXPECT_EQ(effect.topRows, 60);
    EXPECT_EQ(effect.bottomRows, 61);
    EXPECT_EQ(effect.topView, work->rowPointer(0));
    // The bottom view starts at the middle less the overlap, 50 - 10 = 40, and shares the work
    // image's memory instead of copying it.
    EXPECT_EQ(effect.bottomView, work->rowPointer(40));
    for (int y = 0; y < 101; ++y)
    {
        // The column changes with the row, so all three columns are sampled.
        const auto row = rowOf(*work, y, y % 3);
        EXPECT_EQ(row.band, y < 50 ? kTopMark : kBottomMark) << y;
        EXPECT_EQ(row.sourceRow, y) << y;
    }
}

TEST(DualCoreEffect, ACancelledRenderSkipsItsBandsThrowsAndRendersAgainNextTime)
{
    BandMarkingEffect effect;
    std::atomic<bool> cancel { false };
    effect.cancelInPreRender = &cancel;
    SxRef<SxImageRgbaBytes> input(new SxImageRgbaBytes(3, 40));
    LayerRenderContext context;
    context.inputImage = context.sourceImage = input.get();
    context.cancel = &cancel;
    // It ends by throwing, so that no caller keeps the unfinished image.
    EXPECT_THROW(effect.getRenderedImage(&context), RowBands::Cancelled);
    // Both counts still at their start value show that neither band was run after the flag went
    // up.
    EXPECT_EQ(effect.topRows, -1);
    EXPECT_EQ(effect.bottomRows, -1);
    EXPECT_TRUE(effect.needsRender());

    // The hook has to go as well as the flag, or preRender would raise the flag again.
    effect.cancelInPreRender = nullptr;
    cancel = false;
    SxImageRgbaBytes* work = effect.getRenderedImage(&context);
    EXPECT_FALSE(effect.needsRender());
    EXPECT_EQ(rowOf(*work, 39).band, kBottomMark);
    EXPECT_EQ(rowOf(*work, 0).band, kTopMark);
}

TEST(DualCoreEffect, BothBandsRunAtTheSameTimeOnTheirNamedThreads)
{
    BandMarkingEffect effect;
    effect.meetBothBands = true;
    renderBands(effect, 4, 20);
    // Each band adds one only if it saw the other arrive while it was still running.
    EXPECT_EQ(effect.sawBoth.load(), 2);
    EXPECT_EQ(effect.topThread, "DualCoreEffectTopThread");
    EXPECT_EQ(effect.bottomThread, "DualCoreEffectBottomThread");
}

TEST(DualCoreEffect, WorkBesideTheBandsRunsWhileTheyRunAndItsStopWaitsForBoth)
{
    BandMarkingEffect effect;
    effect.workBeside = true;
    SxImageRgbaBytes* work = renderBands(effect, 3, 40);
    EXPECT_EQ(effect.bandsSawBeside.load(), 2);
    EXPECT_EQ(rowOf(*work, 0).band, kTopMark);
    EXPECT_EQ(rowOf(*work, 39).band, kBottomMark);

    // A stop thrown beside the bands reaches the caller once both bands are done.
    BandMarkingEffect stopped;
    // The work beside the bands marks itself started and then throws, so both bands still see it
    // and finish.
    stopped.workBeside = stopped.besideThrows = true;
    SxRef<SxImageRgbaBytes> input(new SxImageRgbaBytes(3, 40));
    LayerRenderContext context;
    context.inputImage = context.sourceImage = input.get();
    EXPECT_THROW(stopped.getRenderedImage(&context), RowBands::Cancelled);
    EXPECT_EQ(stopped.bandsSawBeside.load(), 2);
    // Half of 40 is 20, plus the overlap of 10: both bands did their full 30 rows despite the
    // throw.
    EXPECT_EQ(stopped.topRows, 30);
    EXPECT_EQ(stopped.bottomRows, 30);
    EXPECT_TRUE(stopped.needsRender());
    // besideStarted stays true from the first render, so the bands do not wait in this one.
    stopped.besideThrows = false;
    work = stopped.getRenderedImage(&context);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(rowOf(*work, 39).band, kBottomMark);
}

TEST(DualCoreEffect, OverlapFollowsTheScaleAndStaysWithinHalfTheHeight)
{
    struct Case
    {
        int height;
        float overlap, scale;
        int topRows, bottomRows;
    };
    // The overlap is multiplied by the scale, cut to a whole number and held between 0 and half
    // the height. For height 101 at scale 0.35, 3.5 becomes 3: the top band has 50 + 3 = 53 rows
    // and the bottom 101 - 47 = 54. The negative overlap counts as 0, so height 7 splits into 3
    // and 4. Height 1 has half 0, so the top band is not run and its count stays -1.
    const Case cases[] = {
        { 101, 10.0f, 1.0f, 60, 61 },
        { 101, 10.0f, 1.5f, 65, 66 },  // trunc(15)
        { 101, 10.0f, 0.35f, 53, 54 }, // trunc(3.5)
        { 9, 0.0f, 1.0f, 4, 5 },       // bands meet at row 4, nothing filtered twice
        { 10, 140.0f, 1.0f, 10, 10 },  // overlap limited to 5 rows
        { 7, -3.0f, 1.0f, 3, 4 },
        { 1, 140.0f, 1.0f, -1, 1 },    // no top band at all
    };
    for (const auto& c : cases)
    {
        BandMarkingEffect effect;
        effect.overlap = c.overlap;
        SxImageRgbaBytes* work = renderBands(effect, 2, c.height, c.scale);
        EXPECT_EQ(effect.topRows, c.topRows) << c.height << " " << c.overlap;
        EXPECT_EQ(effect.bottomRows, c.bottomRows) << c.height << " " << c.overlap;
        for (int y = 0; y < c.height; ++y)
        {
            const auto row = rowOf(*work, y);
            // Whatever the overlap, the join stays at height / 2 rounded down; with height 1 the
            // single row belongs to the bottom band.
            EXPECT_EQ(row.band, y < c.height / 2 ? kTopMark : kBottomMark) << c.height << " row " << y;
            EXPECT_EQ(row.sourceRow, y) << c.height << " row " << y;
        }
    }
}

TEST(DualCoreEffect, TileRoutines)
{
    const float size[2] = { 4000.0f, 3000.0f };
    int columns = 0, rows = 0;
    tileGridSize(size, 1000.0f, columns, rows);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(rows, 3);

    const float wide[2] = { 4100.0f, 999.0f };
    tileGridSize(wide, 1000.0f, columns, rows);
    // A part tile counts as a whole one: 4100 / 1000 needs a fifth column, while exactly 4000
    // above needs four.
    EXPECT_EQ(columns, 5);
    EXPECT_EQ(rows, 1);
    // The rectangle is left, top, right, bottom with the last pixel included. The fifth column
    // would reach 4999 but is clipped to 4100 - 1 = 4099, and the row to 999 - 1 = 998.
    EXPECT_EQ(tileRect(wide, 1000.0f, 4, 0), (std::array<float, 4> { 4000.0f, 0.0f, 4099.0f, 998.0f }));
    EXPECT_EQ(tileRect(wide, 1000.0f, 1, 0), (std::array<float, 4> { 1000.0f, 0.0f, 1999.0f, 998.0f }));
}
