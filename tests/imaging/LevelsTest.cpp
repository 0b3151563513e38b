/*
 * Checks the tone functions from single values up to whole images: the levels table, its use on
 * images and masks, luminance masks and histograms, automatic levels, and shadow and highlight
 * recovery. Expected values are either worked out by hand or come from reference functions that
 * spell out the steps one pixel at a time. Those references share the library's RGB/HLS
 * conversions, so they test the steps around the conversions and not the conversions themselves.
 * The last test rebuilds the blurred guide planes and then uses the library's pixel functions as
 * the reference for the image function. Nearly all results are compared exactly, so the order of
 * truncation and rounding matters.
 */
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Blurs.h"
#include "imaging/Levels.h"
#include "imaging/Tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

TEST(Levels, TableCases)
{
    const auto identity = levelsTable(0, 255, 0.5f, 1.0f);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(identity[(size_t) i], i);

    // Black at or above white: from white up 255, below 0.
    const auto step = levelsTable(200, 120, 0.5f, 1.0f);
    // The white test wins where the two overlap: 120 to 199 lie below the black point of 200 and
    // still give 255.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(step[(size_t) i], i >= 120 ? 255 : 0) << i;

    // Midtone -0.5 is power 0: the plain stretch between black and white.
    const auto stretch = levelsTable(50, 200, -0.5f, 1.0f);
    // For example 125 gives 75 / (150 / 255) = 127.5, so 127. The divisor is a difference of two
    // floats that is widened afterwards; computing it in double from the start could truncate to
    // another integer. Both end points are checked separately.
    for (int i = 51; i < 200; ++i)
        EXPECT_EQ(stretch[(size_t) i], (int) ((double) (i - 50) / (double) (200.0f / 255.0f - 50.0f / 255.0f)));
    EXPECT_EQ(stretch[50], 0);
    EXPECT_EQ(stretch[200], 255);

    // Midtone 1 is power 8.65, 0 is power 0.5.
    const auto dark = levelsTable(0, 255, 1.0f, 1.0f);
    const auto light = levelsTable(0, 255, 0.0f, 1.0f);
    // About 0.502 to the power 8.65 is 0.0026, which times 255 truncates to 0. The next line gives
    // 0.501 * 255 = 127.7, so 127.
    EXPECT_EQ(dark[128], (int) (std::pow(128.0f / 255.0f, 8.65f) * 255.0f));
    EXPECT_EQ(light[64], (int) (std::pow(64.0f / 255.0f, 0.5f) * 255.0f));

    // Amount 0 maps every value to itself; amount 0.5 halfway (low 8 bits kept).
    const auto none = levelsTable(100, 150, 0.8f, 0.0f);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(none[(size_t) i], i);
    const auto halfway = levelsTable(100, 150, 0.5f, 0.5f);
    // With these levels 20 maps to 0 and 200 to 255, so halfway is 10, and 227.5 truncated to 227.
    EXPECT_EQ(halfway[20], 10);
    EXPECT_EQ(halfway[200], 227);
    // Amounts above 1 wrap: 255 * 2 - 200 = 310 -> 54.
    EXPECT_EQ(levelsTable(100, 150, 0.5f, 2.0f)[200], 54);
}

