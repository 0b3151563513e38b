// The chalkboard style: board pixels, the border ring, smudges, region renders,
// the item worker, the chalk items' masks, flips, dabs and stored keys, bubbles,
// the fits, the bracket keys, a render of a real photograph and the settings
// saved while a render runs.

#include "BrushTestServices.h"
#include "StyleRender.h"
#include "StyleRenderSession.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxExactFloatScope.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/ChalkboardFunItemRenderThread.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/SxBrush.h"
#include "layers/LayerRenderContext.h"
#include "tools/SxBrushLineTool.h"
#include "tools/SxFunStuffPlacementTool.h"
#include "core/ImageBridges.h"
#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "ui/SxMainComponentServices.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxColorSelector.h"
#include "ui/controls/SxSlider.h"
#include "ui/controls/SxSliderBase.h"

#include "common/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// The list owns its items, so clearing it destroys them. Raw pointers to an item kept by a test
// are invalid from here on.
void clearItems(ChalkboardEffect& effect)
{
    effect.chalkItems.clear();
}

// A plain board: no smudges, no border, no items.
void makePlain(ChalkboardEffect& effect)
{
    clearItems(effect);
    // Reset together with the list, so that it cannot keep pointing at an item that was just
    // destroyed.
    effect.currentItem = nullptr;
    effect.smudgeFileName = juce::String();
    effect.borderColorStrength = 0.0f;
}

// A grey input image and a render context that refers to it. The context holds the address of the
// frame's own image, so a copied frame would still render from the image of the first one.
struct Frame
{
    SxImageRgbaBytes image;
    LayerRenderContext context;
    Frame(int w, int h) : image(w, h)
    {
        image.fill(SxImageRgbaBytes::packPixel(255, 128, 128, 128));
        // Both roles share one image here. Tests that use a photograph point them at it afterwards
        // and keep the frame just for its context and size.
        context.inputImage = context.sourceImage = &image;
        setWhole();
    }
    // The rectangle is inclusive: its right and bottom are the last column and row, not the width
    // and height. A 40 x 30 frame gives 0, 0, 39, 29. A test that has narrowed the rectangle calls
    // this before its next full render.
    void setWhole()
    {
        context.dirtyRect[0] = context.dirtyRect[1] = 0.0f;
        context.dirtyRect[2] = (float) (image.width - 1);
        context.dirtyRect[3] = (float) (image.height - 1);
    }
};

// An opaque pixel. Alpha sits in the lowest byte, then red, then green, so pixelOf(16, 69, 16) has
// 255 in its low byte, 16 in the next and 69 in the one above.
uint32_t pixelOf(int r, int g, int b)
{
    return SxImageRgbaBytes::packPixel(255, (uint32_t) r, (uint32_t) g, (uint32_t) b);
}

// The sizes are compared first, so that memcmp runs only over buffers of equal dimensions. The
// comparison is exact, with no tolerance for rounding.
bool sameBytes(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}

// The caller owns the returned image. The callers check it for null, so a missing photograph fails
// the test before anything is rendered.
SxImageRgbaBytes* loadCoffee()
{
    return StyleRender::loadPhoto(juce::File(VARN_TESTDATA_DIR).getChildFile("coffee.png"));
}
}

// The frame is filled with grey 128, yet the expected board is 63, so the test also shows that the
// input does not shine through. The factor 2 x 189 / 765 is about 0.494: 33 becomes 16.3 and 140
// becomes 69.2, stored as 16 and 69.
TEST(Chalkboard, BoardColour)
{
    struct Case
    {
        int r, g, b;
        float strength;
        uint32_t expected;
    };
    // Grey 63 toned: at full strength the colour times 2 x 189 / 765.
    const Case cases[] = { { 33, 140, 33, 0.0f, pixelOf(63, 63, 63) }, { 33, 140, 33, 1.0f, pixelOf(16, 69, 16) } };
    for (const auto& c : cases)
    {
        ChalkboardEffect effect;
        makePlain(effect);
        effect.chalkboardColor = pixelOf(c.r, c.g, c.b);
        effect.chalkboardColorStrength = c.strength;
        Frame frame(40, 30);
        // The result is read but not released here. Tests that need it after a further render take
        // a copy of it.
        SxImageRgbaBytes* out = effect.getRenderedImage(&frame.context);
        ASSERT_NE(out, nullptr);
        // First, middle and last rows and columns: a border or smudge left over, or an edge that
        // was not drawn, would show at one of them.
        for (int y : { 0, 15, 29 })
            for (int x : { 0, 20, 39 })
                EXPECT_EQ(out->getPixel(x, y), c.expected) << c.strength << " at " << x << ", " << y;
    }
}

// Draws the ring straight into an alpha mask, without a render, so the expected positions depend
// just on the mask's size and the three border settings.
TEST(Chalkboard, BorderRingKeepsTheInsetClear)
{
    ChalkboardEffect effect;
    effect.borderWidth = 0.25f;
    effect.borderRadius = 0.0f;
    effect.borderInset = 0.25f;
    SxImageAlphaByte mask(200, 150);
    effect.addBorderMask(mask, 1.0f);
    // trunc(0.25 x 60) = 15 clear rows and columns on every side.
    for (int k = 0; k < 15; ++k)
    {
        // One probe for each side: k counts inwards from the top, the left, the bottom (149 - k)
        // and the right (199 - k), each on or near the middle of that side.
        EXPECT_EQ(mask.getPixel(100, k), 0) << k;
        EXPECT_EQ(mask.getPixel(k, 75), 0) << k;
        EXPECT_EQ(mask.getPixel(100, 149 - k), 0) << k;
        EXPECT_EQ(mask.getPixel(199 - k, 75), 0) << k;
    }
    // The clear rows are 0 to 14. Row 15, the first one past them, is left unchecked and row 16
    // has to be fully covered.
    EXPECT_EQ(mask.getPixel(100, 16), 255);
    EXPECT_EQ(mask.getPixel(16, 75), 255);
    EXPECT_EQ(mask.getPixel(100, 75), 0) << "inside the ring";

    effect.borderInset = 0.0f;
    SxImageAlphaByte touching(200, 150);
    effect.addBorderMask(touching, 1.0f);
    // Without an inset the ring reaches the outermost row and column. Some coverage is enough
    // here, as the edge pixels need not be full.
    EXPECT_GT(touching.getPixel(100, 0), 0);
    EXPECT_GT(touching.getPixel(0, 75), 0);

    // The ring is screened onto what the mask held.
    SxImageAlphaByte screened(200, 150);
    // Screening 0 onto 100 leaves 100, and screening 255 onto it gives 255. Writing the ring over
    // the mask would leave 0 in the middle instead.
    std::fill(screened.data, screened.data + screened.byteCount(), (uint8_t) 100);
    effect.borderInset = 0.25f;
    effect.addBorderMask(screened, 1.0f);
    EXPECT_EQ(screened.getPixel(100, 75), 100);
    EXPECT_EQ(screened.getPixel(100, 16), 255);
}

