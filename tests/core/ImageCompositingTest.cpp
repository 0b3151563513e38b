/*
 * Checks pixel arithmetic, clipping and box drawing on RGBA and 8-bit alpha images against exact
 * results. The arithmetic tests are tables of one-pixel cases: small factories capture a source,
 * mask or amount and return an operation, which runCases later applies to a fresh 1x1 destination
 * before comparing the packed pixel. The geometry tests use larger images and look at pixels on
 * both sides of an edge, so a shift of one pixel or an inclusive bound turned exclusive shows up.
 * Comparisons have no tolerance, so a change from truncation to rounding fails them.
 */
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// Arguments run A, R, G, B, but alpha sits in the lowest byte and blue in the highest, as the
// unpacking in runCases reads it: px(255, 1, 2, 3) is 0x030201FF. Hex literals written in ARGB
// order would therefore not match.
uint32_t px(int a, int r, int g, int b)
{
    return SxImageRgbaBytes::packPixel((uint32_t) a, (uint32_t) r, (uint32_t) g, (uint32_t) b);
}

// A table row: the operation changes the image in place, so the destination value is its backdrop
// as well as the pixel being overwritten.
struct OnePixelCase
{
    std::string name;
    uint32_t destination;
    std::function<void(SxImageRgbaBytes&)> operation;
    uint32_t expected;
};

// One-pixel images: every expected value is worked out by hand from the
// "over" formulas (round255 coverage, 1/A' in double then float, truncation).
void runCases(const std::vector<OnePixelCase>& cases)
{
    for (const auto& c : cases)
    {
        // A new image per case keeps one operation's result from becoming the next one's backdrop.
        SxImageRgbaBytes image(1, 1);
        image.setPixel(c.destination, 0, 0);
        c.operation(image);
        const uint32_t got = image.getPixel(0, 0);
        // EXPECT_EQ does not stop the loop, so one run reports every failing row, with its name
        // and channels split out.
        EXPECT_EQ(got, c.expected) << c.name << ": got A" << (got & 255) << " R" << ((got >> 8) & 255) << " G"
                                   << ((got >> 16) & 255) << " B" << (got >> 24);
    }
}

// The caller owns the returned image; the operations below hold it in a unique_ptr that frees it
// once the call is over.
SxImageRgbaBytes* single(uint32_t p)
{
    auto* image = new SxImageRgbaBytes(1, 1);
    image->setPixel(p, 0, 0);
    return image;
}

// Also owned by the caller. The cast keeps only the low eight bits, so v should lie in 0 to 255.
SxImageAlphaByte* maskOf(int v)
{
    auto* mask = new SxImageAlphaByte(1, 1);
    mask->data[0] = (uint8_t) v;
    return mask;
}

std::function<void(SxImageRgbaBytes&)> over(uint32_t source)
{
    // The source is captured by value because the lambda runs in runCases, long after this
    // function's parameter is gone.
    return [source](SxImageRgbaBytes& d) { std::unique_ptr<SxImageRgbaBytes> s(single(source)); d.compositeOver(*s); };
}

std::function<void(SxImageRgbaBytes&)> overWithOpacity(uint32_t source, float opacity)
{
    return [=](SxImageRgbaBytes& d) {
        std::unique_ptr<SxImageRgbaBytes> s(single(source));
        // nullptr fills the slot where other tests pass a rectangle; here nothing narrows the area
        // and the pixel is still processed.
        d.compositeOverWithOpacity(*s, nullptr, opacity);
    };
}

std::function<void(SxImageRgbaBytes&)> overThroughMask(uint32_t source, int maskValue)
{
    return [=](SxImageRgbaBytes& d) {
        std::unique_ptr<SxImageRgbaBytes> s(single(source));
        std::unique_ptr<SxImageAlphaByte> m(maskOf(maskValue));
        d.compositeOverThroughMask(*s, *m);
    };
}

std::function<void(SxImageRgbaBytes&)> colourThroughMask(uint32_t colour, int maskValue, bool inverted)
{
    return [=](SxImageRgbaBytes& d) {
        std::unique_ptr<SxImageAlphaByte> m(maskOf(maskValue));
        if (inverted)
            d.fillColorThroughInvertedMask(colour, *m);
        else
            d.fillColorThroughMask(colour, *m);
    };
}
}