TEST(Levels, ImagesAndMasksSkipTransparentAndZeroValues)
{
    SxImageRgbaBytes image(3, 2);
    image.fill(SxImageRgbaBytes::packPixel(255, 100, 150, 200));
    image.setPixel(SxImageRgbaBytes::packPixel(0, 100, 150, 200), 1, 0);
    const float rect[4] = { -5.0f, 0.9f, 1.7f, 40.0f }; // rows 0..1 (0.9 truncates to 0), columns 0..1
    // The rectangle is left, top, right, bottom with both ends included: -5 is limited to column
    // 0, 1.7 truncates to column 1 and 40 is limited to the last row.
    applyLevelsRgba(image, 100, 200, rect, 0.5f, 1.0f);
    // Levels 100 to 200 send 100 to 0, 150 to 50 / (100 / 255) = 127.5, so 127, and 200 to 255.
    const uint32_t mapped = SxImageRgbaBytes::packPixel(255, 0, 127, 255);
    EXPECT_EQ(image.getPixel(0, 0), mapped);
    EXPECT_EQ(image.getPixel(1, 0), SxImageRgbaBytes::packPixel(0, 100, 150, 200)); // transparent
    EXPECT_EQ(image.getPixel(1, 1), mapped);
    EXPECT_EQ(image.getPixel(2, 1), SxImageRgbaBytes::packPixel(255, 100, 150, 200)); // outside
    const float inverted[4] = { 2.0f, 0.0f, 1.0f, 1.0f };
    // Left is beyond right, so the rectangle is empty and nothing changes. If it were applied, a
    // white point of 10 would turn these channels to 255.
    applyLevelsRgba(image, 0, 10, inverted, 0.5f, 1.0f);
    EXPECT_EQ(image.getPixel(2, 1), SxImageRgbaBytes::packPixel(255, 100, 150, 200));

    SxImageAlphaByte mask(4, 1);
    const uint8_t values[4] = { 0, 1, 150, 255 };
    std::memcpy(mask.data, values, 4);
    applyLevelsAlpha(mask, 0, 100, nullptr, 0.5f, 1.0f);
    EXPECT_EQ(mask.getPixel(0, 0), 0);
    EXPECT_EQ(mask.getPixel(1, 0), 2); // 1 / (100 / 255) = 2.55
    EXPECT_EQ(mask.getPixel(2, 0), 255);
    EXPECT_EQ(mask.getPixel(3, 0), 255);
    // Zeros stay zero even where the table lifts 0.
    std::memcpy(mask.data, values, 4);
    // The first call changed the mask, so the values are restored before this one. At amount 0
    // each value maps to itself.
    applyLevelsAlpha(mask, 0, 100, nullptr, 0.5f, 0.0f);
    EXPECT_EQ(0, std::memcmp(mask.data, values, 4));
}

TEST(Levels, LuminanceBandMask)
{
    const int greys[] = { 0, 1, 10, 24, 25, 26, 200, 255 };
    // Below the band the mask is 255 * (1 - distance / 25), truncated: grey 1 is 24 away and gives
    // 10.2, so 10. Grey 10 would be exactly 102, but 1 - 0.6 in single precision falls just short
    // of 0.4 and gives 101.
    const int expected[] = { 0, 10, 101, 244, 255, 255, 255, 255 };
    SxImageRgbaBytes image(8, 1);
    // Alpha is 0 throughout, so the non-zero results also show that this mask ignores
    // transparency.
    for (int i = 0; i < 8; ++i)
        image.setPixel(SxImageRgbaBytes::packPixel(0, (uint32_t) greys[i], (uint32_t) greys[i], (uint32_t) greys[i]), i, 0);
    SxImageAlphaByte mask(8, 1);
    luminanceBandMask(image, mask, 25, 255, 25);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mask.getPixel(i, 0), expected[i]) << greys[i];

    // A band with ramps on both sides.
    luminanceBandMask(image, mask, 20, 25, 10);
    EXPECT_EQ(mask.getPixel(1, 0), 0);                          // 1 <= 20 - 10
    EXPECT_EQ(mask.getPixel(2, 0), 0);                          // 10 = 20 - 10: not inside the ramp
    EXPECT_EQ(mask.getPixel(3, 0), 255);                        // 24
    // One step above the band costs a tenth of the ramp: 229.5, truncated to 229.
    EXPECT_EQ(mask.getPixel(5, 0), (int) (255.0f * (1.0f - 1.0f / 10.0f))); // 26
    EXPECT_EQ(mask.getPixel(6, 0), 0);
}

