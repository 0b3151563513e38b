// The comics styles: keys, random draws, the render pipeline's rules and the
// placed items drawn over the cached comic.

#include "StyleTestSupport.h"

#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "effects/comics/Comic.h"
#include "effects/comics/Halftone.h"
#include "effects/comics/NoirComics.h"
#include "effects/comics/PopComics.h"
#include "effects/comics/PulpComics.h"
#include "imaging/BlendModes.h"
#include "imaging/ColorSpaces.h"
#include "layers/LayerRenderContext.h"
#include "layers/LayerSaveOptions.h"
#include "tools/SxBubbleItem.h"
#include "tools/SxFunItem.h"
#include "tools/SxFunStuffPlacementTool.h"
#include "ui/PackedColour.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelSixColorPickers.h"
#include "ui/controls/SxThreeImageButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

using namespace styletest;

namespace
{
// A placed item of one colour, size w x h, centred at (cx, cy).
SxFunItem* makeItem(float cx, float cy, float w, float h, uint32_t colour)
{
    // The item comes back as a bare pointer that the caller has to pass on. In these tests a
    // unique_ptr moved into funItems takes it over.
    auto* item = new SxFunItem();
    item->image.own(new SxImageRgbaBytes(16, 16));
    // Columns 0 to 7 take the caller's colour and columns 8 to 15 a fixed green, so the picture
    // has a left and a right half that can be told apart.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            item->image->setPixel(x < 8 ? colour : packedFromChannels(30, 200, 60, 255), x, y);
    item->center = SxStrokePoint(cx, cy);
    item->scale = SxStrokePoint(w, h);
    item->orientation = 0.3;
    item->placementImageFileName = "Star";
    // The corners follow from the centre, scale and orientation set above, so this call comes
    // after them. A test that changes one of those fields later has to call it again before
    // drawing.
    item->updateCorners();
    return item;
}

// The context borrows the photograph for both its input and its source image. The photograph has
// to outlive the context and whatever is rendered through it.
LayerRenderContext contextFor(SxImageRgbaBytes& photo, float scale)
{
    LayerRenderContext context;
    context.scale = scale;
    context.inputImage = &photo;
    context.sourceImage = &photo;
    return context;
}

// The photograph shrunk to a small working size, for quick renders.
SxImageRgbaBytes* smallPhoto(int width, int height, const char* name = "coffee.png")
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto(name));
    // A photograph that cannot be loaded gives null, which callers assert on before they
    // dereference the result.
    if (!photo)
        return nullptr;
    auto* small = new SxImageRgbaBytes(width, height);
    // Both rectangles name the last pixel itself, not one past it, hence the minus one. A 320 x
    // 241 target ends at (319, 240).
    const float from[4] = { 0.0f, 0.0f, (float) (photo->width - 1), (float) (photo->height - 1) };
    const float to[4] = { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
    small->copyScaledRegion(*photo, from, to, 1);
    return small;
}

}

TEST(ComicStyle, FullSizeSourceFollowsTheEnlargementRule)
{
    struct Case
    {
        int w, h, expectedW, expectedH;
    };
    // The longer side is brought up to 2001 and the other follows in proportion, so 1000 x 500
    // becomes 2001 x 999. A longer side of 2001 or more stays as it is, and so does a picture one
    // pixel wide or high, which is not stretched.
    const Case cases[] = { { 1000, 500, 2001, 999 },   { 500, 1000, 999, 2001 }, { 1999, 1999, 2001, 2001 },
                           { 3000, 2000, 3000, 2000 }, { 2001, 1000, 2001, 1000 }, { 1, 500, 1, 500 },
                           { 700, 1, 700, 1 } };
    Comic style;
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image(c.w, c.h);
        SxImageRgbaBytes* prepared = style.prepareSourceImage(&image);
        EXPECT_EQ(prepared->width, c.expectedW) << c.w << " x " << c.h;
        EXPECT_EQ(prepared->height, c.expectedH) << c.w << " x " << c.h;
        // The same pointer has to come back exactly when the size is unchanged. Callers tell by
        // that comparison whether they received a new image.
        EXPECT_EQ(prepared == &image, c.expectedW == c.w && c.expectedH == c.h);
        // A new image belongs to the caller. The original lives on the stack here, so deleting
        // without this comparison would free memory that was not allocated with new.
        if (prepared != &image)
            delete prepared;
    }
}