// Renders the same smudge at strengths 0 and 1 on the untinted grey board and compares the
// strongest lightening of each.
TEST(Chalkboard, SmudgesPaintEvenAtStrengthZero)
{
    float brightest[2] = {};
    const float strengths[2] = { 0.0f, 1.0f };
    for (int k = 0; k < 2; ++k)
    {
        ChalkboardEffect effect;
        makePlain(effect);
        effect.chalkboardColorStrength = 0.0f;
        effect.smudgeFileName = "smudge-01";
        effect.smudgeStrength = strengths[k];
        Frame frame(160, 120);
        SxImageRgbaBytes* out = effect.getRenderedImage(&frame.context);
        ASSERT_NE(out, nullptr);
        // Loading a smudge that does not exist empties the name, as the end of this test shows. A
        // name that is still there means that the picture was found and the brightness below
        // really comes from it.
        ASSERT_EQ(effect.smudgeFileName, "smudge-01");
        // White over grey stays grey, so one colour channel is enough. The maximum starts at 0, so
        // a darker pixel cannot pull it down.
        for (int i = 0; i < 160 * 120; ++i)
            brightest[k] = std::max(brightest[k], (float) out->data[4 * i + 1] - 63.0f);
    }
    // White with alpha trunc(0.1 x 255) = 25 over grey 63 lightens by at most
    // (255 - 63) x 25 / 255; at strength 1 the alpha is 153.
    EXPECT_GT(brightest[0], 2.0f);
    // The bound is 192 x 25 / 255 = 18.8, rounded up.
    EXPECT_LE(brightest[0], 19.0f);
    // The alphas 153 and 25 differ by a factor of about 6. Asking for 3 leaves room for rounding
    // and for the smudge's own brightness.
    EXPECT_GT(brightest[1], 3.0f * brightest[0]);

    // An unknown name is dropped on loading, so that the effect does not go on naming a picture it
    // has not got.
    ChalkboardEffect missing;
    makePlain(missing);
    missing.smudgeFileName = "no-such-smudge";
    missing.loadSmudgeImage();
    EXPECT_TRUE(missing.smudgeFileName.isEmpty());
}

// A board render on another thread reads the settings that the edits, loads
// and random draws published.
TEST(Chalkboard, WorkerRendersReadThePublishedBoard)
{
    ChalkboardEffect effect;
    makePlain(effect);
    // The lines above write the fields directly. This call publishes them for renders on other
    // threads, and the null argument names no particular control.
    effect.controlChanged(nullptr);
    Frame frame(160, 120);
    // Renders on a new thread or on the calling one and returns a copy that the caller owns. The
    // copy is taken inside the run, so a later render cannot change a result that is kept for
    // comparison.
    const auto render = [&](bool onWorker) {
        SxImageRgbaBytes* copy = nullptr;
        const auto run = [&] {
            // The render is requested anew and the rectangle reset in every run, so that each
            // result is a complete drawing with the current settings.
            effect.setNeedsRender(true);
            frame.setWhole();
            copy = effect.getRenderedImage(&frame.context)->clone();
        };
        // Joined at once, so two renders never overlap and the copy is visible to this thread
        // afterwards. The thread gets its own copy of the lambda, but that captures by reference
        // and still fills the outer pointer.
        if (onWorker)
            std::thread(run).join();
        else
            run();
        return SxRef<SxImageRgbaBytes>(copy);
    };
    const SxRef<SxImageRgbaBytes> before = render(true);
    // The fields are changed first and published after. In the other order the worker could draw
    // with the values from before the edit.
    effect.chalkboardColorStrength = 0.9f;
    effect.borderColorStrength = 0.75f;
    effect.borderWidth = 0.6f;
    effect.controlChanged(nullptr);
    const SxRef<SxImageRgbaBytes> edited = render(true);
    EXPECT_FALSE(sameBytes(*before, *edited));
    // Two checks together: the picture has changed since the edit, and the worker drew the same as
    // the message thread. The second alone would also pass if both had kept the old settings.
    EXPECT_TRUE(sameBytes(*edited, *render(false)));

    // A second, newly made board supplies the settings, so the load replaces the edited values
    // with ones that effect has not drawn yet.
    ChalkboardEffect other;
    SxPropertySet stored;
    other.saveParameters(stored, nullptr);
    effect.loadParameters(stored, nullptr);
    EXPECT_TRUE(sameBytes(*render(true), *render(false))) << "after a load";
    effect.randomizeParameters();
    EXPECT_TRUE(sameBytes(*render(true), *render(false))) << "after randomising";
}

TEST(Chalkboard, RegionRenderRedrawsOnlyItsRectangleAndErasedChalkShowsTheBoard)
{
    BrushTestServices services;
    std::unique_ptr<SxImageRgbaBytes> photo(loadCoffee());
    ASSERT_NE(photo, nullptr);
    ChalkboardEffect effect;
    // The border is switched off, as its chalk would otherwise lie over the erased part that is
    // compared with the bare board below.
    effect.borderColorStrength = 0.0f;
    StyleRenderSession session(effect, *photo);
    // Opening the session has given the effect its item for the photograph. The rest of the test
    // works on that item through a raw pointer, while the list keeps owning it.
    ASSERT_EQ(effect.chalkItems.size(), 1u) << "the main photo item";
    auto* item = dynamic_cast<SxChalkboardImageItem*>(effect.chalkItems.front());
    ASSERT_NE(item, nullptr);
    item->shadingTextureFileName = "chalk-01";

    Frame frame(photo->width, photo->height);
    frame.context.inputImage = frame.context.sourceImage = photo.get();
    frame.context.scale = 1.0f;
    // Copied, because the following renders may draw into the same result image.
    SxImageRgbaBytes before(*effect.getRenderedImage(&frame.context));
    ASSERT_FALSE(sameBytes(before, *effect.boardImage)) << "the photo is drawn in chalk";

    // Rub out a block of the item and render only a rectangle around it.
    ASSERT_NE(item->eraseMask, nullptr);
    // The upper left quarter of the mask, where 255 means fully erased. The mask has its own size,
    // so the loop uses the mask's halves and not those of the photograph.
    for (int y = 0; y < item->eraseMask->height / 2; ++y)
        std::fill(item->eraseMask->rowPointer(y), item->eraseMask->rowPointer(y) + item->eraseMask->width / 2,
                  (uint8_t) 255);
    // The erased quarter and this rectangle differ on purpose: erased pixels outside the rectangle
    // must keep their old chalk until a full render.
    const float rect[4] = { 10.0f, 10.0f, 200.0f, 150.0f };
    std::copy(rect, rect + 4, frame.context.dirtyRect);
    SxImageRgbaBytes region(*effect.getRenderedImage(&frame.context));

    // A full render with the erased mask is the reference for the pixels inside the rectangle. The
    // picture from before the erasing is the reference for those outside.
    effect.setNeedsRender(true);
    frame.setWhole();
    SxImageRgbaBytes full(*effect.getRenderedImage(&frame.context));
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
        {
            // Both ends count: columns 10 to 200 and rows 10 to 150 belong to the region. One more
            // or less on either side would compare a border pixel with the wrong reference.
            const bool inside = x >= 10 && x <= 200 && y >= 10 && y <= 150;
            const uint32_t expected = inside ? full.getPixel(x, y) : before.getPixel(x, y);
            ASSERT_EQ(region.getPixel(x, y), expected) << x << ", " << y;
            // The erased quarter of the item is plain board.
            if (x < photo->width / 2 - 2 && y < photo->height / 2 - 2)
            {
                // Compared in the full render, since the region render leaves part of the quarter
                // as it was. The two-pixel margin keeps away from the edge of the erased block.
                ASSERT_EQ(full.getPixel(x, y), effect.boardImage->getPixel(x, y)) << x << ", " << y;
            }
        }
    clearItems(effect);
}