TEST(ImageCompositing, OverAndItsVariantsFollowTheFormulas)
{
    // The clear pixel has zero alpha, so it adds nothing to a blend. For half red over clear, m =
    // 0 and A' = 128, and dividing 255 * 128 by 128 gives back the full red of 255 instead of a
    // darkened one.
    const uint32_t white = px(255, 255, 255, 255), clear = 0, black = px(255, 0, 0, 0);
    // Besides ordinary blends, the rows pin the points where a step drops out. An opacity of 0.001
    // gives trunc(0.255) = 0 and leaves the backdrop alone; mask 1 with alpha 254 gives a product
    // of 254, just short of the 255 needed for an effective alpha of 1.
    runCases({
        { "half red over white", white, over(px(128, 255, 0, 0)), px(255, 255, 127, 127) },
        { "half red over clear", clear, over(px(128, 255, 0, 0)), px(128, 255, 0, 0) },
        { "transparent source", px(10, 20, 30, 40), over(px(0, 200, 200, 200)), px(10, 20, 30, 40) },
        // m = round255(200 * 155) = 122, A' = 222, C' = trunc((s*100 + d*122) / 222).
        { "translucent over translucent", px(200, 10, 20, 30), over(px(100, 200, 50, 10)), px(222, 95, 33, 20) },
        { "opaque source replaces", px(90, 1, 2, 3), over(px(255, 7, 8, 9)), px(255, 7, 8, 9) },
        // o = trunc(0.5 * 255) = 127, s = round255(255 * 127) = 127, B = trunc(200 * 127 / 255).
        { "opacity one half", black, overWithOpacity(px(255, 0, 0, 200), 0.5f), px(255, 0, 0, 99) },
        { "opacity rounds to zero", black, overWithOpacity(px(255, 9, 9, 9), 0.001f), black },
        { "opacity one copies", px(3, 4, 5, 6), overWithOpacity(px(255, 9, 8, 7), 1.0f), px(255, 9, 8, 7) },
        { "mask 1 and A 254 skip", black, overThroughMask(px(254, 255, 255, 255), 1), black },
        // p = 255, e = 1, h = 255, w = 254: C' = trunc(255 / 255 + 0.5) = 1.
        { "mask 1 and A 255 blend", black, overThroughMask(px(255, 255, 255, 255), 1), px(255, 1, 1, 1) },
        // p = 25600, e = 100, h = 100: the source colour with alpha 100.
        { "mask over clear", clear, overThroughMask(px(200, 100, 50, 0), 128), px(100, 100, 50, 0) },
        { "colour mask 255", clear, colourThroughMask(px(255, 10, 20, 30), 255, false), px(255, 10, 20, 30) },
        { "colour mask 0", px(7, 7, 7, 7), colourThroughMask(px(255, 10, 20, 30), 0, false), px(7, 7, 7, 7) },
        // s = trunc(128 / 255 * 200) = 100, m = 155, R = trunc((10*100 + 255*155) / 255) = 158.
        { "colour alpha and mask", white, colourThroughMask(px(128, 10, 20, 30), 200, false), px(255, 158, 162, 166) },
        { "inverted mask 0", clear, colourThroughMask(px(255, 10, 20, 30), 0, true), px(255, 10, 20, 30) },
        { "inverted mask 255", black, colourThroughMask(px(255, 10, 20, 30), 255, true), black },
    });
}

