/*
 * Checks the conversions between RGB and the hue-based forms, the hue and saturation adjustment,
 * and the copying of single rows and columns. The conversions are held against listed values,
 * OpenCV and round trips. The adjustment is held against referenceEngine, a plain calculation for
 * one pixel that reads the tables inside the parameters. applyHueSaturation fills those tables, so
 * it has to run first for each set of parameters. Images made on the heap are raw pointers that
 * the tests give back with release().
 */
#include "imaging/ColorSpaces.h"
#include "imaging/HslMeans.h"

#include "ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <vector>

using namespace imagingtest;

namespace
{
// The conversion overwrites its arguments, so the by-value parameters serve as scratch and the
// caller's numbers stay as they were. The three helpers below work the same way.
std::array<int, 3> hsv(int r, int g, int b)
{
    rgbToHsv(r, g, b);
    return { r, g, b };
}

std::array<int, 3> fromHsv(int h, int s, int v)
{
    hsvToRgb(h, s, v);
    return { h, s, v };
}

std::array<int, 3> hsl(int r, int g, int b)
{
    rgbToHsl(r, g, b);
    return { r, g, b };
}

std::array<int, 3> fromHsl(int h, int s, int l)
{
    hslToRgb(h, s, l);
    return { h, s, l };
}

using Triple = std::array<int, 3>;
}

TEST(ColorSpaces, ConversionsGiveTheListedValues)
{
    EXPECT_EQ(hsv(255, 0, 0), (Triple { 0, 255, 255 }));
    EXPECT_EQ(hsv(0, 0, 0), (Triple { 0, 0, 0 }));
    EXPECT_EQ(hsv(0, 0, 255), (Triple { 240, 255, 255 }));
    EXPECT_EQ(fromHsv(360, 200, 100), fromHsv(0, 200, 100));
    // A hue outside 0 to 360 leaves all three numbers untouched, so the caller gets its input back
    // rather than a colour.
    EXPECT_EQ(fromHsv(400, 200, 100), (Triple { 400, 200, 100 }));
    EXPECT_EQ(fromHsv(-10, 200, 100), (Triple { -10, 200, 100 }));
    EXPECT_EQ(fromHsv(123, 0, 77), (Triple { 77, 77, 77 }));
    EXPECT_EQ(hsl(128, 128, 128), (Triple { 0, 0, 128 }));
    EXPECT_EQ(fromHsl(0, 0, 77), (Triple { 77, 77, 77 }));
    EXPECT_EQ(hsl(255, 0, 0), (Triple { 0, 255, 128 }));
    // A hue just below 360 rounds to 360, not 0.
    EXPECT_EQ(hsl(255, 0, 1)[0], 360);
    // Only the largest and smallest channels count: (200 + 10) / 2 = 105 whether blue is 31 or 30,
    // while (200 + 11) / 2 = 105.5 rounds up to 106.
    EXPECT_EQ(rgbLightness(10, 200, 31), 105);
    EXPECT_EQ(rgbLightness(10, 200, 30), 105);
    EXPECT_EQ(rgbLightness(11, 200, 30), 106);
}