// Draws one board in four ways, with one and two processors and with two settings of the row
// engine, and expects identical bytes. A difference would mean that the picture depends on how the
// work is split.
TEST(Chalkboard, OneAndTwoProcessorsDrawTheSameImage)
{
    {
        ChalkboardEffect host;
        const float band[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
        // Constructed to check its name and never started, so the empty context and the unit band
        // are not drawn with.
        ChalkboardFunItemRenderThread probe(host, band, LayerRenderContext());
        EXPECT_EQ(probe.getThreadName(), "ChalkboardFunItemRenderThread");
    }

    std::unique_ptr<SxImageRgbaBytes> photo(loadCoffee());
    ASSERT_NE(photo, nullptr);
    SxImageRgbaBytes* results[2] = {};
    ChalkboardEffect effect;
    StyleRenderSession session(effect, *photo);
    auto* bubble = new SxChalkboardBubbleItem();
    // The list takes ownership and the raw pointer stays valid until the items are cleared below.
    effect.chalkItems.add(std::unique_ptr<SxFunItem>(bubble));
    bubble->ownerEffect = &effect;
    // A new bubble draws its text at random, so the text and the placement are fixed here. All
    // renders use this same bubble, and whatever else it drew for itself is equal in each of them.
    bubble->textEditorString = "Back Soon";
    bubble->currentSelectedEditorStyle = 1;
    bubble->scale = SxStrokePoint(400.0f, 100.0f);
    bubble->center = SxStrokePoint(300.0f, 200.0f);
    bubble->orientation = 0.3;
    bubble->shadingTextureFileName = "chalk-02";
    Frame frame(photo->width, photo->height);
    frame.context.inputImage = frame.context.sourceImage = photo.get();
    // The count doubles as the index: one processor fills results[0], two fill results[1]. It
    // stays at 2 for the renders after the loop, which then differ from results[1] just in the row
    // engine's settings.
    for (int processors : { 1, 2 })
    {
        effect.processorCount = processors;
        effect.setNeedsRender(true);
        frame.setWhole();
        results[processors - 1] = new SxImageRgbaBytes(*effect.getRenderedImage(&frame.context));
    }
    // The board and the items drawn on one row-engine thread and in bands as
    // small as a row.
    const auto renderWith = [&](int threads, int64_t bandWork) {
        RowBands::setThreadCount(threads);
        RowBands::setMinimumBandWork(bandWork);
        effect.setNeedsRender(true);
        frame.setWhole();
        std::unique_ptr<SxImageRgbaBytes> image(new SxImageRgbaBytes(*effect.getRenderedImage(&frame.context)));
        // These settings belong to the row engine and not to this effect, so they are put back to
        // 0 before returning. Otherwise they would carry over into the tests that run later.
        RowBands::setThreadCount(0);
        RowBands::setMinimumBandWork(0);
        return image;
    };
    const auto oneThread = renderWith(1, 0);
    const auto rowBands = renderWith(0, 1);
    clearItems(effect);
    effect.processorCount = 0;
    // Each comparison links one result to the next, so together they show that all four are equal,
    // and the first that fails tells which step changed the picture.
    EXPECT_TRUE(sameBytes(*results[0], *results[1]));
    EXPECT_TRUE(sameBytes(*results[1], *oneThread));
    EXPECT_TRUE(sameBytes(*oneThread, *rowBands));
    // The checks above are expectations, which carry on after a failure, so these lines are still
    // reached. An assertion there would return early and leak both images.
    delete results[0];
    delete results[1];
}

// While the preview renders, the message thread records the undo state (the
// settings of the board and of every item; a product switch does so as the
// first render starts preparing the items' chalk) and paints the items'
// frames, which brings their corners up to date. What is saved meanwhile is
// whole: it loads into another board that draws the same image.
TEST(ChalkboardRender, ItemsSavedAndTheirFramesPaintedWhileTheFirstRenderRuns)
{
    BrushTestServices services;
    std::unique_ptr<SxImageRgbaBytes> photo(loadCoffee());
    ASSERT_NE(photo, nullptr);
    ChalkboardEffect effect;
    StyleRenderSession session(effect, *photo);
    ASSERT_EQ(effect.chalkItems.size(), 1u) << "the main photo item, not yet drawn";

    const LayerSaveOptions undoOptions { 1, 0, 0, 0 };
    const auto saveState = [&] {
        // As the undo state is recorded: every digit of the floats kept.
        const SxExactFloatScope exactFloats;
        // The scope must cover the save below. With shortened floats the restored board could
        // place or shade its chalk slightly differently, and the byte comparison at the end would
        // fail.
        SxPropertySet state;
        effect.saveParameters(state, &undoOptions);
        return state;
    };
    // As the placement tool paints the items' frames.
    const auto paintFrames = [&] {
        for (auto* item : effect.chalkItems)
            item->updateCorners();
    };
    // Set after the image has been stored, so the loop below cannot end before the result is
    // there. The image itself is read only after the join.
    std::atomic<bool> finished { false };
    std::unique_ptr<SxImageRgbaBytes> drawn;
    std::thread render([&] {
        drawn.reset(session.render({}));
        finished = true;
    });
    // The second condition covers a render that ends before this thread looks. This is an
    // expectation and not an assertion, because returning here would destroy a thread that was not
    // joined, which ends the whole program.
    EXPECT_TRUE(testsupport::waitUntil([&] { return effect.isBeingRendered() || finished; }));
    // Both, again and again until the render ends: every step of the render
    // meets them.
    paintFrames();
    const SxPropertySet first = saveState();
    // Starts as the first state, so that there is a valid one to restore even if the render is
    // over before the loop runs once.
    SxPropertySet last = first;
    while (! finished)
    {
        paintFrames();
        last = saveState();
    }
    render.join();
    ASSERT_NE(drawn, nullptr);

    const SxPropertySet* const states[] = { &first, &last };
    for (const SxPropertySet* state : states)
    {
        ChalkboardEffect restored;
        StyleRenderSession again(restored, *photo);
        // The session comes first, as it adds its own photo item. The load then replaces that item
        // with the saved ones, leaving the board with just the items of the state.
        restored.loadParameters(*state, &undoOptions);
        const std::unique_ptr<SxImageRgbaBytes> image(again.render({}));
        ASSERT_NE(image, nullptr);
        // An exact match is asked for, so a state saved with half-updated settings would show up
        // as soon as it changes a single pixel.
        EXPECT_TRUE(sameBytes(*image, *drawn)) << (state == &first ? "the first state" : "the last state");
        clearItems(restored);
    }
    clearItems(effect);
}

TEST(ChalkboardItems, FunItemMasksFlipsAndDabs)
{
    SxChalkboardFunItem item;
    item.image.own(new SxImageRgbaBytes(120, 80));
    item.image->fill(pixelOf(255, 255, 255));
    item.scale = SxStrokePoint(300.0f, 200.0f);
    item.center = SxStrokePoint(400.0f, 300.0f);
    // The corners follow from scale and centre, so they are brought up to date after both are set
    // and before the chalk is prepared.
    item.updateCorners();
    LayerRenderContext context;
    context.scale = 1.0f;
    item.prepareChalk(&context);
    ASSERT_NE(item.chalkMask, nullptr);
    ASSERT_NE(item.outlineMask, nullptr);
    // trunc(300 x 3 + 10) x trunc(200 x 3 + 10).
    EXPECT_EQ(item.chalkMask->width, 910);
    EXPECT_EQ(item.chalkMask->height, 610);
    EXPECT_EQ(item.outlineMask->width, 910);
    EXPECT_EQ(item.chalkMask->getPixel(0, 0), 0) << "the 5-pixel border";
    // The centre of the 910 x 610 mask, inside the all-white picture. 255 x 0.65 is 165.75, which
    // the cast cuts to 165.
    EXPECT_EQ(item.chalkMask->getPixel(455, 305), (int) (255 * 0.65f));
    ASSERT_NE(item.colorPaintImage, nullptr);
    EXPECT_EQ(item.colorPaintImage->width, 500);
    EXPECT_EQ(item.eraseMask->width, 300);

    // Two flips in one direction restore every byte.
    for (int k = 0; k < (int) item.chalkMask->byteCount(); ++k)
        item.chalkMask->data[k] = (uint8_t) (k * 7 + k / 910);
    // Both patterns differ from left to right and from top to bottom, the chalk one with the row
    // number k / 910 added. A uniform mask would look the same after a flip and prove nothing.
    for (int k = 0; k < (int) item.eraseMask->byteCount(); ++k)
        item.eraseMask->data[k] = (uint8_t) (k * 13);
    const SxImageAlphaByte chalkBefore(*item.chalkMask), eraseBefore(*item.eraseMask);
    for (bool horizontal : { true, false })
    {
        // One flip has to change the chalk and the second has to bring back both masks, so the
        // second direction starts from the original bytes again.
        item.flipImages(horizontal);
        EXPECT_NE(std::memcmp(item.chalkMask->data, chalkBefore.data, chalkBefore.byteCount()), 0);
        item.flipImages(horizontal);
        EXPECT_EQ(std::memcmp(item.chalkMask->data, chalkBefore.data, chalkBefore.byteCount()), 0);
        EXPECT_EQ(std::memcmp(item.eraseMask->data, eraseBefore.data, eraseBefore.byteCount()), 0);
    }
    item.flipImages(true);
    // A horizontal flip moves column x to 909 - x, so the last column now holds what the first one
    // held, in the same row.
    EXPECT_EQ(item.chalkMask->getPixel(909, 3), chalkBefore.getPixel(0, 3));

    // Dabs: a hard brush of 20 pixels in the middle of the item.
    SxBrush brush(20.0f, 0.0f, 1.0f);
    // Removes the test pattern, as the erase checks at the end expect 0 wherever no dab has
    // landed.
    item.clearEraseMask();
    // The item's centre, so the dab lands in the middle of each image whatever its size: at 250,
    // 250 in the paint image and at 150, 150 in the erase mask.
    const SxStrokePoint middle(400.0f, 300.0f);
    item.stampColorDab(middle, &brush, SxImageRgbaBytes::packPixel(255, 10, 200, 30), false);
    EXPECT_EQ(item.colorPaintImage->getPixel(250, 250), SxImageRgbaBytes::packPixel(255, 10, 200, 30));
    EXPECT_EQ(item.colorPaintImage->getPixel(10, 10), 0u) << "outside the dab";
    // Half alpha: Q = 128 over the opaque colour gives D = round(255 x 127 / 255) = 127.
    item.stampColorDab(middle, &brush, SxImageRgbaBytes::packPixel(128, 250, 0, 130), false);
    const uint32_t mixed = item.colorPaintImage->getPixel(250, 250);
    EXPECT_EQ(mixed & 0xFF, 255u);
    // 128 x 250 + 127 x 10 = 33270, and divided by 255 that is 130. Green gives 25400 / 255 = 99.
    // The weights add up to 255, which is why the alpha stays at 255.
    EXPECT_EQ((mixed >> 8) & 0xFF, (uint32_t) ((128 * 250 + 127 * 10) / 255));
    EXPECT_EQ((mixed >> 16) & 0xFF, (uint32_t) ((128 * 0 + 127 * 200) / 255));
    // Erasing lowers alpha by the dab value, never below 0.
    item.stampColorDab(middle, &brush, 0, true);
    EXPECT_EQ(item.colorPaintImage->getPixel(250, 250) & 0xFF, 0u);
    // Repeated to show that the mask stops at its maximum: adding 255 three times in a byte would
    // wrap round to 253.
    for (int k = 0; k < 3; ++k)
        item.stampEraseDab(middle, &brush, 255, false);
    EXPECT_EQ(item.eraseMask->getPixel(150, 150), 255);
    EXPECT_EQ(item.eraseMask->getPixel(5, 5), 0);
}

TEST(ChalkboardItems, SavedKeysRoundTripAndEmptySetsGiveDefaults)
{
    SxChalkboardImageItem item;
    item.image.own(new SxImageRgbaBytes(64, 48));
    item.image->fill(pixelOf(200, 100, 50));
    item.scale = SxStrokePoint(320.0f, 240.0f);
    item.center = SxStrokePoint(200.0f, 150.0f);
    item.chalkColor = SxImageRgbaBytes::packPixel(200, 10, 20, 30);
    item.chalkColorStrength = 0.75f;
    item.flippedH = true;
    item.edgeStyle = 2;
    item.shadingStyle = 1;
    item.outlineDetail = 0.4f;
    // Creates the paint image and the erase mask, which the next two lines write into. The pixel
    // setters take the value first and then the column and row.
    item.ensureChalkImages();
    item.colorPaintImage->setPixel(SxImageRgbaBytes::packPixel(255, 1, 2, 3), 7, 9);
    item.eraseMask->setPixel(99, 4, 5);
    SxPropertySet set;
    item.save(set);
    EXPECT_FALSE(set.containsKey("shadingTextureFileName")) << "an empty name is not written";
    ASSERT_TRUE(set.containsKey("placementImage"));
    // The text starts with a number followed by a dot, as in JUCE's own base64 form, where that
    // number is the count of bytes.
    EXPECT_TRUE(set.getValue("placementImage", {}).upToFirstOccurrenceOf(".", false, false).getIntValue() > 0);

    SxChalkboardImageItem loaded;
    loaded.load(set);
    EXPECT_EQ(loaded.chalkColor, item.chalkColor);
    EXPECT_FLOAT_EQ(loaded.chalkColorStrength, 0.75f);
    EXPECT_TRUE(loaded.flippedH);
    EXPECT_EQ(loaded.edgeStyle, 2);
    EXPECT_EQ(loaded.shadingStyle, 1);
    EXPECT_FLOAT_EQ(loaded.outlineDetail, 0.4f);
    // The offset is stored as text, so a small rounding difference is allowed, unlike for the
    // whole numbers above.
    EXPECT_NEAR(loaded.textureOffset.x, item.textureOffset.x, 1e-3);
    EXPECT_TRUE(loaded.shadingTextureFileName.isEmpty());
    ASSERT_NE(loaded.image.get(), nullptr);
    EXPECT_EQ(loaded.image->width, 64);
    ASSERT_NE(loaded.colorPaintImage, nullptr);
    EXPECT_EQ(loaded.colorPaintImage->getPixel(7, 9), SxImageRgbaBytes::packPixel(255, 1, 2, 3)) << "PNG is exact";
    ASSERT_NE(loaded.eraseMask, nullptr);
    EXPECT_EQ(loaded.eraseMask->getPixel(4, 5), 99);

    // Missing keys load as zero, false or nothing, not as the values a new item starts with: the
    // colour becomes 0, whereas a fresh item has opaque white.
    SxChalkboardFunItem empty;
    empty.load(SxPropertySet());
    EXPECT_EQ(empty.chalkColor, 0u);
    EXPECT_EQ(empty.chalkColorStrength, 0.0f);
    EXPECT_EQ(empty.textureRotation, 0.0f);
    EXPECT_FALSE(empty.savePlacementImageToPreset);
    EXPECT_FALSE(empty.flippedH || empty.flippedV);
    EXPECT_EQ(empty.image.get(), nullptr);

    // Undecodable embedded pictures are skipped.
    SxPropertySet broken;
    broken.setString("placementImage", "12.ABCDEFGHIJKLMNOP");
    SxChalkboardFunItem skipped;
    skipped.load(broken);
    EXPECT_EQ(skipped.image.get(), nullptr);

    // New items: opaque white chalk at 0.5, a rotation of one of four diagonals.
    for (int k = 0; k < 20; ++k)
    {
        SxChalkboardFunItem fresh;
        EXPECT_EQ(fresh.chalkColor, 0xFFFFFFFFu);
        EXPECT_GE(fresh.textureOffset.x, 0.0f);
        EXPECT_LE(fresh.textureOffset.y, 150.0f);
        // Solves rotation = -pi/4 + n x pi/2 for n, which has to be a whole number from 0 to 3. A
        // rotation of 3 pi/4, for example, gives n = 2. The item is made twenty times because the
        // rotation is drawn at random.
        const double quarter = ((double) fresh.textureRotation + kPi / 4.0) / (kPi / 2.0);
        EXPECT_NEAR(quarter, std::round(quarter), 1e-5);
        EXPECT_GE(std::round(quarter), 0.0);
        EXPECT_LE(std::round(quarter), 3.0);
    }
}

TEST(ChalkboardItems, Bubbles)
{
    // The text and the font are drawn at random, so several bubbles are made to cover more of the
    // choices.
    for (int k = 0; k < 12; ++k)
    {
        SxChalkboardBubbleItem bubble;
        bool builtIn = false;
        for (const char* text : SxChalkboardBubbleItem::builtInTexts)
            builtIn = builtIn || bubble.textEditorString == text;
        EXPECT_TRUE(builtIn) << bubble.textEditorString;
        EXPECT_GE(bubble.fontIndex, 1);
        // Font numbers count from 1. The lower bound of 1 keeps the check valid when no chalk font
        // is found, since the number is then still 1.
        EXPECT_LE(bubble.fontIndex, juce::jmax(1, SxChalkboardBubbleItem::chalkFonts().size()));
        EXPECT_FALSE(bubble.savePlacementImageToPreset);
        EXPECT_EQ(bubble.image.get(), nullptr);
    }
    for (int style : { 0, 1 })
    {
        SxChalkboardBubbleItem bubble;
        bubble.currentSelectedEditorStyle = style;
        bubble.scale = SxStrokePoint(400.0f, style == 0 ? 200.0f : 100.0f);
        bubble.updateCorners();
        LayerRenderContext context;
        bubble.prepareChalk(&context);
        ASSERT_NE(bubble.image.get(), nullptr);
        EXPECT_EQ(bubble.image->width, 2500);
        // The picture is 2500 wide and keeps the bubble's proportions: 400 x 200 gives 1250 rows
        // and 400 x 100 gives 625.
        EXPECT_EQ(bubble.image->height, style == 1 ? 625 : 1250);
        EXPECT_EQ(bubble.eraseMask->width, 500);
        ASSERT_NE(bubble.chalkMask, nullptr);
        // Counts the covered pixels, since the exact shapes depend on the font. An empty mask
        // would give 0.
        int lit = 0;
        for (size_t i = 0; i < bubble.chalkMask->byteCount(); ++i)
            lit += bubble.chalkMask->data[i] > 0 ? 1 : 0;
        EXPECT_GT(lit, 100) << "the text is drawn";
    }

    SxChalkboardBubbleItem bubble;
    juce::TextEditor editor;
    editor.setMultiLine(true);
    editor.setText("a\r\nb\nc", false);
    // Called by hand because the text was set without a change message. The handler removes the
    // line breaks from the stored text and writes the result back into the editor, so that both
    // agree.
    bubble.textEditorTextChanged(editor);
    EXPECT_EQ(bubble.textEditorString, "abc");
    EXPECT_EQ(editor.getText(), "abc");

    SxPropertySet set;
    set.setString("currentFontName", "");
    set.setString("textEditorString", "Hello");
    // Starts at 3, so the 1 found afterwards can only come from the load.
    bubble.fontIndex = 3;
    bubble.load(set);
    EXPECT_EQ(bubble.fontIndex, 1);
    EXPECT_EQ(bubble.textEditorString, "Hello");
}

namespace
{
// An item that reports its destruction to a counter outside it. It holds a reference, so the
// counter has to be declared before whatever owns the items and outlive them.
struct CountedChalkItem : SxChalkboardFunItem
{
    explicit CountedChalkItem(int& destroyedCount) : destroyed(destroyedCount) {}
    ~CountedChalkItem() override { ++destroyed; }
    int& destroyed;
};
}

TEST(ChalkboardItems, TheLayerDestroysItsItemsAndTheToolsDuplicatesOnce)
{
    BrushTestServices services;
    int destroyed = 0;
    // Lives on the stack, so a layer that wrongly took it over would delete memory that was never
    // allocated with new. It outlasts the block below and is not part of the final count.
    CountedChalkItem stranger(destroyed);
    {
        ChalkboardEffect effect;
        clearItems(effect);
        auto* kept = new CountedChalkItem(destroyed);
        auto* doomed = new CountedChalkItem(destroyed);
        effect.chalkItems.add(std::unique_ptr<SxFunItem>(kept));
        effect.chalkItems.add(std::unique_ptr<SxFunItem>(doomed));
        // The placement tool's duplicate: appended to the order, then reported.
        auto* copy = new CountedChalkItem(destroyed);
        // This list is the layer's own order, not a copy: the pointer is put in first and the
        // following call makes the layer its owner.
        effect.getFunItems(nullptr).push_back(copy);
        effect.funItemAdded(nullptr, copy);

        effect.deleteFunItem(doomed);
        EXPECT_EQ(destroyed, 1);
        // An item the layer does not hold is left alone, reported or not.
        effect.funItemAdded(nullptr, &stranger);
        // Neither call may change anything for an item that is not in the order: the count of
        // destroyed items stays at 1 and the two remaining items keep their places.
        effect.deleteFunItem(&stranger);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(effect.chalkItems.size(), 2u);
        EXPECT_EQ(effect.chalkItems[0], kept);
        EXPECT_EQ(effect.chalkItems[1], copy);

        // A load replaces the items, the duplicate among them.
        effect.loadParameters(SxPropertySet(), nullptr);
        // The deleted item was the first, and the load adds the kept one and the duplicate. A
        // duplicate destroyed twice or forgotten would give another number.
        EXPECT_EQ(destroyed, 3);
        auto* later = new CountedChalkItem(destroyed);
        effect.getFunItems(nullptr).push_back(later);
        effect.funItemAdded(nullptr, later);
    }
    // The effect's end destroys the item added after the load, the fourth. It had been handed over
    // like the duplicate, so ownership still works after the list was replaced.
    EXPECT_EQ(destroyed, 4);
}

TEST(Chalkboard, ItemsSaveAndLoadInOrder)
{
    ChalkboardEffect effect;
    clearItems(effect);
    auto* art = new SxChalkboardFunItem();
    art->image.own(new SxImageRgbaBytes(30, 20));
    art->image->fill(pixelOf(255, 255, 255));
    auto* bubble = new SxChalkboardBubbleItem();
    bubble->textEditorString = "Menu";
    auto* photo = new SxChalkboardImageItem();
    photo->savePlacementImageToPreset = true;
    photo->image.own(new SxImageRgbaBytes(16, 16));
    photo->image->fill(pixelOf(10, 20, 30));
    // The list is spelled out with the base type because the three pointers have different types.
    // Its order is the order in which the items are saved and loaded.
    for (SxFunItem* item : std::initializer_list<SxFunItem*> { art, bubble, photo })
        effect.chalkItems.add(std::unique_ptr<SxFunItem>(item));
    SxPropertySet set;
    effect.saveParameters(set, nullptr);
    EXPECT_EQ(set.getIntValue("placementPointsSize", 0), 3);

    ChalkboardEffect other;
    other.loadParameters(set, nullptr);
    // An assertion, since the lines below index the items and would read past the end of a shorter
    // list.
    ASSERT_EQ(other.chalkItems.size(), 3u);
    EXPECT_EQ(other.chalkItems[0]->getTypeName(), "ChalkboardFunItem");
    EXPECT_EQ(other.chalkItems[1]->getTypeName(), "ChalkboardBubbleItem");
    EXPECT_EQ(other.chalkItems[2]->getTypeName(), "ChalkboardImageItem");
    EXPECT_EQ(dynamic_cast<SxChalkboardBubbleItem*>(other.chalkItems[1])->textEditorString, "Menu");

    // Unknown classes and a count beyond the stored items are skipped.
    SxPropertySet odd;
    // Promises five items while just number 0 is stored, and that one has an unknown class. The
    // load has to pass over all five, and it also drops the three items from before.
    odd.setInt("placementPointsSize", 5);
    SxPropertySet unknown;
    unknown.setString("className", "SomethingElse");
    odd.setString("FunItemPreset_0", unknown.toXml()->toString());
    odd.setString("smudgeFileName", "smudge-03.JPG");
    other.loadParameters(odd, nullptr);
    EXPECT_TRUE(other.chalkItems.empty());
    // The file ending is cut off, so a name stored with it still matches the resource.
    EXPECT_EQ(other.smudgeFileName, "smudge-03");
    SxPropertySet none;
    none.setString("smudgeFileName", "a-none");
    other.loadParameters(none, nullptr);
    // This stored value does not survive as a name: the load puts the first smudge in its place.
    EXPECT_EQ(other.smudgeFileName, "smudge-01");
    EXPECT_EQ(other.chalkboardColor, 0u) << "missing keys load as 0";
    clearItems(effect);
}

TEST(Chalkboard, Fits)
{
    struct Case
    {
        int w, h;
        float fw, fh;
    };
    ChalkboardEffect effect;
    // The smaller picture is enlarged by about 3.001, which gives 3001 x 2400.8 and is cut to
    // 2400. The larger one keeps its size.
    const Case sources[] = { { 1000, 800, 3001, 2400 }, { 4000, 3000, 4000, 3000 } };
    for (const auto& c : sources)
    {
        SxImageRgbaBytes source(c.w, c.h);
        source.fill(pixelOf(1, 2, 3));
        SxImageRgbaBytes* prepared = effect.prepareSourceImage(&source);
        EXPECT_EQ(prepared->width, (int) c.fw);
        EXPECT_EQ(prepared->height, (int) c.fh);
        // A picture that needs no change is returned as it is. That one lives on the stack here,
        // so only a newly made image is released.
        if (prepared != &source)
            prepared->release();
    }
    // The three cases are enlarging, shrinking by 0.8 and a narrow picture that stays as it is.
    // The sizes are whole numbers, so they can be compared exactly.
    const Case objects[] = { { 400, 300, 1500, 1124 }, { 3000, 1000, 2400, 800 }, { 1, 50, 1, 50 } };
    for (const auto& c : objects)
    {
        const SxStrokePoint size = ChalkboardEffect::fitFunStuffSize(c.w, c.h);
        EXPECT_EQ(size.x, c.fw) << c.w << " x " << c.h;
        EXPECT_EQ(size.y, c.fh) << c.w << " x " << c.h;
    }
    EXPECT_EQ(ChalkboardEffect::fitPhotoSize(400, 300).x, 1500.0f);
    // The longer side decides: a wide photograph gets the 1501 in x, a tall one in y.
    EXPECT_EQ(ChalkboardEffect::fitMainPhotoSize(600, 400).x, 1501.0f);
    EXPECT_EQ(ChalkboardEffect::fitMainPhotoSize(400, 600).y, 1501.0f);
}

TEST(Chalkboard, BracketKeysStepTheCurrentBrushBy32)
{
    BrushTestServices services;
    ChalkboardEffect effect;
    std::unique_ptr<juce::Component> panel(effect.buildToolPanel());
    ASSERT_NE(effect.brushOnTool, nullptr);
    // The bracket keys act on the active tool, so the brush has to be made active first. The end
    // of the test shows that they are ignored with the placement tool.
    services.setActiveTool(effect.brushOnTool);
    struct Case
    {
        float from;
        int key;
        bool handled;
        float to;
    };
    // The size stays between 15 and 320. 40 - 32 = 8 is raised to 15 and 300 + 32 = 332 is lowered
    // to 320. At a limit, the key that leads beyond it is not handled.
    const Case cases[] = { { 15.0f, '[', false, 15.0f }, { 40.0f, '[', true, 15.0f }, { 300.0f, ']', true, 320.0f },
                           { 320.0f, ']', false, 320.0f }, { 100.0f, ']', true, 132.0f } };
    for (const auto& c : cases)
    {
        effect.paintBrushSize = c.from;
        EXPECT_EQ(effect.handleKeyPress(juce::KeyPress(c.key)), c.handled) << c.from;
        EXPECT_EQ(effect.paintBrushSize, c.to) << c.from;
        // The size was written to the field directly, without moving the slider. The slider is
        // therefore held against the new size only when the key was handled.
        EXPECT_EQ(effect.brushOnSizeSlider->slider->getValue(), c.handled ? c.to : effect.brushOnSizeSlider->slider->getValue());
    }
    services.setActiveTool(effect.placementTool);
    EXPECT_FALSE(effect.handleKeyPress(juce::KeyPress('[')));
    effect.releaseControls();
}

TEST(Chalkboard, RandomSettingsAndARealPhotograph)
{
    // Each new effect draws its settings at random, so the checks ask for membership in the
    // allowed sets and not for one value.
    for (int k = 0; k < 12; ++k)
    {
        ChalkboardEffect effect;
        const juce::uint32 boards[4] = { pixelOf(115, 140, 125), pixelOf(60, 175, 66), pixelOf(42, 97, 43),
                                         pixelOf(37, 107, 88) };
        EXPECT_NE(std::find(std::begin(boards), std::end(boards), effect.chalkboardColor), std::end(boards));
        EXPECT_TRUE(effect.borderColorStrength == 0.0f || effect.borderColorStrength == 0.75f);
        EXPECT_TRUE(effect.smudgeFileName.startsWith("smudge-"));
    }
    std::unique_ptr<SxImageRgbaBytes> photo(
        StyleRender::loadPhoto(juce::File(VARN_TESTDATA_DIR).getChildFile("chelsea.png")));
    ASSERT_NE(photo, nullptr);
    ChalkboardEffect effect;
    // Declared outside the block, so the picture is still there after the session has ended.
    std::unique_ptr<SxImageRgbaBytes> out;
    {
        StyleRenderSession session(effect, *photo);
        out.reset(session.render({}));
    }
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->width, photo->width);
    juce::Image picture;
    wrapAsJuceImage(*out, picture);
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile("chalkboard-chelsea.png");
    // JUCE's file stream writes on at the end of an existing file. Without this, a second run
    // would append its picture to the old one.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
    clearItems(effect);
}