TEST(ComicStyle, RandomDotSizeIsFineSmallOrMedium)
{
    Comic style;
    int fine = 0;
    for (int i = 0; i < 4000; ++i)
    {
        style.randomizeParameters();
        ASSERT_GE(style.dotSize, 0);
        ASSERT_LE(style.dotSize, 2);
        // Size 0 is the fine dot, and the loop counts how often it is drawn.
        fine += style.dotSize == 0 ? 1 : 0;
        ASSERT_GE(style.dotStyle, 0);
        ASSERT_LE(style.dotStyle, 2);
    }
    // The bounds are 3 and 7.5 percent of 4000 draws. A chance of one in twenty would give about
    // 200 with a spread near 14, so random variation stays far inside them.
    EXPECT_GT(fine, 120);
    EXPECT_LT(fine, 300);
}

TEST(ComicStyle, KeysRoundTripAndMissingKeysTakeTheTableDefaults)
{
    Comic saved;
    saved.textureFileName = "05";
    saved.lineAngle = 0.4f;
    saved.dotSize = 1;
    saved.borderColor = packedFromChannels(10, 20, 30, 255);
    SxPropertySet set;
    saved.saveParameters(set, nullptr);
    // A colour is stored one channel to a key, as decimal text, so the green of (10, 20, 30) reads
    // back as "20".
    EXPECT_EQ(set.getValue("borderColor.green", {}), "20");

    Comic loaded;
    loaded.loadParameters(set, nullptr);
    EXPECT_EQ(loaded.textureFileName, "05");
    EXPECT_FLOAT_EQ(loaded.lineAngle, 0.4f);
    EXPECT_EQ(loaded.dotSize, 1);
    EXPECT_EQ(loaded.borderColor, saved.borderColor);

    // The first archive entry is the expected fallback for a texture name that is missing or
    // unknown. It is read from the archive, so the test does not depend on which textures are
    // packed.
    const juce::String first = resourceEntryNames("Benzik_Textures", false)[0];
    ASSERT_TRUE(first.isNotEmpty());
    const struct
    {
        // The first two cases lose their file extension, whatever its case. The last two have no
        // usable name and fall back to the first texture.
        const char* stored;
        juce::String expected;
    } names[] = { { "03.JPG", "03" }, { "14.png", "14" }, { "a-none", first }, { "", first } };
    for (const auto& name : names)
    {
        SxPropertySet bare;
        // An empty string stands for a key that is left out altogether, not for a key stored with
        // an empty value.
        if (*name.stored != 0)
            bare.setString("textureFileName", name.stored);
        loaded.loadParameters(bare, nullptr);
        EXPECT_EQ(loaded.textureFileName, name.expected) << name.stored;
        // The same object is loaded again for each case and held 0.4 and 1 from the round trip
        // above. The first pass therefore shows that missing keys overwrite old values with the
        // defaults.
        EXPECT_FLOAT_EQ(loaded.lineAngle, 0.25f);
        EXPECT_EQ(loaded.dotSize, 0);
    }
}