TEST(ColorSpaces, HsvMatchesOpenCvAndRoundTrips)
{
    std::mt19937 rng(17);
    cv::Mat colours(1, 20000, CV_32FC3), converted;
    std::vector<Triple> rgb;
    for (int i = 0; i < colours.cols; ++i)
    {
        // Braced initialisers are evaluated left to right, so with the fixed seed the channels
        // come out the same on each run.
        const Triple c { (int) (rng() % 256), (int) (rng() % 256), (int) (rng() % 256) };
        rgb.push_back(c);
        // For float input OpenCV expects channels from 0 to 1 and returns hue in degrees and
        // saturation from 0 to 1, hence the division here and the factor 255 below.
        colours.at<cv::Vec3f>(0, i) = cv::Vec3f((float) c[0], (float) c[1], (float) c[2]) / 255.0f;
    }
    cv::cvtColor(colours, converted, cv::COLOR_RGB2HSV);
    int worstHue = 0, worstTrip = 0;
    for (int i = 0; i < colours.cols; ++i)
    {
        const Triple ours = hsv(rgb[(size_t) i][0], rgb[(size_t) i][1], rgb[(size_t) i][2]);
        const cv::Vec3f theirs = converted.at<cv::Vec3f>(0, i);
        // lround can give 360, which the remainder folds to 0. Our own hue may still be 360; the
        // difference is then 360, and taking the shorter way round, 360 - 360 = 0, counts the two
        // as equal.
        const int hue = (int) std::lround(theirs[0]) % 360;
        int dh = std::abs(ours[0] - hue);
        dh = std::min(dh, 360 - dh);
        // A grey has no hue, so its difference is not counted.
        worstHue = std::max(worstHue, ours[1] == 0 ? 0 : dh);
        EXPECT_EQ(ours[2], std::max({ rgb[(size_t) i][0], rgb[(size_t) i][1], rgb[(size_t) i][2] }));
        EXPECT_NEAR(ours[1], theirs[1] * 255.0f, 0.501f); // ties may round either way
        const Triple back = fromHsv(ours[0], ours[1], ours[2]);
        for (int c = 0; c < 3; ++c)
            worstTrip = std::max(worstTrip, std::abs(back[(size_t) c] - rgb[(size_t) i][(size_t) c]));
    }
    // Same hue up to a rounding tie; rounding to whole degrees costs a few levels.
    EXPECT_LE(worstHue, 1);
    EXPECT_LE(worstTrip, 3);
}

TEST(ColorSpaces, HslRoundTripsWithinRounding)
{
    int worst = 0;
    // The steps 5, 3 and 7 thin the colours to 52 * 86 * 37 = 165464 while still covering nearly
    // the full range of each channel.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 7)
            {
                const Triple h = hsl(r, g, b);
                const Triple back = fromHsl(h[0], h[1], h[2]);
                worst = std::max({ worst, std::abs(back[0] - r), std::abs(back[1] - g), std::abs(back[2] - b) });
            }
    EXPECT_LE(worst, 3);
}

namespace
{
SxImageRgbaBytes* onePixel(int a, int r, int g, int b)
{
    auto* image = new SxImageRgbaBytes(1, 1);
    image->setPixel(SxImageRgbaBytes::packPixel((uint32_t) a, (uint32_t) r, (uint32_t) g, (uint32_t) b), 0, 0);
    return image;
}

// Unpacks red, green and blue from bits 8, 16 and 24 and drops the alpha in the lowest byte:
// 0x3C0AC8FF gives 200, 10, 60.
Triple rgbOf(const SxImageRgbaBytes& image, int x = 0, int y = 0)
{
    const uint32_t p = image.getPixel(x, y);
    return { (int) ((p >> 8) & 255), (int) ((p >> 16) & 255), (int) (p >> 24) };
}

int hslSaturation(const Triple& c)
{
    return hsl(c[0], c[1], c[2])[1];
}
}