TEST(Chalkboard, ResourceGroupsAndTheirThumbnails)
{
    const char* const pairs[3][2] = { { "Chalkboard-Textures2", "Chalkboard-Thumbnail_Textures2" },
                                      { "Chalkboard-Smudges", "Chalkboard-Thumbnail_Smudges" },
                                      { "Chalkboard-Fun Stuff", "Chalkboard-Thumbnail_Fun Stuff" } };
    for (const auto& pair : pairs)
    {
        const juce::StringArray images = resourceEntryNames(pair[0], false);
        EXPECT_GT(images.size(), 0) << pair[0];
        // The names must match in order as well as in number, so that an entry chosen by its
        // thumbnail leads to the full picture of the same name.
        EXPECT_EQ(images, resourceEntryNames(pair[1], false)) << pair[1];
        std::unique_ptr<SxImageRgbaBytes> first(loadResourceRgbaImage(pair[0], images[0]));
        ASSERT_NE(first, nullptr) << pair[0];
        EXPECT_GT(first->width, 100);
    }
    for (const char* edge : { "edge-round", "edge-01b" })
    {
        std::unique_ptr<SxImageAlphaByte> mask(loadResourceAlphaImage("Chalkboard_Edges", edge));
        ASSERT_NE(mask, nullptr) << edge;
        // Both masks are solid in the middle and empty in the corner, so they fade a picture out
        // towards its edges.
        EXPECT_EQ(mask->getPixel(mask->width / 2, mask->height / 2), 255) << edge;
        EXPECT_EQ(mask->getPixel(0, 0), 0) << edge;
    }
}