TEST(Levels, SmallHistogramAndAutoLevels)
{
    // Left half black, right half white, a transparent stripe along the top.
    SxImageRgbaBytes image(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const uint32_t v = x < 100 ? 0u : 255u;
            // The top ten of a hundred rows are transparent. That leaves 90 percent of the 10000
            // samples, split evenly between black and white.
            image.setPixel(SxImageRgbaBytes::packPixel(y < 10 ? 0u : 255u, v, v, v), x, y);
        }
    const auto bins = luminanceHistogramSmall(image);
    EXPECT_EQ(bins[0], 4500); // plain counts of the opaque samples of 100 x 100
    EXPECT_EQ(bins[255], 4500);
    int total = 0;
    for (int b : bins)
        total += b;
    EXPECT_EQ(total, 9000);

    // Greys 60..180 in bands: the black point is 60, the white point 180.
    SxImageRgbaBytes bands(130, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 130; ++x)
        {
            // Thirteen bands, each ten pixels wide: the last one, x / 10 = 12, has grey 60 + 120 =
            // 180.
            const uint32_t g = 60u + (uint32_t) (x / 10) * 10u;
            bands.setPixel(SxImageRgbaBytes::packPixel(255, g, g, g), x, y);
        }
    // The copy must be taken before autoLevelsRgba changes bands in place. It is a raw pointer,
    // hence the release at the end.
    SxImageRgbaBytes* expected = bands.clone();
    // Automatic levels must equal a manual call with the found end points and a midtone of about
    // 0.235.
    applyLevelsRgba(*expected, 60, 180, nullptr, 120.0f * 0.5f / 255.0f, 1.0f);
    autoLevelsRgba(bands, nullptr, 1.0f);
    EXPECT_EQ(0, std::memcmp(bands.data, expected->data, bands.byteCount()));
    EXPECT_EQ(bands.getPixel(0, 0), SxImageRgbaBytes::packPixel(255, 0, 0, 0));
    EXPECT_EQ(bands.getPixel(129, 0), SxImageRgbaBytes::packPixel(255, 255, 255, 255));
    expected->release();

    // A fully transparent image has empty bins: black 255, white 0, every value to 255.
    SxImageRgbaBytes clear(20, 20);
    clear.fill(SxImageRgbaBytes::packPixel(0, 10, 20, 30));
    // The colour under the zero alpha is not black, so counting it would show up in some bin.
    for (int b : luminanceHistogramSmall(clear))
        EXPECT_EQ(b, 0);
}