TEST(HueSaturation, AdjustSaturationRemovesAndDoublesColour)
{
    SxImageRgbaBytes* source = randomRgba(64, 32, 4);
    SxImageRgbaBytes out(64, 32);
    adjustSaturation(*source, out, -1.0f);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const Triple s = rgbOf(*source, x, y), o = rgbOf(out, x, y);
            // Comparing with three copies of the first channel proves the pixel grey, so checking
            // one channel against the lightness is then enough.
            ASSERT_EQ(o, (Triple { o[0], o[0], o[0] }));
            ASSERT_EQ(o[0], rgbLightness(s[0], s[1], s[2]));
            ASSERT_EQ(out.getPixel(x, y) & 255u, source->getPixel(x, y) & 255u);
        }

    // Amount 0 passes through the quantised scales only.
    adjustSaturation(*source, out, 0.0f);
    // Even without a change, the trip through whole-number hue, saturation and lightness can cost
    // up to 3 levels, so exact equality would be too strict.
    int worstCopy = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const Triple s = rgbOf(*source, x, y), o = rgbOf(out, x, y);
            for (int c = 0; c < 3; ++c)
                worstCopy = std::max(worstCopy, std::abs(o[(size_t) c] - s[(size_t) c]));
        }
    EXPECT_LE(worstCopy, 3);
    // Amount 1 doubles the saturation, up to 255.
    for (const Triple& c : { Triple { 150, 100, 100 }, Triple { 90, 140, 200 }, Triple { 30, 200, 60 } })
    {
        SxImageRgbaBytes* pixel = onePixel(255, c[0], c[1], c[2]);
        adjustSaturation(*pixel, *pixel, 1.0f);
        // (150, 100, 100) has saturation 255 * 50 / 250 = 51 and should reach about 102, while
        // (30, 200, 60) starts near 188 and meets the cap of 255. The tolerance covers rounding
        // back to bytes.
        EXPECT_NEAR(hslSaturation(rgbOf(*pixel)), std::min(255, 2 * hslSaturation(c)), 2);
        EXPECT_NEAR(rgbLightness(rgbOf(*pixel)[0], rgbOf(*pixel)[1], rgbOf(*pixel)[2]), rgbLightness(c[0], c[1], c[2]), 1);
        pixel->release();
    }
    SxImageRgbaBytes doubled(64, 32);
    adjustSaturation(*source, doubled, 1.0f);

    // Source and destination may be the same image, so a pixel's old value must be read in full
    // before the new one is written.
    SxImageRgbaBytes inPlace(*source);
    adjustSaturation(inPlace, inPlace, 1.0f);
    EXPECT_TRUE(sameBytes(matOf(inPlace), matOf(doubled)));
    source->release();
}

TEST(HueSaturation, SectorsHueShiftsAndOverlapBlend)
{
    HueSaturationParams params;
    // Red turned by 60 degrees: shift 42 hue steps; worked through the
    // lightness 128 / saturation 255 form by hand.
    clearHueSaturationParams(params);
    params.masterHue = 60.0;
    SxImageRgbaBytes* red = onePixel(200, 255, 0, 0);
    applyHueSaturation(params, *red, *red);
    // Hue 0 moves to 42. The high level is 1 and the low one 128 / 127.5 - 1 = 0.004. Red, at 42 +
    // 85 = 127, stays on the high level; green, at 42, has climbed 42 / 42.5 of the way, which
    // gives 252; blue lands on the low level, which gives 1.
    EXPECT_EQ(rgbOf(*red), (Triple { 255, 252, 1 }));
    EXPECT_EQ(red->getPixel(0, 0) & 255u, 200u);
    // 60 degrees are 42.5 of the 255 hue steps, cut to 42; 250 + 42 = 292 wraps to 37.
    EXPECT_EQ(params.hueTable[3][250], 250 + 42 - 255);
    red->release();

    // Grey stays grey and takes sector 0's lightness: 100 + floor(63 x 155 / 255).
    clearHueSaturationParams(params);
    params.sectorLightness[0] = 50.0;
    params.sectorSaturation[0] = 80.0;
    params.sectorOverlap = 100.0;
    SxImageRgbaBytes* grey = onePixel(255, 100, 100, 100);
    applyHueSaturation(params, *grey, *grey);
    // A grey has hue 0, which is not above 21 - 21 = 0, so even the full overlap mixes no
    // neighbour into sector 0.
    EXPECT_EQ(rgbOf(*grey), (Triple { 138, 138, 138 }));
    grey->release();

    // Hue index 64 sits on the yellow/green bound 64: green (greyed here)
    // without overlap, yellow with a small one (w = 0.84 blends nothing), half
    // and half with overlap 100 (w = 21, f = 0.5).
    clearHueSaturationParams(params);
    params.sectorSaturation[2] = -100.0;
    // Green is the largest channel, so the hue is 42.5 * (2 - 126 / 255) = 64.
    SxImageRgbaBytes* yellowGreen = onePixel(255, 126, 255, 0);
    SxImageRgbaBytes out(1, 1);
    applyHueSaturation(params, *yellowGreen, out);
    EXPECT_EQ(hslSaturation(rgbOf(out)), 0);
    params.sectorOverlap = 4.0;
    applyHueSaturation(params, *yellowGreen, out);
    EXPECT_GE(hslSaturation(rgbOf(out)), 253);
    params.sectorOverlap = 100.0;
    applyHueSaturation(params, *yellowGreen, out);
    // The yellow sector keeps 255 and the green one gives 0, so the blend is 255 * 0.5, cut to
    // 127.
    EXPECT_NEAR(hslSaturation(rgbOf(out)), 127, 2);
    yellowGreen->release();

    // Lightness tables: +100 % moves half-way to white, -100 % half-way to black.
    clearHueSaturationParams(params);
    params.masterLightness = 100.0;
    // Master and sector values add up, so -200 is needed to bring this sector to 100 - 200 = -100.
    params.sectorLightness[4] = -200.0;
    buildHueSaturationTables(params);
    EXPECT_EQ(params.lightnessTable[0][0], 127);
    EXPECT_EQ(params.lightnessTable[0][255], 255);
    EXPECT_EQ(params.lightnessTable[4][200], 200 * 128 / 255);
    EXPECT_EQ(params.saturationTable[0][100], 100);
}

