/*
 * Checks how brush dabs are built, scaled and turned, and what one stamp of a dab leaves in a
 * colour image or an alpha mask. The dab tests compare pixels with a profile computed from the
 * distance to the centre, while the stamp tables use a one-pixel brush, so an expected value comes
 * from a single blend. A brush carries state: buildDab fills dab, and scaledDab sets up the copy
 * and turn that dabValueAt then reads, so a lookup has to follow the call it belongs to.
 */
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Brushes.h"
#include "imaging/SxBrush.h"
#include "imaging/SxOilBrush.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A 1 x 1 brush whose only dab pixel is value: a stamp at (x + 0.5, y + 0.5)
// touches exactly pixel (x, y).
struct OnePixelBrush : SxBrush
{
    explicit OnePixelBrush(uint8_t value) : SxBrush(1.0f, 0.0f, 1.0f)
    {
        // buildDab creates the dab, so it has to run before the pixel is overwritten.
        buildDab();
        dab->data[0] = value;
    }
};

// The columns rise from 0 to 255, the same in every row, so a value read back tells its column:
// with w = 200, column 104 holds 104 * 255 / 199 = 133. The std::max keeps a one-column tip from
// dividing by zero.
SxImageAlphaByte* makeTip(int w, int h)
{
    auto* tip = new SxImageAlphaByte(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tip->setPixel((uint8_t) ((x * 255) / std::max(w - 1, 1)), x, y);
    return tip;
}
}