TEST(Chalkboard, PageAndFunStuffList)
{
    BrushTestServices services;
    ChalkboardEffect effect;
    effect.buildControls();
    ASSERT_NE(effect.funStuffList, nullptr);
    ASSERT_NE(effect.smudgePicker, nullptr);
    ASSERT_NE(effect.itemEditorContainer, nullptr);
    EXPECT_EQ(effect.mainTabs[0]->getName(), "Adjust");
    EXPECT_EQ(effect.funStuffList->getEntryCount(), resourceEntryCount("Chalkboard-Thumbnail_Fun Stuff"));
    EXPECT_EQ((int) effect.funStuffList->getThumbnailButtons().size(), effect.funStuffList->getEntryCount());
    juce::Component holder;
    holder.setSize(440, 600);
    // Puts the list into the given component and stretches it to that component's height, which
    // the next two checks confirm.
    effect.toolEvent(&holder);
    EXPECT_EQ(effect.funStuffList->getParentComponent(), &holder);
    EXPECT_EQ(effect.funStuffList->getHeight(), 600);
    const juce::Image shot = holder.createComponentSnapshot(holder.getLocalBounds());
    juce::FileOutputStream stream(juce::File::getCurrentWorkingDirectory().getChildFile("chalkboard-funstuff.png"));
    juce::PNGImageFormat().writeImageToStream(shot, stream);
    // The holder merely shows the list. It is taken out before the controls are released, as that
    // release deletes it.
    holder.removeChildComponent(effect.funStuffList);
    effect.releaseControls();
}