TEST(ColorSpaces, RowAndColumnTransfers)
{
    SxImageRgbaBytes* image = randomRgba(5, 4, 2);
    // Five pixels of four bytes each; the column buffer below holds one packed word for each of
    // the four rows instead.
    std::vector<uint8_t> row(20);
    readRgbaRow(*image, row.data(), 2);
    writeRgbaRow(*image, row.data(), 0);
    EXPECT_EQ(std::memcmp(image->rowPointer(0), image->rowPointer(2), 20), 0);
    std::vector<uint32_t> column(4);
    readRgbaColumn(*image, column.data(), 3);
    writeRgbaColumn(*image, column.data(), 1);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(image->getPixel(1, y), image->getPixel(3, y));
    image->release();
    SxImageAlphaByte mask(6, 2);
    const uint8_t values[6] = { 1, 2, 3, 4, 5, 6 };
    writeAlphaRow(mask, values, 1);
    uint8_t back[6] = {};
    readAlphaRow(mask, back, 1);
    EXPECT_EQ(std::memcmp(back, values, 6), 0);
}

namespace
{
// The engine's steps for one pixel, written out one by one.
Triple referenceEngine(const HueSaturationParams& p, int R, int G, int B)
{
    const int mx = std::max({ R, G, B }), mn = std::min({ R, G, B }), sum = mx + mn;
    const float lightness = (float) sum * 0.5f;
    float saturation = 0.0f, hue = 0.0f;
    if (mx != mn)
    {
        // The two divisors meet in the middle: a sum of 255 gives 255, and a sum of 256 gives 511
        // - 256 = 255. With unequal channels the sum is at most 509, so 511 - sum never reaches 0.
        const float d = lightness < 128.0f ? (float) sum : (float) (511 - sum);
        saturation = (float) (255 * (mx - mn)) / d;
        const float range = (float) (mx - mn);
        const float h = R == mx ? (float) (G - B) / range : (G == mx ? (float) (B - R) / range + 2.0f : (float) (R - G) / range + 4.0f);
        // A full turn is 255 steps, so a sixth of it is 42.5. Red with more blue than green gives
        // a negative hue and wraps: (255, 0, 1) becomes -0.17 + 255 = 254.83, which rounds to
        // index 255.
        hue = 42.5f * h;
        if (hue < 0.0f)
            hue += 255.0f;
        if (hue > 255.0f)
            hue -= 255.0f;
    }
    const int hi = (int) (hue + 0.5f), li = (int) (lightness + 0.5f), si = (int) (saturation + 0.5f);
    // The overlap in percent becomes a half-width in hue steps: 60 gives 12.6.
    const float w = (float) p.sectorOverlap / 100.0f * 21.0f;
    const int bounds[6] = { 21, 64, 106, 149, 192, 234 };
    int k = -1;
    // Takes the first sector whose upper bound, widened by w, lies above the hue. Without overlap
    // a hue of 234 or more passes all six and leaves k at -1, which the lower branch turns into
    // sector 0, because the circle closes there.
    for (int i = 0; i < 6 && k < 0; ++i)
        if ((float) hi < (float) bounds[i] + w)
            k = i;
    int h2, l2, s2;
    if (k >= 0 && w > 1.0f && (float) hi > (float) bounds[k] - w)
    {
        const int next = (k + 1) % 6;
        // f runs from 0 at bound - w to 1 at bound + w: with bound 64, w = 21 and hue 75 it is 32
        // / 42 = 0.76, so the next sector already weighs more. Past sector 5 the remainder above
        // leads back to sector 0.
        const float f = ((float) hi - (float) bounds[k] + w) / (2.0f * w), g = 1.0f - f;
        h2 = (int) ((float) p.hueTable[k][hi] * g + (float) p.hueTable[next][hi] * f);
        l2 = (int) ((float) p.lightnessTable[k][li] * g + (float) p.lightnessTable[next][li] * f);
        s2 = (int) ((float) p.saturationTable[k][si] * g + (float) p.saturationTable[next][si] * f);
    }
    else
    {
        k = std::max(k, 0);
        h2 = p.hueTable[k][hi];
        l2 = p.lightnessTable[k][li];
        s2 = p.saturationTable[k][si];
    }
    if (s2 == 0)
        return { l2, l2, l2 };
    // m2 is the high channel level and m1 the low one, with l2 / 255 half way between them. The
    // two forms of m2 keep it from passing 1 when the lightness is in the upper half.
    const double m2 = l2 <= 127 ? (double) (s2 + 255) * l2 / 65025.0 : (s2 + l2 - (double) s2 * l2 / 255.0) / 255.0;
    const double m1 = l2 / 127.5 - m2;
    // The level along the hue circle: rising over the first sixth, high up to 127.5, falling until
    // 170, then low. The three channels read this one curve a third of a circle, 85 steps, apart.
    auto value = [&](double x) {
        if (x < 42.5) return m1 + (m2 - m1) * x / 42.5;
        if (x < 127.5) return m2;
        if (x < 170.0) return m1 + (m2 - m1) * (170.0 - x) / 42.5;
        return m1;
    };
    double xr = h2 + 85, xb = h2 - 85, xg = h2;
    if (xr > 255) xr -= 255; else if (xr < 0) xr += 255;
    if (xb > 255) xb -= 255; else if (xb < 0) xb += 255;
    if (xg >= 256) xg -= 255; else if (xg < 0) xg += 255;
    // The value is narrowed to float before it is scaled, and adding a half rounds ties up;
    // another order could move a tie by one level.
    auto byte = [](double v) { return std::clamp((int) ((float) v * 255.0f + 0.5f), 0, 255); };
    return { byte(value(xr)), byte(value(xg)), byte(value(xb)) };
}
}