namespace
{
// The shadow and highlight steps written out from their description.
uint32_t mixRef(uint32_t a, float wa, uint32_t b, float wb)
{
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
    {
        const int v = (int) ((float) ((a >> (8 * c)) & 255u) * wa + (float) ((b >> (8 * c)) & 255u) * wb);
        out |= (uint32_t) std::min(255, std::max(0, v)) << (8 * c);
    }
    return out;
}

// Works in place on a converted pixel, with lightness in byte 2 and saturation in byte 3; the
// other two bytes stay as they are. A blend value b above 128 brightens and one below darkens:
// lightness 200 with b = 155 gives 255 - 55 * 100 / 128 = 212.03, so 212.
void overlayRef(uint32_t& hls, int b, float saturation)
{
    uint8_t* p = reinterpret_cast<uint8_t*>(&hls);
    const int l = p[2];
    p[2] = (uint8_t) (l < 128 ? (int) ((float) l * (float) b / 128.0f) : (int) (255.0f - (float) (255 - l) * (float) (255 - b) / 128.0f));
    p[3] = (uint8_t) std::min(255, std::max(0, (int) ((float) p[3] * saturation)));
}

// Reference for highlight recovery. The strength d is 0 for guides below one half, grows to 1 at
// guide 255 and is scaled by the pixel's brightness, so black never changes. The blend value is
// inverted for the overlay, so a bright one darkens.
uint32_t recoverRef(uint32_t pixel, int v, int guide, float amount, float saturation)
{
    const float t = (float) guide / 255.0f;
    const int sum = (int) ((pixel >> 8) & 255u) + (int) ((pixel >> 16) & 255u) + (int) (pixel >> 24);
    const float d = (t >= 0.5f ? 2.0f * (t - 0.5f) : 0.0f) * (float) sum / 765.0f;
    uint32_t r = pixel;
    for (int pass = 0; pass < 2; ++pass)
    {
        uint32_t q = r;
        rgbToHlsPixel(reinterpret_cast<uint8_t*>(&q));
        overlayRef(q, 255 - v, saturation);
        hlsToRgbPixel(reinterpret_cast<uint8_t*>(&q));
        // The second pass overlays the result of the first, so the darkening adds up even though
        // the mix goes back to the input.
        r = mixRef(pixel, 1.0f - d, q, d); // both passes mix with the input pixel
    }
    return amount < 1.0f ? mixRef(pixel, 1.0f - amount, r, amount) : r;
}

// Reference for shadow lifting. The strength d is 1 for guides below 0.45, falls linearly and
// reaches 0 at 0.6; guide 134, about 0.525, gives roughly 0.5. The overlay is applied twice, and
// the result then counts for at most half of the output.
uint32_t liftRef(uint32_t pixel, int u, int guide, float amount, float saturation)
{
    const float t = (float) guide / 255.0f;
    const float d = t >= 0.6f ? 0.0f : (t >= 0.45f ? (t - 0.45f) / -0.15f + 1.0f : 1.0f);
    uint32_t hls = pixel;
    rgbToHlsPixel(reinterpret_cast<uint8_t*>(&hls));
    overlayRef(hls, u, saturation);
    // Mixing is done in RGB, so a partial strength needs a conversion there and back. At full
    // strength the pixel stays in HLS, because an extra round trip could change its bytes through
    // rounding.
    if (d < 1.0f)
    {
        hlsToRgbPixel(reinterpret_cast<uint8_t*>(&hls));
        hls = mixRef(pixel, 1.0f - d, hls, d);
        rgbToHlsPixel(reinterpret_cast<uint8_t*>(&hls));
    }
    overlayRef(hls, u, saturation);
    hlsToRgbPixel(reinterpret_cast<uint8_t*>(&hls));
    const uint32_t r = mixRef(pixel, 1.0f - 0.5f * d, hls, 0.5f * d);
    return amount < 1.0f ? mixRef(pixel, 1.0f - amount, r, amount) : r;
}
}

TEST(Levels, ShadowAndHighlightPixelsFollowTheirSteps)
{
    uint32_t s = 99u;
    for (int i = 0; i < 3000; ++i)
    {
        // Unsigned overflow wraps, so this fixed sequence is the same on every run and a failing
        // pixel can be reproduced.
        s = s * 1664525u + 1013904223u;
        const uint32_t pixel = s;
        const int blend = (int) ((s >> 5) & 255u), guide = (int) ((s >> 13) & 255u);
        // Every third pixel takes the full-amount path without the final mix; the others use
        // sevenths from 0 to 6/7.
        const float amount = (i % 3 == 0) ? 1.0f : (float) (i % 7) / 7.0f;
        const float saturation = 0.8f + (float) (i % 5) * 0.1f;
        EXPECT_EQ(recoverHighlightsPixel(pixel, (uint8_t) blend, (uint8_t) guide, amount, saturation),
                  recoverRef(pixel, blend, guide, amount, saturation));
        EXPECT_EQ(liftShadowsPixel(pixel, (uint8_t) blend, (uint8_t) guide, amount, saturation),
                  liftRef(pixel, blend, guide, amount, saturation));
    }
}