TEST(ImageCompositing, FlatteningAlphaProductsTintsAndMixes)
{
    const uint32_t white = px(255, 255, 255, 255);
    const auto flatten = [white](SxImageRgbaBytes& d) { d.flattenOntoColor(white); };
    // The outer lambda is a factory like those above; the inner one copies its argument since it
    // runs after the factory returns.
    const auto alphaByMask = [](int v) {
        return [v](SxImageRgbaBytes& d) { std::unique_ptr<SxImageAlphaByte> m(maskOf(v)); d.multiplyAlphaByMask(*m); };
    };
    const auto alphaByImage = [](uint32_t other) {
        return [other](SxImageRgbaBytes& d) { std::unique_ptr<SxImageRgbaBytes> o(single(other)); d.multiplyAlphaByImage(*o); };
    };
    const auto mix = [](uint32_t other, float amount) {
        return [=](SxImageRgbaBytes& d) { std::unique_ptr<SxImageRgbaBytes> o(single(other)); d.mixWith(*o, nullptr, amount); };
    };
    // Truncation decides several rows: tint half takes 255 towards 0 as 127.5, stored as 127, and
    // 10 towards 11 as 10.5, stored as 10; mix a quarter gives 255 * 0.25 = 63.75, stored as 63.
    // Alpha products divide by 255: 200 * 100 / 255 = 78.4, stored as 78. Tint and mix move alpha
    // along with the colours, while the alpha products and the fade leave colours untouched.
    runCases({
        { "flatten transparent", 0, flatten, white },
        { "flatten opaque", px(255, 1, 2, 3), flatten, px(255, 1, 2, 3) },
        { "flatten half", px(128, 255, 0, 0), flatten, px(255, 255, 127, 127) },
        { "flatten onto translucent colour", 0, [](SxImageRgbaBytes& d) { d.flattenOntoColor(px(9, 8, 7, 6)); }, px(9, 8, 7, 6) },
        { "alpha by mask 128", px(255, 1, 2, 3), alphaByMask(128), px(128, 1, 2, 3) },
        { "alpha by mask 100", px(200, 1, 2, 3), alphaByMask(100), px(78, 1, 2, 3) },
        { "alpha by image", px(200, 1, 2, 3), alphaByImage(px(100, 0, 0, 0)), px(78, 1, 2, 3) },
        { "fade a quarter", px(200, 1, 2, 3), [](SxImageRgbaBytes& d) { d.fadeAlpha(nullptr, 0.25f); }, px(150, 1, 2, 3) },
        { "tint 0", px(10, 20, 30, 40), [](SxImageRgbaBytes& d) { d.tintWithColor(px(200, 200, 200, 200), 0.0f); }, px(10, 20, 30, 40) },
        { "tint 1", px(10, 20, 30, 40), [](SxImageRgbaBytes& d) { d.tintWithColor(px(1, 2, 3, 4), 1.0f); }, px(1, 2, 3, 4) },
        { "tint half", px(100, 0, 255, 10), [](SxImageRgbaBytes& d) { d.tintWithColor(px(200, 100, 0, 11), 0.5f); }, px(150, 50, 127, 10) },
        { "mix a quarter", px(100, 100, 0, 0), mix(px(200, 0, 100, 255), 0.25f), px(125, 75, 25, 63) },
    });
}

TEST(ImageCompositing, RectanglesFillsAndBounds)
{
    SxImageRgbaBytes image(10, 10);
    float rect[4] = { -5.0f, -5.0f, 2.7f, 1.2f };
    // The rectangle is left, top, right, bottom and is clamped in place, hence the non-const
    // array. Only the negative edges change; 2.7 and 1.2 keep their fractions, yet the fill ends
    // at column 2 and row 1, both included.
    image.fillRect(rect, px(255, 1, 2, 3));
    EXPECT_EQ(rect[0], 0.0f);
    EXPECT_EQ(rect[1], 0.0f);
    EXPECT_EQ(rect[2], 2.7f);
    EXPECT_EQ(rect[3], 1.2f);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(image.getPixel(x, y), x <= 2 && y <= 1 ? px(255, 1, 2, 3) : 0u) << x << "," << y;

    SxImageAlphaByte mask(8, 6);
    float bounds[4];
    // With no pixel above the threshold the result is inverted: the minimum stays at the width and
    // height, the maximum at 0. Callers can detect emptiness by left being greater than right.
    mask.boundsAboveThreshold(bounds, 0);
    EXPECT_EQ(bounds[0], 8.0f);
    EXPECT_EQ(bounds[1], 6.0f);
    EXPECT_EQ(bounds[2], 0.0f);
    EXPECT_EQ(bounds[3], 0.0f);
    mask.setPixel(200, 3, 2);
    mask.setPixel(100, 6, 5);
    // Only the 200 at (3, 2) exceeds 128. Bounds are inclusive, so a single pixel gives equal left
    // and right, not a width of one.
    mask.boundsAboveThreshold(bounds, 128);
    EXPECT_EQ(bounds[0], 3.0f);
    EXPECT_EQ(bounds[1], 2.0f);
    EXPECT_EQ(bounds[2], 3.0f);
    EXPECT_EQ(bounds[3], 2.0f);

    const float maskRect[4] = { 1.0f, 1.0f, 2.0f, 4.0f };
    // Only the low byte of the value is stored, so 0x1FF writes 255. Right and bottom are
    // inclusive: (2, 4) is filled and (3, 4) is not.
    mask.fillRect(maskRect, 0x1FF);
    EXPECT_EQ(mask.getPixel(1, 1), 255);
    EXPECT_EQ(mask.getPixel(2, 4), 255);
    EXPECT_EQ(mask.getPixel(3, 4), 0);
}