TEST(ComicItems, ItemsRoundTripInOrderAndUnknownClassesAreSkipped)
{
    Comic style;
    style.funItems.add(std::unique_ptr<SxFunItem>(makeItem(100.0f, 80.0f, 60.0f, 40.0f, packedFromChannels(250, 0, 0, 255))));
    auto* bubble = new SxBubbleItem();
    bubble->placementImageFileName = "Bubble_Speech";
    bubble->center = SxStrokePoint(300.0f, 200.0f);
    bubble->scale = SxStrokePoint(120.0f, 90.0f);
    bubble->text = "Hello";
    // The list owns the bubble from here on. The bare pointer was needed to fill in the bubble's
    // own fields first.
    style.funItems.add(std::unique_ptr<SxFunItem>(bubble));
    SxPropertySet set;
    style.saveParameters(set, nullptr);
    // Entries are numbered from 0, so two items use the suffixes 0 and 1, and the added third
    // entry gets the suffix 2.
    EXPECT_EQ(set.getIntValue("placementPointSize", 0), 2);
    EXPECT_EQ(set.getValue("placementPointClass1", {}), "BubbleItem");

    // A third entry of an unknown class and a count beyond the entries present.
    set.setString("placementPointClass2", "SpotItem");
    set.setString("placementPointImageName2", "Star");
    set.setInt("placementPointSize", 7);

    Comic other;
    other.loadParameters(set, nullptr);
    // Seven entries are announced: two are real, one has an unknown class and four have no keys.
    // Only the two real ones may arrive, in their saved order.
    ASSERT_EQ(other.funItems.order().size(), 2u);
    EXPECT_EQ(other.funItems.order()[0]->getTypeName(), "FunItem");
    EXPECT_EQ(other.funItems.order()[0]->placementImageFileName, "Star");
    EXPECT_NEAR(other.funItems.order()[0]->center.x, 100.0f, 0.01f);
    EXPECT_NEAR(other.funItems.order()[0]->center.y, 80.0f, 0.01f);
    ASSERT_EQ(other.funItems.order()[1]->getTypeName(), "BubbleItem");
    auto* loadedBubble = dynamic_cast<SxBubbleItem*>(other.funItems.order()[1]);
    ASSERT_NE(loadedBubble, nullptr);
    EXPECT_EQ(loadedBubble->text, "Hello");
    EXPECT_EQ(loadedBubble->placementImageFileName, "Bubble_Speech");
    EXPECT_NEAR(loadedBubble->center.x, 300.0f, 0.01f);
    // The text box came back from the bubble's mask: its box of values above
    // 100 and the two insets scaled by the item's whole width over the mask's.
    {
        std::unique_ptr<SxImageAlphaByte> mask(loadResourceAlphaImage("Bubbles", "Bubble_Speech_m"));
        ASSERT_NE(mask, nullptr);
        // The box starts inside out, so the first pixel above 100 sets all four sides. If no pixel
        // qualifies, x0 stays at the mask's width and x1 at -1, and the check after the loop
        // fails.
        int x0 = mask->width, y0 = mask->height, x1 = -1, y1 = -1;
        for (int y = 0; y < mask->height; ++y)
            for (int x = 0; x < mask->width; ++x)
                if (mask->rowPointer(y)[x] > 100)
                {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        ASSERT_LT(x0, x1);
        EXPECT_EQ(loadedBubble->textBox[0], (float) x0);
        EXPECT_EQ(loadedBubble->textBox[1], (float) y0);
        EXPECT_EQ(loadedBubble->textBox[2], (float) x1);
        EXPECT_EQ(loadedBubble->textBox[3], (float) y1);
        loadedBubble->updateCorners();
        const auto bounds = transformBounds(*loadedBubble);
        // The bounds name the first and last pixel, so one is added to get a width. A span of 119
        // counts as 120, and over a mask 240 wide that would make f 0.5. This one factor scales
        // the vertical insets too.
        const float f = std::floor(bounds[2] - bounds[0] + 1.0f) / (float) mask->width;
        EXPECT_GT(f, 0.0f);
        EXPECT_FLOAT_EQ(loadedBubble->textInsetTopLeft.x, (float) x0 * f);
        EXPECT_FLOAT_EQ(loadedBubble->textInsetTopLeft.y, (float) y0 * f);
        // The lower right insets are distances from the mask's right and bottom edges, so they use
        // the width and height less the box's far side.
        EXPECT_FLOAT_EQ(loadedBubble->textInsetBottomRight.x, (float) (mask->width - x1) * f);
        EXPECT_FLOAT_EQ(loadedBubble->textInsetBottomRight.y, (float) (mask->height - y1) * f);
    }
    EXPECT_NE(loadedBubble->getImage(), nullptr);

    // A text edit swaps the bubble's picture only while no render holds the items.
    {
        SxImageRgbaBytes* const before = loadedBubble->getImage();
        std::atomic<bool> swapped { false };
        // The thread object is declared outside the locked block so that it can be joined after
        // the lock is released. Joining inside the block would deadlock, with the edit waiting for
        // the lock and this thread waiting for the edit.
        std::thread edit;
        {
            // This lock can be entered again by the thread that holds it, so the edit has to run
            // on a second thread to be held back at all.
            const juce::ScopedLock hold(other.funItems.lock());
            edit = std::thread([&] {
                loadedBubble->text = "Hi there";
                loadedBubble->renderBubbleText();
                swapped = true;
            });
            // The pause gives the edit time to reach the lock. On a slow machine the thread may
            // not have got that far, but then the flag is still false and the checks do not fail
            // by mistake.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_FALSE(swapped.load());
            EXPECT_EQ(loadedBubble->getImage(), before);
        }
        // The join makes sure the edit has finished before the flag and the new picture are read.
        edit.join();
        EXPECT_TRUE(swapped.load());
        EXPECT_NE(loadedBubble->getImage(), before);
    }

    // A load marked as a preset-thumbnail copy leaves the layer's items alone.
    SxPropertySet empty;
    const LayerSaveOptions thumbnailCopy(0, 1);
    other.loadParameters(empty, &thumbnailCopy);
    EXPECT_EQ(other.funItems.order().size(), 2u);
    // The same empty set loaded without options is an ordinary load. It has no item count, so the
    // list is emptied, which shows that the options alone protected the items before.
    other.loadParameters(empty, nullptr);
    EXPECT_TRUE(other.funItems.order().empty());
}

TEST(ComicItems, BringToFrontAndDeleteKeepTheListConsistent)
{
    Comic style;
    auto* a = makeItem(50, 50, 20, 20, 0xFFu);
    auto* b = makeItem(80, 50, 20, 20, 0xFFu);
    auto* c = makeItem(110, 50, 20, 20, 0xFFu);
    for (auto* item : { a, b, c })
        style.funItems.add(std::unique_ptr<SxFunItem>(item));
    // The front is the end of the list. Moving a there turns a, b, c into b, c, a and leaves the
    // others in their relative order.
    style.bringFunItemToFront(a);
    EXPECT_EQ(style.funItems.order(), (std::vector<SxFunItem*> { b, c, a }));
    style.deleteFunItem(c);
    EXPECT_EQ(style.funItems.order(), (std::vector<SxFunItem*> { b, a }));
    // This item lives on the stack and was never added, so the list must ignore it: removing it as
    // if it were owned would free stack memory.
    SxFunItem stranger;
    style.deleteFunItem(&stranger);
    EXPECT_EQ(style.funItems.order().size(), 2u);
    // Each layer owns its items: another layer's reset leaves them, its own empties them.
    PopComics pop;
    pop.resetParameters();
    EXPECT_EQ(style.funItems.order().size(), 2u);
    style.resetParameters();
    EXPECT_TRUE(style.funItems.order().empty());
}

TEST(ComicItems, TheToolReordersTheListUnderTheItemsLock)
{
    ToolSwitch tools;
    Comic style;
    // Building the panel also creates the placement tool, so the tool is checked after this call.
    // The panel is kept in scope while the tool is in use.
    std::unique_ptr<juce::Component> panel(style.buildToolPanel());
    ASSERT_NE(style.placementTool, nullptr);
    // The tool has to hold the address of this layer's own lock. With a different lock its
    // reordering would not be kept apart from a render that walks the list.
    EXPECT_EQ(style.placementTool->itemsLock, &style.funItems.lock());
    auto* a = makeItem(50, 50, 20, 20, 0xFFu);
    auto* b = makeItem(80, 50, 20, 20, 0xFFu);
    for (auto* item : { a, b })
        style.funItems.add(std::unique_ptr<SxFunItem>(item));
    // The tool's own reorder, then the style's answer to the selection.
    style.placementTool->bringToFrontOnSelect = true;
    style.placementTool->selectFunItem(a);
    EXPECT_EQ(style.funItems.order(), (std::vector<SxFunItem*> { b, a }));
    // With the tool's own reorder switched off, a change of order can come only from the style's
    // answer to the selection. Selecting b turns b, a back into a, b.
    style.placementTool->bringToFrontOnSelect = false;
    style.placementTool->selectFunItem(b);
    EXPECT_EQ(style.funItems.order(), (std::vector<SxFunItem*> { a, b }));
    // Every hold ended: another thread takes the lock at once.
    bool taken = false;
    // The attempt is made from another thread because the lock lets its holder in again. On this
    // thread tryEnter would succeed even if a hold had been left open.
    std::thread other([&] {
        taken = style.funItems.lock().tryEnter();
        if (taken)
            style.funItems.lock().exit();
    });
    other.join();
    EXPECT_TRUE(taken);
    style.releaseControls();
}

TEST(ComicItems, AnItemAcrossTheMiddleDrawsLikeOneThreadAndMovesWithoutTrace)
{
    // The odd height of 241 puts a single middle row at 120, so the picture does not split into
    // two equal halves.
    SxRef<SxImageRgbaBytes> photo(smallPhoto(320, 241));
    ASSERT_TRUE(photo);
    Comic style;
    style.textureFileName = "04";
    LayerRenderContext context = contextFor(*photo, 320.0f / 1024.0f);
    style.setNeedsRender(true);
    style.getRenderedImage(&context);
    ASSERT_NE(style.cachedRender, nullptr);

    // The item is centred on row 120 and is 110 high before its tilt, so it reaches about 55 rows
    // to either side of the middle and both halves have to draw part of it.
    auto* item = makeItem(160.0f, 120.0f, 150.0f, 110.0f, packedFromChannels(250, 10, 10, 255));
    style.funItems.add(std::unique_ptr<SxFunItem>(item));
    // This gives the expected picture: a copy of the cached comic with the item drawn over it in
    // one call, on this thread, across the whole area.
    const auto drawnOnce = [&](SxImageRgbaBytes& into)
    {
        into.copyPixelsFrom(*style.cachedRender);
        const float whole[4] = { 0.0f, 0.0f, (float) into.width - 1.0f, (float) into.height - 1.0f };
        LayerRenderContext plain = context;
        style.renderComicFunItem(into, item, plain, whole);
    };
    SxImageRgbaBytes reference(photo->width, photo->height);
    drawnOnce(reference);
    // No new render is requested, so the item is drawn over the comic already cached. The cache
    // must stay free of items, because the reference and the pixel checks below both start from
    // it.
    SxImageRgbaBytes* twoThreads = style.getRenderedImage(&context);
    EXPECT_TRUE(sameBytes(*twoThreads, reference));
    // The item really changed pixels on both sides of the middle row.
    EXPECT_NE(twoThreads->getPixel(150, 100), style.cachedRender->getPixel(150, 100));
    EXPECT_NE(twoThreads->getPixel(150, 140), style.cachedRender->getPixel(150, 140));

    const auto before = transformBounds(*item);
    item->center = SxStrokePoint(90.0f, 70.0f);
    item->updateCorners();
    const auto after = transformBounds(*item);
    LayerRenderContext moved = context;
    // The redrawn area joins the item's old and new bounds. With the new bounds alone, the pixels
    // at the old place would not be restored from the cached comic.
    moved.dirtyRect[0] = std::min(before[0], after[0]);
    moved.dirtyRect[1] = std::min(before[1], after[1]);
    moved.dirtyRect[2] = std::max(before[2], after[2]);
    moved.dirtyRect[3] = std::max(before[3], after[3]);
    SxImageRgbaBytes* redrawn = style.getRenderedImage(&moved);
    // The reference is rebuilt from the clean cache at the new position, so a remnant of the old
    // drawing would make the comparison fail.
    drawnOnce(reference);
    EXPECT_TRUE(sameBytes(*redrawn, reference));
}

TEST(ComicItems, ItemPixelsArePrintedOnThePaper)
{
    Comic style;
    SxImageRgbaBytes out(4, 4);
    float all[4] = { 0.0f, 0.0f, 3.0f, 3.0f };
    out.fillRect(all, packedFromChannels(0, 0, 255, 255));
    const uint32_t paperColour = packedFromChannels(200, 150, 100, 128);
    // The paper is put in place by hand because the item is drawn directly, without a render that
    // would prepare it.
    style.renderPaper.reset(new SxImageRgbaBytes(4, 4));
    style.renderPaper->fillRect(all, paperColour);
    // An item of 8 x 8 centred at (2, 2) covers the whole 4 x 4 image. The tested pixel at x = 1
    // is left of the centre and so takes the given colour, not the green.
    SxFunItem* item = makeItem(2.0f, 2.0f, 8.0f, 8.0f, packedFromChannels(240, 60, 20, 200));
    item->orientation = 0.0;
    item->updateCorners();
    style.funItems.add(std::unique_ptr<SxFunItem>(item));
    LayerRenderContext context;
    const float whole[4] = { 0.0f, 0.0f, 3.0f, 3.0f };
    style.renderComicFunItem(out, item, context, whole);

    // By hand for the item's left-half colour over the opaque blue pixel.
    const auto m = [](int a, int b) { return (a * b + 128 + ((a * b + 128) >> 8)) >> 8; };
    // The channels are in memory order, alpha first and then red, green and blue, to match the
    // bytes copied into and out of the packed values below.
    const int t[4] = { 200, 240, 60, 20 }, p[4] = { 128, 200, 150, 100 };
    // The paper's alpha sets how strongly it prints: 128 / 255 is about 0.502, so roughly half of
    // each blend shows.
    const double e = 128.0 / 255.0;
    uint8_t mm[4] = { (uint8_t) t[0] }, tt[4] = { (uint8_t) t[0] };
    for (int c = 1; c < 4; ++c)
    {
        mm[c] = (uint8_t) m(t[c], p[c]);
        // The multiplied colour is mixed in by e and the fraction dropped. Red goes from 240 and
        // 188 to 213.9, which is stored as 213. The alpha keeps the item's 200.
        tt[c] = (uint8_t) (int) (t[c] * (1.0 - e) + mm[c] * e);
    }
    uint8_t ov[4];
    std::memcpy(ov, mm, 4);
    uint32_t tPacked, pPacked = paperColour;
    std::memcpy(&tPacked, tt, 4);
    // The overlay works on the result of the multiply step, not on the item's first colour, so the
    // order of the two steps affects the result.
    overlayPixel(ov, tPacked, pPacked);
    int s[4];
    for (int c = 0; c < 4; ++c)
        s[c] = (int) (tt[c] * (1.0 - e) + ov[c] * e);
    // The backdrop is opaque, so it gets what the item's alpha leaves: an alpha of 200 gives k =
    // 55 and a total of 255. The colours are then averaged by these two weights.
    const int k = m(255 - s[0], 255);
    const int a = s[0] + k;
    const uint8_t* d = out.rowPointer(1) + 4;
    EXPECT_EQ(d[0], a);
    EXPECT_EQ(d[1], (s[1] * s[0] + 0 * k) / a);
    EXPECT_EQ(d[3], (s[3] * s[0] + 255 * k) / a);
}

TEST(ComicRender, EveryStyleRendersTheSameBytesTwiceAndKeepsTransparency)
{
    SxRef<SxImageRgbaBytes> photo(smallPhoto(300, 200, "chelsea.png"));
    ASSERT_TRUE(photo);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            photo->setPixel(photo->getPixel(x, y) & 0xFFFFFF00u, x, y);
    const std::unique_ptr<Layer> styles[] = { std::make_unique<Comic>(), std::make_unique<Halftone>(),
                                              std::make_unique<NoirComics>(), std::make_unique<PopComics>(),
                                              std::make_unique<PulpComics>() };
    for (const auto& style : styles)
    {
        // One session: opening a picture gives the pop styles new colours.
        StyleRenderSession session(*style, *photo);
        SxRef<SxImageRgbaBytes> first(session.render({}));
        // Without this request the second call could hand back the cached picture, and the
        // comparison would prove nothing about rendering.
        style->setNeedsRender(true);
        SxRef<SxImageRgbaBytes> second(session.render({}));
        ASSERT_TRUE(first && second) << style->getStyleName();
        EXPECT_TRUE(sameBytes(*first, *second)) << style->getStyleName();
        EXPECT_EQ(packedAlpha(first->getPixel(10, 10)), 0) << style->getStyleName();
        EXPECT_EQ(packedAlpha(first->getPixel(200, 150)), 255) << style->getStyleName();
        keepForALook(*first, "comics-" + style->getStyleName());
    }
}

TEST(ComicRender, BorderAndColourRulesOnAPhotograph)
{
    SxRef<SxImageRgbaBytes> photo(smallPhoto(400, 300));
    ASSERT_TRUE(photo);
    const auto rendered = [&photo](Comic& style) { return SxRef<SxImageRgbaBytes>(renderInSession(style, *photo)); };

    // Without a border line its colour changes nothing.
    Comic plain;
    plain.borderWidth = 0.0f;
    plain.borderColor = packedFromChannels(0, 0, 0, 255);
    auto black = rendered(plain);
    plain.borderColor = packedFromChannels(255, 0, 0, 255);
    auto red = rendered(plain);
    EXPECT_TRUE(sameBytes(*black, *red));

    // The margin is white paper outside the box; without an inset there is none.
    plain.borderInset = 0.5f;
    plain.borderWidth = 0.3f;
    plain.textureTintStrength = 0.0f;
    plain.textureFileName = "02";
    auto framed = rendered(plain);
    // Column 2 at row 150 of 300 lies in the left margin, halfway down, well away from the
    // corners.
    const uint32_t corner = framed->getPixel(2, 150);
    EXPECT_GT(packedRed(corner), 200);
    EXPECT_GT(packedGreen(corner), 200);

    // Halftone ignores the palette size.
    Halftone halftone;
    halftone.numColors = 0.0f;
    auto few = rendered(halftone);
    halftone.numColors = 1.0f;
    auto many = rendered(halftone);
    EXPECT_TRUE(sameBytes(*few, *many));
    // The base style does not.
    plain.numColors = 0.0f;
    auto comicFew = rendered(plain);
    plain.numColors = 1.0f;
    auto comicMany = rendered(plain);
    EXPECT_FALSE(sameBytes(*comicFew, *comicMany));
}

// A render on another thread reads what the last change published, not the
// fields the controls edit.
TEST(ComicRender, ARenderOnAnotherThreadReadsThePublishedSettings)
{
    SxRef<SxImageRgbaBytes> photo(smallPhoto(320, 241));
    ASSERT_TRUE(photo);
    Comic style;
    style.textureFileName = "04";
    style.numColors = 0.9f;
    // This call publishes the fields as they stand, so the texture and colour count have to be set
    // before it.
    style.controlChanged(nullptr);
    LayerRenderContext context = contextFor(*photo, 320.0f / 1024.0f);
    style.setNeedsRender(true);
    // The style keeps the image it returns and may draw over it in the next render, so the result
    // is cloned before it is compared.
    SxRef<SxImageRgbaBytes> published(style.getRenderedImage(&context)->clone());
    // These edits are made without controlChanged, so they stay unpublished. A render on the other
    // thread must still see 0.9 and "04", while this thread renders with the new values.
    style.numColors = 0.1f;
    style.textureFileName = "07";
    SxRef<SxImageRgbaBytes> other;
    // The thread is joined at once, so the renders run one after the other and the captured locals
    // outlive it.
    std::thread([&] {
        style.setNeedsRender(true);
        other.reset(style.getRenderedImage(&context)->clone());
    }).join();
    style.setNeedsRender(true);
    SxRef<SxImageRgbaBytes> edited(style.getRenderedImage(&context)->clone());
    EXPECT_TRUE(sameBytes(*published, *other));
    EXPECT_FALSE(sameBytes(*published, *edited));
}

TEST(ComicRender, FullSizeFollowsThePreviewRecipeAtScaleOne)
{
    SxRef<SxImageRgbaBytes> photo(smallPhoto(240, 160));
    ASSERT_TRUE(photo);
    Comic style;
    style.dotStyle = 2;
    LayerRenderContext preview = contextFor(*photo, 1.0f);
    // The two contexts share a scale of 1 and differ only in the full-resolution flag, so a
    // difference between the pictures comes from that flag.
    LayerRenderContext full = preview;
    full.fullResolution = true;
    style.setNeedsRender(true);
    SxRef<SxImageRgbaBytes> a(style.getRenderedImage(&preview)->clone());
    style.setNeedsRender(true);
    SxRef<SxImageRgbaBytes> b(style.getRenderedImage(&full)->clone());
    // The expected result depends on the number of processors: equal bytes with more than one,
    // different bytes with a single one.
    if (getCpuCount() > 1)
        EXPECT_TRUE(sameBytes(*a, *b));
    else
        EXPECT_FALSE(sameBytes(*a, *b));
}

TEST(NoirComicsStyle, KeptHueWrapsAroundRedAndStrengthZeroIsNeutral)
{
    // Columns of hue 355, 5 and 120 at full saturation.
    SxImageRgbaBytes source(30, 10);
    const int hues[3] = { 355, 5, 120 };
    for (int i = 0; i < 3; ++i)
    {
        int h = hues[i], s = 255, v = 220;
        // The conversion works in place: after it h, s and v hold red, green and blue, which is
        // why they are passed as channels below.
        hsvToRgb(h, s, v);
        for (int y = 0; y < 10; ++y)
            for (int x = 10 * i; x < 10 * i + 10; ++x)
                source.setPixel(packedFromChannels(h, s, v, 255), x, y);
    }
    NoirComics style;
    // The kept hue is 0, so 355 and 5 are both five degrees away, one of them across the wrap. A
    // plain difference would put 355 far off and turn that column grey.
    style.colorHue = 0.0f;
    style.colorVariance = 0.0f;
    style.contrast = 0.0f;
    style.sepiaStrength = 0.0f;
    SxImageRgbaBytes out(30, 10);
    LayerRenderContext context = contextFor(source, 0.01f);
    // Only the colour step is called, so dots, border and paper cannot disturb the channel values
    // tested below.
    style.reduceColors(out, &context);
    for (int x : { 5, 15 })
        EXPECT_GT(packedRed(out.getPixel(x, 5)) - packedGreen(out.getPixel(x, 5)), 100) << x;
    const uint32_t green = out.getPixel(25, 5);
    // Hue 120 is far from the kept hue and has to turn grey. With a sepia strength of 0 no tint is
    // added, so the three channels are equal.
    EXPECT_EQ(packedRed(green), packedGreen(green));
    EXPECT_EQ(packedGreen(green), packedBlue(green));
}

TEST(PopComicsStyle, RandomColoursArePermutationsAndLoadedListsBecomeSix)
{
    PopComics style;
    std::vector<uint32_t> defaults(std::begin(PopComics::defaultColors), std::end(PopComics::defaultColors));
    std::sort(defaults.begin(), defaults.end());
    for (int i = 0; i < 20; ++i)
    {
        style.randomizeColors();
        // The list is copied before sorting, so the style keeps its own order. Equal sorted lists
        // mean that the six defaults were shuffled with none lost or repeated.
        auto colours = style.colorList;
        std::sort(colours.begin(), colours.end());
        EXPECT_EQ(colours, defaults);
    }
    SxPropertySet set;
    set.setInt("ColorListSize", 2);
    set.setInt("colorListColor0.red", 9);
    set.setInt("colorListColor0.alpha", 255);
    style.loadParameters(set, nullptr);
    ASSERT_EQ(style.colorList.size(), 6u);
    // Colour 0 has only red and alpha stored, and the missing channels read as 0. Positions beyond
    // the two announced colours are filled from the defaults at the same index.
    EXPECT_EQ(style.colorList[0], packedFromChannels(9, 0, 0, 255));
    EXPECT_EQ(style.colorList[2], PopComics::defaultColors[2]);

    SxPropertySet none;
    // An announced size of zero must still leave the style with colours it can render.
    none.setInt("ColorListSize", 0);
    style.loadParameters(none, nullptr);
    SxRef<SxImageRgbaBytes> photo(smallPhoto(120, 80));
    ASSERT_TRUE(photo);
    SxRef<SxImageRgbaBytes> rendered(renderInSession(style, *photo));
    EXPECT_TRUE(rendered);
}

TEST(PulpComicsStyle, ColoursComeFromThePicture)
{
    SxImageRgbaBytes flat(40, 40);
    float all[4] = { 0.0f, 0.0f, 39.0f, 39.0f };
    flat.fillRect(all, packedFromChannels(30, 120, 200, 255));
    PulpComics style;
    const auto before = style.colorList;
    // No picture has been opened yet, so there is nothing to draw colours from and the list has to
    // stay as it was.
    style.randomizeColors();
    EXPECT_EQ(style.colorList, before);
    StyleRenderSession session(style, flat);
    style.randomizeColors();
    ASSERT_EQ(style.colorList.size(), 6u);
    for (uint32_t colour : style.colorList)
    {
        // The picture has a single colour, so the drawn colours have to lie near it: red from 0 to
        // 60 and blue from 170 to 230.
        EXPECT_NEAR(packedRed(colour), 30, 30);
        EXPECT_NEAR(packedBlue(colour), 200, 30);
    }
}

TEST(ComicsPages, EveryStyleShowsItsRowsInOrder)
{
    const juce::StringArray base { "dotStyleSegment",
                                   "dotSizeSegment",
                                   "angleHolder",
                                   "numColorsSlider",
                                   "contrastSlider",
                                   "outlineSizeAndBlackThreasholdSliders",
                                   "borderWidthAndBorderColorSlider",
                                   "borderInsetAndRadiusSliders",
                                   "textureTintImageListSlider" };
    juce::StringArray noColours(base);
    noColours.removeString("numColorsSlider");
    juce::StringArray noir(noColours);
    // Position 2 comes after the dot style and dot size rows, which puts the hue slider just
    // before the line angle.
    noir.insert(2, "colorHueSlider");
    noir.add("colorVarianceSlider");
    noir.add("contrastAndSepiaStrengthSliders");
    juce::StringArray pop(base);
    pop.add("randomButtonParent");
    // The six-picker row itself has no name; its pickers carry it.
    pop.add("");
    const struct
    {
        const char* className;
        juce::StringArray rows;
    } styles[] = { { "Comic", base }, { "Halftone", noColours }, { "NoirComics", noir },
                   { "PopComics", pop }, { "PulpComics", pop } };

    for (const auto& entry : styles)
    {
        const std::unique_ptr<Comic> style = makeStyleAs<Comic>(entry.className);
        ASSERT_NE(style, nullptr) << entry.className;
        Comic* comic = style.get();
        // The line screen is chosen before the controls are built so that the angle row starts out
        // visible. Otherwise the visibility check on the rows below would fail for it.
        comic->dotStyle = 1;
        comic->buildControls();
        ASSERT_EQ(comic->mainTabs.size(), 1);
        auto* page = dynamic_cast<SxMainTabComponent*>(comic->mainTabs[0]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getName(), "Adjust");
        juce::StringArray shown;
        for (auto* control : page->getController()->getControls())
            shown.add(control->getName());
        // Joining the names checks their order and their number together. The unnamed picker row
        // appears as a trailing comma, so its absence would be noticed.
        EXPECT_EQ(shown.joinIntoString(","), entry.rows.joinIntoString(",")) << entry.className;

        // Every row is on the page, inside its width, with a height, and shown,
        // as the style left it: the application lays nothing out itself.
        for (auto* control : page->getController()->getControls())
        {
            EXPECT_TRUE(control->isVisible() && control->getAlpha() > 0.0f) << entry.className << " "
                                                                           << control->getName();
            EXPECT_GT(control->getHeight(), 0) << control->getName();
            EXPECT_GT(control->getWidth(), 100) << control->getName();
            EXPECT_LE(control->getRight(), page->getController()->getWidth()) << control->getName();
        }
        // The line angle shows only for the line screen.
        comic->dotStyle = 2;
        comic->updateControlVisibility(true);
        // A row counts as hidden if it is either invisible or fully transparent, the reverse of
        // the test used for the shown rows above.
        EXPECT_FALSE(comic->angleHolder->isVisible() && comic->angleHolder->getAlpha() > 0.0f) << entry.className;

        if (auto* popStyle = dynamic_cast<PopComics*>(comic))
        {
            // The page refreshes the button and the six pickers with the rest.
            const auto& refreshed = page->getRefreshList();
            EXPECT_TRUE(refreshed.contains(popStyle->randomButton)) << entry.className;
            EXPECT_TRUE(refreshed.contains(popStyle->colorPickersComponent)) << entry.className;
            EXPECT_EQ(popStyle->colorPickersComponent->pickers[5]->getName(), "colorPickersComponentColor");
        }
        EXPECT_TRUE(saveSnapshot(*page, 900, juce::String(entry.className) + "-adjust.png"));
        // The controls are released while the style still exists, before the loop destroys it and
        // builds the next one.
        comic->releaseControls();
    }
}