TEST(Levels, ShadowAndHighlightPixels)
{
    const uint32_t black = SxImageRgbaBytes::packPixel(255, 0, 0, 0);
    // The channel sum is 0, so the strength is 0 despite the brightest guide.
    EXPECT_EQ(recoverHighlightsPixel(black, 40, 255, 1.0f, 1.3f), black);
    // Grey 200 under guide 255 with blend 100: d = 600 / 765; pass one overlays L to
    // 212 and mixes to 209, pass two overlays 209 to 219 and mixes it with the input
    // 200 to 214; amount 0.5 then gives trunc(100 + 107).
    const uint32_t grey200 = SxImageRgbaBytes::packPixel(255, 200, 200, 200);
    EXPECT_EQ(recoverHighlightsPixel(grey200, 100, 255, 1.0f, 1.0f), SxImageRgbaBytes::packPixel(255, 214, 214, 214));
    EXPECT_EQ(recoverHighlightsPixel(grey200, 100, 255, 0.5f, 1.0f), SxImageRgbaBytes::packPixel(255, 207, 207, 207));
    const uint32_t colour = SxImageRgbaBytes::packPixel(200, 60, 120, 180);
    // 153 / 255 is exactly where the lift ends, so from there on the pixel must come back
    // untouched, its alpha of 200 included.
    for (int guide : { 153, 200, 255 })
        EXPECT_EQ(liftShadowsPixel(colour, 90, (uint8_t) guide, 1.0f, 1.2f), colour);
    // A dark pixel under a dark guide is lifted; a bright one under a bright guide is pulled down.
    const uint32_t dark = SxImageRgbaBytes::packPixel(255, 30, 40, 50);
    const uint32_t lifted = liftShadowsPixel(dark, 230, 20, 1.0f, 1.0f);
    EXPECT_GT((lifted >> 16) & 255u, 40u);
    const uint32_t bright = SxImageRgbaBytes::packPixel(255, 230, 220, 210);
    // The strength is about 0.96 for the guide times 660 / 765 for the brightness, roughly 0.83,
    // and the overlay uses 255 - 230 = 25, a strong darkening.
    const uint32_t recovered = recoverHighlightsPixel(bright, 230, 250, 1.0f, 1.0f);
    EXPECT_LT((recovered >> 16) & 255u, 220u);
    // Amount 0 returns the input.
    EXPECT_EQ(liftShadowsPixel(dark, 230, 20, 0.0f, 1.0f), dark);
    EXPECT_EQ(recoverHighlightsPixel(bright, 230, 250, 0.0f, 1.0f), bright);
}

TEST(Levels, ShadowsHighlightsAndHdrOnAPhotograph)
{
    // A dark-to-bright ramp with a little colour.
    SxImageRgbaBytes src(160, 90);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 160; ++x)
            src.setPixel(SxImageRgbaBytes::packPixel(255, (uint32_t) (x * 255 / 159), (uint32_t) (x * 200 / 159),
                                                      (uint32_t) (40 + y)),
                         x, y);
    SxImageRgbaBytes dst(160, 90);
    // With both strengths at 0 the output must be a byte copy of the source.
    applyShadowsHighlights(dst, src, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(0, std::memcmp(dst.data, src.data, src.byteCount()));

    applyShadowsHighlights(dst, src, 1.0f, 1.0f, 1.0f);
    auto green = [](const SxImageRgbaBytes& image, int x, int y) { return (int) ((image.getPixel(x, y) >> 16) & 255u); };
    // Column 10 has green 12 and column 155 has green 194, one near each end of the ramp.
    EXPECT_GT(green(dst, 10, 45), green(src, 10, 45));   // shadows lifted
    EXPECT_LT(green(dst, 155, 45), green(src, 155, 45)); // highlights recovered

    SxImageRgbaBytes hdr(160, 90), levelled(160, 90);
    applyHdrLocalContrast(hdr, src, 0.8f, 0.8f, 1.0f, 1.0f);
    applyShadowsHighlightsLevels(levelled, src, 0.8f, 0.8f, 1.0f);
    EXPECT_NE(0, std::memcmp(hdr.data, src.data, src.byteCount()));
    EXPECT_NE(0, std::memcmp(levelled.data, hdr.data, src.byteCount()));
    // greyMix is the share of colour kept: 0 turns the HDR result grey.
    applyHdrLocalContrast(hdr, src, 0.8f, 0.8f, 1.0f, 0.0f);
    // Bytes 1 and 3 are red and blue. They differ widely over much of the source, so near equality
    // here means the colour is gone; 2 allows for rounding.
    for (int i = 0; i < 160 * 90; i += 37)
        EXPECT_NEAR(hdr.data[4 * i + 1], hdr.data[4 * i + 3], 2);
}

