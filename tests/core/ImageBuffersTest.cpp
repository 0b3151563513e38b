/*
 * Exercises the image buffer classes: memory layout, ownership, reference counts, sampling and
 * whole-image edits. An RGBA pixel lies in memory as alpha, red, green, blue, and the pixel calls
 * pass it as one 32-bit word with alpha in the low byte. An image made from a size owns zeroed
 * memory, while one made over a pointer is a view that writes through to it. A heap image starts
 * with one reference and is destroyed by the release that gives up the last one.
 */
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxImageRgbaFloat.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
uint32_t pack(int a, int r, int g, int b)
{
    return SxImageRgbaBytes::packPixel((uint32_t) a, (uint32_t) r, (uint32_t) g, (uint32_t) b);
}

// A derived class that reports its own destruction, to watch the reference count.
struct WatchedImage : SxImageRgbaBytes
{
    WatchedImage(int w, int h, bool& flag) : SxImageRgbaBytes(w, h), destroyed(flag) {}
    // The override compiles only because the base destructor is virtual, which is what lets a
    // release in the base class run this one. The flag it writes through must outlive the image.
    ~WatchedImage() override { destroyed = true; }
    bool& destroyed;
};
}

// Runs first in this binary (gtest keeps file order): the first image of the
// process has the id "1" and its copy the id "2".
TEST(ImageBuffers, AAFirstImageIdsAreOneAndTwo)
{
    // CTest runs every test in a process of its own; a whole-binary run has
    // made images in other tests first.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() > 1)
        GTEST_SKIP() << "needs a fresh process (run through CTest or with a filter)";
    SxImageRgbaBytes first(2, 2);
    SxImageRgbaBytes copy(first);
    EXPECT_EQ(first.id, "1");
    // Ids come from one running count: a copy takes a new number instead of its source's, and an
    // image without a buffer uses one up too.
    EXPECT_EQ(copy.id, "2");
    SxImageRgbaBytes empty;
    EXPECT_EQ(empty.id, "3");
}

TEST(ImageBuffers, ConstructorsAndInvariants)
{
    SxImageRgbaBytes empty;
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.width, 0);
    EXPECT_FALSE(empty.ownsData);
    EXPECT_EQ(empty.getReferenceCount(), 1);

    SxImageRgbaBytes zero(0, 0);
    // A 0 x 0 image differs from a default one: its data pointer is not null although it holds no
    // pixels. The calls below have no result to check; they only have to return without touching a
    // pixel.
    EXPECT_NE(zero.data, nullptr);
    zero.fill(0xFFFFFFFFu);
    zero.clear();
    zero.invertColors();
    zero.argbToRgba();
    zero.rgbaToArgb();
    zero.flip(true);

    SxImageRgbaBytes sized(3, 2);
    EXPECT_TRUE(sized.ownsData);
    for (size_t i = 0; i < sized.byteCount(); ++i)
        ASSERT_EQ(sized.data[i], 0);
    // Three pixels of four bytes, with no padding between rows, so row 1 begins at byte 12.
    EXPECT_EQ(sized.bytesPerRow(), 12);
    EXPECT_EQ(sized.rowPointer(1), sized.data + 12);
    EXPECT_EQ(sized.getBounds(), juce::Rectangle<float>(0, 0, 3, 2));

    SxImageAlphaByte mask(5, 4);
    EXPECT_NE(mask.data, nullptr);
    SxImageAlphaByte emptyMask;
    EXPECT_EQ(emptyMask.data, nullptr);

    SxImageRgbaFloat floats(2, 2);
    EXPECT_TRUE(floats.ownsData);
    const float px[4] = { 1.0f, 2.0f, 3.0f, 4.0f };
    floats.setPixel(1, 1, px);
    // The row pointer counts floats, four to a pixel, so the pixel at x = 1 takes elements 4 to 7.
    EXPECT_EQ(floats.rowPointer(1)[4], 1.0f);
    EXPECT_EQ(floats.rowPointer(1)[7], 4.0f);
}

TEST(ImageBuffers, PackedPixelsMatchMemoryOrder)
{
    SxImageRgbaBytes image(2, 1);
    image.setPixel(pack(10, 20, 30, 40), 1, 0);
    EXPECT_EQ(image.data[4], 10);
    EXPECT_EQ(image.data[5], 20);
    EXPECT_EQ(image.data[6], 30);
    EXPECT_EQ(image.data[7], 40);
    EXPECT_EQ(pack(255, 255, 255, 255), 0xFFFFFFFFu);
    // Alpha fills the lowest byte, so shifts by 8, 16 and 24 give red, green and blue.
    EXPECT_EQ(pack(255, 0, 0, 0), 255u);
}