TEST(HueSaturation, EveryPixelFollowsTheEngineSteps)
{
    SxImageRgbaBytes* source = randomRgba(300, 200, 31);
    HueSaturationParams params;
    clearHueSaturationParams(params);
    params.masterSaturation = 35.0;
    params.masterLightness = -12.0;
    params.sectorHue[1] = 20.0;
    params.sectorHue[2] = -30.0;
    params.sectorSaturation[4] = 60.0;
    params.sectorLightness[5] = 25.0;
    params.sectorOverlap = 60.0;
    SxImageRgbaBytes out(300, 200);
    for (double overlap : { 0.0, 60.0, 100.0 })
    {
        params.sectorOverlap = overlap;
        applyHueSaturation(params, *source, out);
        // Mismatches are counted and checked once, so a broken step gives one message rather than
        // up to 60000.
        int mismatches = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
            {
                const Triple s = rgbOf(*source, x, y);
                mismatches += rgbOf(out, x, y) != referenceEngine(params, s[0], s[1], s[2]) ? 1 : 0;
            }
        EXPECT_EQ(mismatches, 0) << overlap;
    }
    source->release();
}

// The image form works through chunks of pixels and tables of channel bytes:
// on every colour it gives the engine's steps, greys and ties included.
TEST(HueSaturation, EveryColourFollowsTheEngineSteps)
{
    SxImageRgbaBytes source(4096, 4096);
    uint32_t* words = reinterpret_cast<uint32_t*>(source.data);
    // 4096 * 4096 is 2^24, so there is one pixel for each colour. The low byte of c is repeated as
    // alpha, which therefore varies and shows whether alpha passes through unchanged.
    for (uint32_t c = 0; c < (1u << 24); ++c)
        words[c] = (c << 8) | (c & 0xFFu);
    SxImageRgbaBytes out(4096, 4096);
    HueSaturationParams params;
    clearHueSaturationParams(params);
    params.masterSaturation = 30.0; // adjustSaturation(0.3)
    HueSaturationParams mixed = params;
    mixed.masterHue = -20.0;
    mixed.masterLightness = 15.0;
    mixed.sectorSaturation[2] = -70.0;
    mixed.sectorOverlap = 60.0;
    auto channels = [](uint32_t w) { return Triple { (int) ((w >> 8) & 255), (int) ((w >> 16) & 255), (int) (w >> 24) }; };
    for (HueSaturationParams* p : { &params, &mixed })
    {
        applyHueSaturation(*p, source, out);
        const uint32_t* result = reinterpret_cast<const uint32_t*>(out.data);
        for (uint32_t c = 0; c < (1u << 24); ++c)
        {
            const Triple s = channels(words[c]);
            const Triple expected = referenceEngine(*p, s[0], s[1], s[2]);
            const Triple got = channels(result[c]);
            // FAIL leaves the test at the first wrong colour, where a plain EXPECT could print
            // millions of messages.
            if (got != expected || (result[c] & 255u) != (words[c] & 255u))
                FAIL() << "colour " << std::hex << c << ": " << result[c];
        }
    }
}

// The whole-number form of the channel bytes against the double-precision
// steps, on every saturation, lightness and hue position.
TEST(HueSaturation, ChannelBytesMatchTheDoubleStepsEverywhere)
{
    auto byte = [](double v) { return std::clamp((int) ((float) v * 255.0f + 0.5f), 0, 255); };
    // Saturation 0 is left out because greys skip this calculation: referenceEngine returns their
    // lightness directly.
    for (int s = 1; s < 256; ++s)
        for (int l = 0; l < 256; ++l)
        {
            double m1, m2;
            hslMeans(s, l, m1, m2);
            for (int x = 0; x < 256; ++x)
            {
                // x is whole, so it never falls exactly on 42.5 or 127.5. Off the ramps, a
                // position below 128 is on the high level and the others are on the low one.
                const double v = onHueRamp(x) ? m1 + (m2 - m1) * (double) hueRampPosition(x) / 42.5 : (x < 128 ? m2 : m1);
                const int got = roundedHslChannelByte(s, l, hslChannelCode(x));
                if (got != byte(v))
                    FAIL() << "s " << s << " l " << l << " x " << x << ": " << got << " instead of " << byte(v);
            }
        }
}