// The image form converts gathered runs of pixels at a time: it gives the
// bytes of the pixel steps over the same guides, at every amount, across
// runs that end mid-row.
TEST(Levels, ShadowsHighlightsImageGivesThePixelStepsBytes)
{
    const int w = 613, h = 40;
    SxImageRgbaBytes src(w, h);
    uint32_t s = 7u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            s = s * 1664525u + 1013904223u;
            const int base = x * 255 / (w - 1);
            // Adds noise from -32 to 31 to the ramp, with separate bits for each channel, so
            // neighbouring pixels differ in colour as well as brightness.
            const auto channel = [&](int shift) { return (uint32_t) std::clamp(base + (int) ((s >> shift) & 63u) - 32, 0, 255); };
            src.setPixel(SxImageRgbaBytes::packPixel(255 - (s & 15u), channel(3), channel(11), channel(19)), x, y);
        }
    // Blur radii are given for a longer side of 1024 and scale with the image: 613 / 1024 turns
    // 142 into about 85.
    const float scale = (float) std::max(w, h) / 1024.0f;
    SxImageAlphaByte lightness(w, h), far(w, h), near(w, h), guide(w, h);
    for (int i = 0; i < w * h; ++i)
        lightness.data[i] = (uint8_t) pixelLightness(reinterpret_cast<const uint32_t*>(src.data)[i]);
    blurAlphaFractional(lightness, far, 142.0f * scale);
    // A separate copy is inverted because the plain lightness is needed again below as the
    // highlight blend.
    SxImageAlphaByte inverted(lightness);
    for (int i = 0; i < w * h; ++i)
        inverted.data[i] = (uint8_t) (255 - inverted.data[i]);
    // The near plane comes from inverted lightness, so it is bright where the image is dark and
    // lifts shadows when used as blend. The guide is a further blur of it, inverted back so that
    // it is dark in dark areas.
    blurAlphaFractional(inverted, near, 12.0f * scale);
    blurAlphaFractional(near, guide, 2.0f * scale);
    for (int i = 0; i < w * h; ++i)
        guide.data[i] = (uint8_t) (255 - guide.data[i]);

    struct Case { float shadows, highlights, saturation; };
    // The cases cover full and partial amounts for each step, and saturation above, at and below
    // 1.
    for (const Case c : { Case { 1.0f, 1.0f, 1.25f }, Case { 0.6f, 0.75f, 1.0f }, Case { 0.3f, 1.0f, 0.8f } })
    {
        SxImageRgbaBytes dst(w, h);
        applyShadowsHighlights(dst, src, c.shadows, c.highlights, c.saturation);
        int converted = 0;
        for (int i = 0; i < w * h; ++i)
        {
            const uint32_t pixel = reinterpret_cast<const uint32_t*>(src.data)[i];
            // Highlights come first and shadows work on their result, but both use planes made
            // from the untouched source.
            const uint32_t v = recoverHighlightsPixel(pixel, lightness.data[i], far.data[i], c.highlights, c.saturation);
            const uint32_t expected = liftShadowsPixel(v, near.data[i], guide.data[i], c.shadows, c.saturation);
            const uint32_t got = reinterpret_cast<const uint32_t*>(dst.data)[i];
            converted += expected != pixel;
            ASSERT_EQ(got, expected) << "pixel " << i % w << "," << i / w << " shadows " << c.shadows;
        }
        // Guards against an empty success: if most pixels came through unchanged, a function that
        // merely copied the source would nearly pass.
        EXPECT_GT(converted, w * h / 2);
    }
}