TEST(ImageCompositing, OperationsStayInsideEveryImageInvolved)
{
    const uint32_t red = px(255, 255, 0, 0);
    SxImageRgbaBytes destination(6, 4);
    SxImageRgbaBytes small(3, 2);
    small.fill(red);
    SxImageAlphaByte tinyMask(2, 2);
    std::memset(tinyMask.data, 255, 4);

    // This call alone paints the red 3x2 block. Each later one must leave it as it is: red over
    // red stays red, an inverted mask of 255 covers nothing, multiplying by alpha 255 changes
    // nothing, and a fade of 0 removes nothing. Any write past the source or the 2x2 mask would
    // show in the final loop.
    destination.compositeOver(small);           // whole destination, clipped to the source
    const float beyond[4] = { -10.0f, -10.0f, 100.0f, 100.0f };
    destination.compositeOverWithOpacity(small, beyond, 1.0f);
    destination.compositeOverThroughMask(small, tinyMask, beyond);
    destination.fillColorThroughMask(red, tinyMask, beyond);
    destination.fillColorThroughInvertedMask(red, tinyMask);
    destination.multiplyAlphaByImage(small, beyond);
    destination.fadeAlpha(beyond, 0.0f);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(destination.getPixel(x, y), x < 3 && y < 2 ? red : 0u) << x << "," << y;

    // The mask placed at an offset: mask (mx, my) lands on (mx + 4, my + 3); only (4, 3) and (5, 3) are inside.
    SxImageRgbaBytes target(6, 4);
    target.fillColorThroughMaskAt(red, tinyMask, 4, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(target.getPixel(x, y), y == 3 && x >= 4 ? red : 0u) << x << "," << y;
    SxImageRgbaBytes shifted(3, 3);
    SxImageAlphaByte column(2, 3);
    column.setPixel(255, 1, 2);
    // A negative offset drops mask column 0 off the left edge and puts mask (1, 2) on (0, 2).
    // Pixel (1, 2) would need mask column 2, which a mask two wide does not have, so it stays
    // clear.
    shifted.fillColorThroughMaskAt(red, column, -1, 0);
    EXPECT_EQ(shifted.getPixel(0, 2), red);
    EXPECT_EQ(shifted.getPixel(1, 2), 0u);
}

TEST(ImageCompositing, RoundedBoxesPaintOpaquePixelsAndKeepTheRest)
{
    SxImageRgbaBytes image(40, 30);
    image.fill(px(255, 10, 20, 30));
    const float rect[4] = { 5.0f, 5.0f, 34.0f, 24.0f };
    image.drawRoundedBox(rect, px(255, 200, 100, 50), px(255, 0, 0, 255), 6.0f, 2.0f);
    EXPECT_EQ(image.getPixel(20, 15), px(255, 200, 100, 50));   // fill
    EXPECT_EQ(image.getPixel(20, 6), px(255, 0, 0, 255));       // border (inset by one)
    EXPECT_EQ(image.getPixel(1, 1), px(255, 10, 20, 30));       // outside: opaque pixels survive the round trip
    EXPECT_EQ(image.getPixel(5, 5), px(255, 10, 20, 30));       // rounded corner

    SxImageRgbaBytes square(20, 20);
    const float box[4] = { 2.0f, 2.0f, 11.0f, 11.0f };
    // With radius 0 the corner (2, 2) belongs to the border, and the box includes column and row
    // 11, so (12, 12) is the first diagonal pixel left clear.
    square.drawRoundedBox(box, px(255, 50, 60, 70), px(255, 255, 255, 255), 0.0f, 1.0f);
    EXPECT_EQ(square.getPixel(2, 2), px(255, 255, 255, 255));
    EXPECT_EQ(square.getPixel(6, 6), px(255, 50, 60, 70));
    EXPECT_EQ(square.getPixel(12, 12), 0u);

    SxImageAlphaByte mask(20, 20);
    // The alpha image takes plain byte values for fill and border, 180 and 255, in place of packed
    // colours.
    mask.drawRoundedBox(box, 180, 255, 0.0f, 1.0f);
    EXPECT_EQ(mask.getPixel(6, 6), 180);
    EXPECT_EQ(mask.getPixel(2, 7), 255);
    EXPECT_EQ(mask.getPixel(15, 15), 0);
}