TEST(BrushTips, RoundDabProfile)
{
    SxBrush brush(10.0f, 0.5f, 1.0f);
    brush.buildDab();
    ASSERT_EQ(brush.dab->width, 10);
    ASSERT_EQ(brush.dab->height, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
        {
            // The distance runs to the point (5, 5), not to pixel centres, so column 0 is at least
            // 5 away and empty, while column 9 comes as near as 4. At (8, 5), d = 3 gives u = 0.8
            // and 255 * 1.4 * 0.64 = 228.5.
            const double d = std::hypot(x - 5.0, y - 5.0);
            const int v = brush.dab->getPixel(x, y);
            if (d < 2.5)
                EXPECT_EQ(v, 255);
            else if (d >= 5.0)
                EXPECT_EQ(v, 0);
            else
            {
                const double u = (5.0 - d) / 2.5;
                EXPECT_NEAR(v, 255.0 * (3 - 2 * u) * u * u, 1.0) << x << "," << y;
            }
        }

    // With no falloff the edge is a step, and the third argument 0.5 scales 255 to 127.5, which is
    // cut to 127.
    SxBrush hard(9.0f, 0.0f, 0.5f);
    hard.buildDab();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(hard.dab->getPixel(x, y), std::hypot(x - 4.5, y - 4.5) < 4.5 ? 127 : 0);

    SxBrush tiny(0.0f, 1.0f, 1.0f);
    tiny.buildDab();
    EXPECT_EQ(tiny.dab->width, 1);
    EXPECT_EQ(tiny.dab->height, 1);

    // The size sets the width, and the height follows the tip's shape: 20 * 100 / 200 = 10.
    SxBrush tipped(20.0f, 0.0f, 1.0f);
    tipped.tipTexture = makeTip(200, 100);
    tipped.buildDab();
    EXPECT_EQ(tipped.dab->width, 20);
    EXPECT_EQ(tipped.dab->height, 10);
    // Centre pixel: full profile times the tip at column trunc(10 * 199 / 19).
    EXPECT_EQ(tipped.dab->getPixel(10, 5), (104 * 255) / 199);
}

TEST(BrushTips, ScaledCopies)
{
    SxBrush brush(10.0f, 0.5f, 1.0f);
    EXPECT_EQ(brush.scaledDab(1.0f), brush.dab); // builds the dab on demand
    SxImageAlphaByte* half = brush.scaledDab(0.5f);
    ASSERT_NE(half, brush.dab);
    EXPECT_EQ(half->width, 5);
    EXPECT_EQ(half->height, 5);
    EXPECT_EQ(brush.scaledDab(0.5f), half);
    // dabValueAt takes no scale: it reads the copy of the latest scaledDab call, here the 5 x 5
    // one, and gives 0 outside it.
    EXPECT_EQ(brush.dabValueAt(2.0f, 2.0f), half->getPixel(2, 2));
    EXPECT_EQ(brush.dabValueAt(-1.0f, 2.0f), 0);
    SxImageAlphaByte* dot = brush.scaledDab(0.01f);
    EXPECT_EQ(dot->width, 1);
    EXPECT_EQ(dot->height, 1);
}

TEST(BrushTips, OilBrushRotation)
{
    SxOilBrush brush(12, 0.0f, 1.0f);
    // Frees a tip the constructor may have set before the pointer is replaced; delete on null does
    // nothing.
    delete brush.tipTexture;
    brush.tipTexture = makeTip(64, 64);
    brush.buildDab();
    ASSERT_EQ(brush.dab->width, 12);

    // Never the dab itself, even at the same size; angle 0 reads the copy as it is.
    SxImageAlphaByte* copy = brush.scaledDab(1.0f, 0.0f);
    ASSERT_NE(copy, brush.dab);
    EXPECT_EQ(copy->width, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(brush.dabValueAt((float) x, (float) y), copy->getPixel(x, y));

    // Half a turn about the centre (6, 6): (x, y) reads (12 - x, 12 - y), and
    // the first column and row read outside the copy.
    brush.scaledDab(1.0f, (float) M_PI);
    // The float nearest to pi is not pi, so the sine is about -8.7e-8 rather than 0. Using the
    // same float expression makes exact equality possible.
    EXPECT_EQ(brush.negSin, -std::sin((float) M_PI));
    EXPECT_EQ(brush.dabValueAt(0.0f, 6.0f), 0);
    // copy comes from the earlier call, so these lines depend on the turn being applied while
    // reading and on the same copy staying in place.
    EXPECT_NEAR(brush.dabValueAt(3.0f, 6.0f), copy->getPixel(9, 6), 1);
    EXPECT_NEAR(brush.dabValueAt(8.0f, 5.0f), copy->getPixel(4, 7), 1);

    // Without a tip the oil brush is round.
    SxOilBrush plain(8, 0.0f, 1.0f);
    delete plain.tipTexture;
    plain.tipTexture = nullptr;
    plain.buildDab();
    EXPECT_EQ(plain.dab->getPixel(4, 4), 255);
    EXPECT_EQ(plain.dab->getPixel(0, 0), 0);
}

TEST(DabStamps, ColourCoverageTable)
{
    struct Case
    {
        uint8_t dab;
        uint32_t colour;  // packed, alpha lowest
        uint32_t before;  // packed
        float pressure;
        uint32_t expected;
    };
    // packPixel takes alpha, red, green and blue and puts alpha in the lowest byte, so red is
    // 0x3C0AC8FF.
    const uint32_t red = SxImageRgbaBytes::packPixel(255, 200, 10, 60);
    const uint32_t grey = SxImageRgbaBytes::packPixel(255, 100, 100, 100);
    // Weights the stamp colour cs by its coverage c and the old colour cd by the rest q, then cuts
    // to a whole number: (128 * 200 + 127 * 100) / 255 = 150.2 gives 150.
    auto mix = [](int c, int q, int cs, int cd) { return (uint32_t) ((float) (c * cs + q * cd) * (float) (1.0 / (c + q))); };
    const uint32_t halfOverGrey = SxImageRgbaBytes::packPixel(255, mix(128, 127, 200, 100), mix(128, 127, 10, 100),
                                                              mix(128, 127, 60, 100));
    // Coverage 64 over a transparent pixel: alpha 64, the colour itself.
    const uint32_t quarterOverClear = SxImageRgbaBytes::packPixel(64, 200, 10, 60);
    // Dab, colour alpha and pressure multiply into the coverage. In the last row 1 * 100 / 255 is
    // below one step, so the pixel must stay exactly as it was.
    const Case cases[] = {
        { 255, red, grey, 1.0f, red },
        { 128, red, grey, 1.0f, halfOverGrey },
        { 255, red, 0u, 64.0f / 255.0f, quarterOverClear },
        { 0, red, grey, 1.0f, grey },
        { 255, red & 0xffffff00u, grey, 1.0f, grey }, // colour alpha 0
        { 1, (red & 0xffffff00u) | 100u, grey, 1.0f, grey }, // coverage below one step
    };
    for (const Case& c : cases)
    {
        SxImageRgbaBytes image(8, 8);
        image.fill(c.before);
        OnePixelBrush brush(c.dab);
        SxStrokePoint p(3.5f, 4.5f);
        p.pressure = c.pressure;
        stampBrushDabRgba(image, nullptr, p, c.colour, brush, 1.0f);
        EXPECT_EQ(image.getPixel(3, 4), c.expected) << "dab " << (int) c.dab;
        EXPECT_EQ(image.getPixel(2, 4), c.before);
        EXPECT_EQ(image.getPixel(3, 3), c.before);
    }

    // A mask of half the width is sampled at half the position.
    SxImageRgbaBytes image(8, 8);
    image.fill(grey);
    SxImageAlphaByte mask(4, 4);
    // Image pixel (2, 4) reads mask pixel (1, 2), and (6, 4) reads (3, 2), which the test expects
    // to be zero from construction.
    mask.setPixel(255, 1, 2);
    OnePixelBrush brush(255);
    stampBrushDabRgba(image, &mask, SxStrokePoint(2.5f, 4.5f), red, brush, 1.0f);
    EXPECT_EQ(image.getPixel(2, 4), red);
    stampBrushDabRgba(image, &mask, SxStrokePoint(6.5f, 4.5f), red, brush, 1.0f);
    EXPECT_EQ(image.getPixel(6, 4), grey);
}

TEST(DabStamps, PaintAndEraseTable)
{
    struct Case
    {
        bool erase;
        uint8_t before;
        uint8_t dab;
        uint32_t opacity;
        float pressure;
        float strength;
        uint8_t expected;
    };
    // Painting moves the old value towards 255: 100 with opacity 200 at pressure 0.5 becomes 100 +
    // 155 * 100 / 255, cut to 160. Erasing subtracts and stops at 0: strength 0.5 takes off 128,
    // so 200 becomes 72, and 10 less 255 becomes 0.
    const Case cases[] = {
        { false, 0, 255, 200, 1.0f, 0, 200 },   { false, 255, 255, 200, 1.0f, 0, 255 },
        { false, 0, 255, 200, 0.5f, 0, 100 },   { false, 100, 255, 200, 0.5f, 0, 160 },
        { false, 0, 128, 255 + 256, 1.0f, 0, 128 }, // only the low byte of the opacity counts
        { true, 200, 255, 0, 1.0f, 1.0f, 0 },   { true, 200, 255, 0, 1.0f, 0.5f, 72 },
        { true, 200, 128, 0, 1.0f, 1.0f, 72 },  { true, 10, 255, 0, 1.0f, 1.0f, 0 },
    };
    for (const Case& c : cases)
    {
        SxImageAlphaByte mask(6, 6);
        std::fill(mask.data, mask.data + mask.byteCount(), c.before);
        OnePixelBrush brush(c.dab);
        SxStrokePoint p(2.5f, 3.5f);
        p.pressure = c.pressure;
        if (c.erase)
            eraseBrushDab(mask, nullptr, p, brush, c.strength);
        else
            stampBrushDab(mask, nullptr, p, c.opacity, brush, 1.0f);
        EXPECT_EQ(mask.getPixel(2, 3), c.expected) << (c.erase ? "erase " : "paint ") << (int) c.before;
        EXPECT_EQ(mask.getPixel(3, 3), c.before);
    }

    // A modulator of zero blocks the stamp.
    SxImageAlphaByte mask(6, 6), modulator(6, 6);
    OnePixelBrush brush(255);
    stampBrushDab(mask, &modulator, SxStrokePoint(2.5f, 3.5f), 255, brush, 1.0f);
    EXPECT_EQ(mask.getPixel(2, 3), 0);
}

TEST(DabStamps, FootprintUsesTheImageLimit)
{
    // A 100-pixel dab centred at x = -10: X1 = 91, so the dab columns 91..99
    // (image columns 31..39) are left out.
    SxBrush brush(50.0f, 0.0f, 1.0f);
    SxImageAlphaByte mask(300, 200);
    stampBrushDab(mask, nullptr, SxStrokePoint(-10.0f, 100.0f), 255, brush, 2.0f);
    for (int x = 0; x <= 30; ++x)
        EXPECT_EQ(mask.getPixel(x, 100), 255) << x;
    // Columns 31 to 39 lie 41 to 49 pixels from the dab's centre, inside its radius of 50, so it
    // is the limit and not the round edge that leaves them empty.
    for (int x = 31; x < 60; ++x)
        EXPECT_EQ(mask.getPixel(x, 100), 0) << x;

    const DabFootprint f = dabFootprint(SxStrokePoint(-10.0f, 100.0f), 100, 100, 50.0f, 300, 200);
    // The dab's left edge is at -10 - 50 = -60, so dab column 99 lands on image column 39.
    // lastColumn reports that plain overlap; limitX counts in dab columns and cuts at 91 - 60 =
    // 31.
    EXPECT_EQ(f.limitX, 91);
    EXPECT_EQ(f.firstColumn, 0);
    EXPECT_EQ(f.lastColumn, 39);

    // Far outside or not a number: nothing is visited.
    for (float x : { -1e7f, 1e7f, 1e30f, NAN })
    {
        // Converting 1e30 or NAN to int is undefined in C++, so such positions have to be turned
        // away while they are still floats.
        SxImageAlphaByte far(50, 50);
        stampBrushDab(far, nullptr, SxStrokePoint(x, 25.0f), 255, brush, 1.0f);
        eraseBrushDab(far, nullptr, SxStrokePoint(x, 25.0f), brush, 1.0f);
        for (size_t i = 0; i < far.byteCount(); ++i)
            ASSERT_EQ(far.data[i], 0) << x;
    }
}