TEST(ImageBuffers, ReadsOutsideGiveZeroOrNothing)
{
    SxImageRgbaBytes image(4, 3);
    image.fill(0xFFFFFFFFu);
    // Each point lies just one step beyond a different edge of the 4 x 3 image.
    for (auto [x, y] : { std::pair { -1, 0 }, { 4, 0 }, { 0, 3 }, { 0, -1 } })
    {
        EXPECT_EQ(image.getPixel(x, y), 0u);
        // A value that is neither zero nor the fill tells "left alone" from "written as zero".
        uint32_t out = 1234;
        image.getPixelIfInside(out, x, y);
        EXPECT_EQ(out, 1234u);
    }
    uint32_t out = 0;
    image.getPixelIfInside(out, 3, 2);
    EXPECT_EQ(out, 0xFFFFFFFFu);
}

TEST(ImageBuffers, ReferenceCountingAndViews)
{
    bool destroyed = false;
    // Must come from the heap, since the last release deletes it. The count runs 1, 2 after
    // retain, 1, then 0.
    auto* image = new WatchedImage(4, 4, destroyed);
    image->retain();
    EXPECT_EQ(image->getReferenceCount(), 2);
    image->release();
    EXPECT_FALSE(destroyed);
    image->release();
    EXPECT_TRUE(destroyed);

    SxImageRgbaBytes owner(4, 4);
    owner.fill(pack(1, 2, 3, 4));
    {
        // The view covers rows 2 and 3 of the owner, so its pixel (0, 0) is the owner's (0, 2).
        // Releasing it must not free those rows, which are read again below.
        auto* view = new SxImageRgbaBytes(4, 2, owner.rowPointer(2));
        EXPECT_FALSE(view->ownsData);
        view->setPixel(pack(9, 9, 9, 9), 0, 0);
        view->release();
    }
    EXPECT_EQ(owner.getPixel(0, 2), pack(9, 9, 9, 9));
    EXPECT_EQ(owner.getPixel(1, 2), pack(1, 2, 3, 4));

    // A view over packed words reads each word as one pixel.
    uint32_t words[2] = { pack(5, 6, 7, 8), 0xFFFFFFFFu };
    const SxImageRgbaBytes wordView(2, 1, reinterpret_cast<uint8_t*>(words));
    EXPECT_EQ(wordView.getPixel(0, 0), pack(5, 6, 7, 8));
    EXPECT_EQ(wordView.getPixel(1, 0), 0xFFFFFFFFu);
    EXPECT_FALSE(wordView.ownsData);
}

TEST(ImageBuffers, SamplingClampsAndTruncates)
{
    SxImageRgbaBytes image(3, 2);
    image.setPixel(pack(10, 10, 10, 10), 0, 0);
    image.setPixel(pack(11, 11, 11, 11), 1, 0);
    image.setPixel(pack(200, 100, 50, 25), 2, 0);
    image.setPixel(pack(1, 2, 3, 4), 2, 1);

    for (int type : { 0, 1, 2, 3 })
    {
        EXPECT_EQ(image.samplePixel(type, -5.0f, 0.0f), image.samplePixel(type, 0.0f, 0.0f)) << type;
        EXPECT_EQ(image.samplePixel(type, 1.0f, -3.0f), image.samplePixel(type, 1.0f, 0.0f)) << type;
    }
    // The last column and row have no neighbour to the right or below; the exact values show that
    // nothing else is blended in.
    EXPECT_EQ(image.samplePixel(1, 2.0f, 1.0f), pack(1, 2, 3, 4));
    EXPECT_EQ(image.samplePixel(1, 2.0f, 0.0f), pack(200, 100, 50, 25));
    // Halfway between 10 and 11 is 10.5, and the result is cut to 10, not rounded.
    EXPECT_EQ(image.samplePixel(1, 0.5f, 0.0f), pack(10, 10, 10, 10));
    // Type 0 cuts the coordinates too: 1.9 picks column 1 with its 11s, where rounding would pick
    // column 2.
    EXPECT_EQ(image.samplePixel(0, 1.9f, 0.2f), pack(11, 11, 11, 11));
}