// The fun-stuff pop-over is the effect's: a choice closes it, the next opening
// replaces it, and the controls' release deletes it with its panel and the
// list, leaving nothing in the window.
TEST(Chalkboard, FunStuffPopOverIsTheEffectsAndGoesWithTheControls)
{
    // Provides the window in which the pop-over appears, and registers itself for as long as it
    // lives. It is declared before the effect, so the window is still there when the effect is
    // destroyed.
    struct MainWindow : SxMainComponentServices
    {
        juce::Component window;
        MainWindow()
        {
            window.setSize(1200, 900);
            SxMainComponentServices::setInstance(this);
        }
        ~MainWindow() override { SxMainComponentServices::setInstance(nullptr); }
        juce::Component* getMainWindow() override { return &window; }
    } main;
    BrushTestServices services;
    ChalkboardEffect effect;
    effect.buildControls();
    // A button of the test's own that carries this name. Handing it to controlChanged opens the
    // pop-over.
    juce::TextButton button("addFunStuffButton");
    main.window.addAndMakeVisible(button);
    button.setBounds(1000, 100, 80, 30);

    effect.controlChanged(&button);
    ASSERT_NE(effect.callOutBox, nullptr);
    // A safe pointer turns null when its component is deleted, so the test can tell a hidden box
    // from a deleted one.
    const juce::Component::SafePointer<juce::Component> first(effect.callOutBox.get());
    EXPECT_EQ(effect.callOutBox->getParentComponent(), &main.window);
    EXPECT_TRUE(effect.callOutBox->isParentOf(effect.funStuffList));
    effect.imageListItemChosen(effect.funStuffList, 0);
    // The choice hides the box but does not delete it yet. The object goes when the next one is
    // opened, while the list itself is moved on into the new box.
    ASSERT_NE(first.getComponent(), nullptr);
    EXPECT_TRUE(effect.callOutBox->isDismissed());
    EXPECT_FALSE(effect.callOutBox->isVisible());

    effect.controlChanged(&button);
    EXPECT_EQ(first.getComponent(), nullptr);
    ASSERT_NE(effect.callOutBox, nullptr);
    EXPECT_TRUE(effect.callOutBox->isParentOf(effect.funStuffList));
    const juce::Component::SafePointer<juce::Component> second(effect.callOutBox.get()), list(effect.funStuffList);
    effect.releaseControls();
    EXPECT_EQ(second.getComponent(), nullptr);
    EXPECT_EQ(list.getComponent(), nullptr);
    EXPECT_EQ(main.window.getNumChildComponents(), 1); // the button
}