TEST(ImageBuffers, BicubicOverSharpEdgeStaysInRange)
{
    SxImageRgbaBytes image(8, 1);
    for (int x = 0; x < 8; ++x)
    {
        const int v = x < 4 ? 0 : 255;
        image.setPixel(pack(v, v, v, v), x, 0);
    }
    // Keys' kernel overshoots at an edge: results are clamped, never wrapped.
    for (float x = 0.0f; x <= 7.0f; x += 0.125f)
    {
        for (int type : { 2, 3 })
        {
            const uint32_t p = image.samplePixel(type, x, 0.0f);
            const int a = (int) (p & 255);
            // A four-tap kernel reads columns floor(x) - 1 to floor(x) + 2. Below 2 these end at
            // column 3, all 0; above 5 they begin at column 4, all 255. Only positions in between
            // may mix the two sides.
            if (x < 2.0f)
            {
                EXPECT_EQ(a, 0) << x;
            }
            if (x > 5.0f)
            {
                EXPECT_EQ(a, 255) << x;
            }
        }
    }
    // Keys weights at fx = 0.5 over 0, 0, 255, 255: (0.5625 - 0.0625) * 255 = 127.5, truncated.
    EXPECT_EQ(image.samplePixel(2, 3.5f, 0.0f) & 255, 127u);
    // At fx = 0.25: Keys gives 255 * (k(0.75) + k(1.75)) = 255 * 0.203125 = 51.8; the
    // smoothstep blend gives L = 33.87, R = 105.59, s = 0.15625, so 45.07.
    EXPECT_EQ(image.samplePixel(2, 3.25f, 0.0f), 0x33333333u);
    EXPECT_EQ(image.samplePixel(3, 3.25f, 0.0f), 0x2D2D2D2Du);
}

TEST(ImageBuffers, FlipCopyInvertReorder)
{
    SxImageRgbaBytes image(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(pack(x, y, 100 + x, 200), x, y);

    SxImageRgbaBytes mirrored(image);
    mirrored.flip(true);
    EXPECT_EQ(mirrored.getPixel(0, 0), image.getPixel(2, 0));
    // With an odd width the middle column keeps its place.
    EXPECT_EQ(mirrored.getPixel(1, 1), image.getPixel(1, 1));
    EXPECT_EQ(mirrored.getPixel(2, 1), image.getPixel(0, 1));

    SxImageRgbaBytes upside(image);
    upside.flip(false);
    EXPECT_EQ(upside.getPixel(0, 0), image.getPixel(0, 1));

    SxImageRgbaBytes oneRow(3, 1);
    oneRow.setPixel(7, 0, 0);
    oneRow.flip(false);
    EXPECT_EQ(oneRow.getPixel(0, 0), 7u);

    SxImageRgbaBytes inverted(image);
    inverted.invertColors();
    // The source pixel is (1, 1, 101, 200): alpha stays 1, and the colours become 254, 154 and 55.
    EXPECT_EQ(inverted.getPixel(1, 1), pack(1, 254, 255 - 101, 55));

    SxImageRgbaBytes reordered(image);
    reordered.argbToRgba();
    // The first call moves alpha from byte 0 to byte 3 and the colours one place down; the second
    // must restore every byte.
    EXPECT_EQ(reordered.data[0], image.data[1]);
    EXPECT_EQ(reordered.data[3], image.data[0]);
    reordered.rgbaToArgb();
    EXPECT_EQ(std::memcmp(reordered.data, image.data, image.byteCount()), 0);
}

TEST(ImageBuffers, CopyPixelsFromDifferentSizes)
{
    SxImageRgbaBytes big(4, 4);
    big.fill(pack(1, 1, 1, 1));
    big.setPixel(pack(5, 5, 5, 5), 1, 1);

    SxImageRgbaBytes small(2, 2);
    small.copyPixelsFrom(big);
    // Rows are copied one by one from the top left corner. A flat copy of 16 bytes would put the
    // big image's pixel (3, 0) here, a 1 instead of a 5.
    EXPECT_EQ(small.getPixel(1, 1), pack(5, 5, 5, 5));
    EXPECT_EQ(small.getPixel(0, 1), pack(1, 1, 1, 1));

    SxImageRgbaBytes target(4, 4);
    target.fill(pack(9, 9, 9, 9));
    SxImageRgbaBytes tiny(2, 1);
    tiny.fill(pack(3, 3, 3, 3));
    target.copyPixelsFrom(tiny);
    EXPECT_EQ(target.getPixel(1, 0), pack(3, 3, 3, 3));
    EXPECT_EQ(target.getPixel(2, 0), pack(9, 9, 9, 9));
    EXPECT_EQ(target.getPixel(0, 1), pack(9, 9, 9, 9));
}

TEST(ImageBuffers, GreyFromMask)
{
    SxImageAlphaByte mask(2, 2);
    mask.setPixel(128, 1, 0);
    SxImageRgbaBytes image(3, 1);
    image.fill(pack(1, 2, 3, 4));
    // Only the shared 2 x 1 area changes: each mask value goes to all three colours with alpha
    // 255, and the third pixel keeps its old content.
    image.setFromAlphaImage(mask);
    EXPECT_EQ(image.getPixel(0, 0), pack(255, 0, 0, 0));
    EXPECT_EQ(image.getPixel(1, 0), pack(255, 128, 128, 128));
    EXPECT_EQ(image.getPixel(2, 0), pack(1, 2, 3, 4));
}