// The board colour's picker offers alpha and the colour keeps the alpha
// chosen there; the border colour's picker offers none.
TEST(Chalkboard, OnlyTheBoardColourOffersAlpha)
{
    BrushTestServices services;
    ChalkboardEffect effect;
    effect.buildControls();
    // Finds a colour chip by name anywhere below the tab pages and returns its picker, or null if
    // there is no such chip. The search calls itself, which is why it is held in a std::function.
    const auto pickerOf = [&](const juce::String& name) -> SxColorPicker* {
        SxColorChipSelectionSlider* chip = nullptr;
        const std::function<void(juce::Component&)> find = [&](juce::Component& parent) {
            for (auto* child : parent.getChildren())
            {
                if (auto* found = dynamic_cast<SxColorChipSelectionSlider*>(child); found && found->getName() == name)
                    chip = found;
                find(*child);
            }
        };
        for (auto* page : effect.mainTabs)
            find(*page);
        return chip != nullptr ? chip->colourPicker : nullptr;
    };
    SxColorPicker* board = pickerOf("chalkboardColorSlider");
    SxColorPicker* border = pickerOf("borderWidthAndBorderColorSlider");
    ASSERT_TRUE(board != nullptr && border != nullptr);
    EXPECT_TRUE(board->getSelector()->showsAlphaChannel());
    EXPECT_FALSE(border->getSelector()->showsAlphaChannel());

    // A colour chosen in the open picker, as the picker hears it.
    board->getSelector()->setCurrentColour(juce::Colour((juce::uint8) 10, 20, 30, (juce::uint8) 100),
                                           juce::dontSendNotification);
    // The colour was set without a notification, so the listener is called directly and the effect
    // has its new colour by the next line, with no message loop needed.
    board->changeListenerCallback(board->getSelector());
    EXPECT_EQ((int) (effect.chalkboardColor & 0xFFu), 100);
    // Red follows alpha in the packed colour: 100 in the lowest byte and 10 in the one above.
    EXPECT_EQ((int) ((effect.chalkboardColor >> 8) & 0xFFu), 10);
    effect.releaseControls();
}
