/*
 * Checks the toning functions on small images, against bytes worked out by hand and, for Lab,
 * against OpenCV. Pixels are built with pack and taken apart with channelOf; alpha is the lowest
 * byte, then red, green and blue, the same order as in the four-byte arrays given to the
 * single-pixel functions. The tests share no images: a clone taken before a call records the old
 * state, is compared with memcmp and is then released. Many expected values lie one below the
 * rounded result because fractions are cut off, so a change from cutting to rounding breaks these
 * tests even where the picture looks the same.
 */
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace
{
uint32_t pack(int a, int r, int g, int b)
{
    return SxImageRgbaBytes::packPixel((uint32_t) a, (uint32_t) r, (uint32_t) g, (uint32_t) b);
}

// c counts bytes from the low end: 0 is alpha, 1 red, 2 green and 3 blue.
int channelOf(uint32_t p, int c)
{
    return (int) ((p >> (8 * c)) & 255u);
}
}

TEST(Toning, TablesHoldTheirDefiningValues)
{
    // This test reads the tables directly, so they must be filled first; the other tests go
    // through the functions and make no such call.
    initToningTables();
    const int32_t* scale = toneScaleTable;
    const int32_t* remainder = toneRemainderTable;
    // An entry sits at value + 256 * weight and holds value * weight / 255 without its fraction;
    // the remainder table does the same with 255 - weight. Both parts are cut, so for a value of
    // 200 they add up to 100 + 99 = 199, and blending a value with itself can lose one.
    EXPECT_EQ(scale[200 + 256 * 255], 200);
    EXPECT_EQ(scale[200 + 256 * 128], 100);  // 200 * 0.50196 = 100.39
    EXPECT_EQ(remainder[200 + 256 * 128], 99); // 200 * 0.49804 = 99.6
    EXPECT_EQ(remainder[0 + 256 * 17], 0);
    // The ramps are indexed by red + green + blue, from 0 to 765. The dark one is index * 2 / 3,
    // so 764 gives 509.33.
    EXPECT_FLOAT_EQ(toneDarkRamp[764], 509.33334f);
    EXPECT_FLOAT_EQ(toneDarkRamp[765], 510.0f);
    // The light ramp reaches 0 at white. Just before that it is a small difference of nearly equal
    // floats, so this entry gets a tolerance.
    EXPECT_NEAR(toneLightRamp[764], 0.6666666f, 1e-5f);
    EXPECT_FLOAT_EQ(toneLightRamp[765], 0.0f);
    // 383 is the first index above the midpoint 382.5, so the ramp has barely begun to fall: 764 /
    // 765 * 255 = 254.67.
    EXPECT_FLOAT_EQ(toneLightRamp[383], (1.0f - ((383.0f / 765.0f - 0.5f) * 2.0f)) * 255.0f);
}

TEST(Toning, DuotoneForms)
{
    const uint32_t colour = pack(255, 200, 120, 40);
    // Strength 1: black stays black, white stays white, grey 128 is almost the colour.
    SxImageRgbaBytes image(3, 1);
    // Three different alphas show whether toning leaves that channel alone.
    image.setPixel(pack(10, 0, 0, 0), 0, 0);
    image.setPixel(pack(20, 128, 128, 128), 1, 0);
    image.setPixel(pack(30, 255, 255, 255), 2, 0);
    SxImageRgbaBytes* before = image.clone();
    // Strength 0 has to keep the exact bytes; losing even one step to a cut fraction would fail
    // the comparison.
    toneWithColor(image, colour, nullptr, 0.0f);
    EXPECT_EQ(0, std::memcmp(image.data, before->data, image.byteCount()));
    toneWithColor(image, colour, nullptr, 1.0f);
    EXPECT_EQ(image.getPixel(0, 0), pack(10, 0, 0, 0));
    EXPECT_EQ(image.getPixel(2, 0), pack(30, 255, 255, 255));
    // lum 384 / 765: d = 1 - 2 * (0.50196 - 0.5) = 0.99608, m = 0.99958: tone = k * d + m.
    EXPECT_EQ(image.getPixel(1, 0), pack(20, 200, 120, 40));
    before->release();

    // A rectangle limits the pixels; an inverted one changes nothing.
    SxImageRgbaBytes strip(4, 1);
    strip.fill(pack(255, 60, 60, 60));
    // The order is left, top, right, bottom with the far edges included: 1 to 2.5 covers columns 1
    // and 2, and 0 to 0 is one row, not none.
    const float rect[4] = { 1.0f, 0.0f, 2.5f, 0.0f };
    toneWithColor(strip, colour, rect, 1.0f);
    EXPECT_EQ(strip.getPixel(0, 0), pack(255, 60, 60, 60));
    EXPECT_NE(strip.getPixel(1, 0), pack(255, 60, 60, 60));
    EXPECT_EQ(strip.getPixel(1, 0), strip.getPixel(2, 0));
    EXPECT_EQ(strip.getPixel(3, 0), pack(255, 60, 60, 60));
    const float inverted[4] = { 3.0f, 0.0f, 0.0f, 0.0f };
    SxImageRgbaBytes* kept = strip.clone();
    toneWithColor(strip, 0xFFFFFFFFu, inverted, 1.0f);
    EXPECT_EQ(0, std::memcmp(strip.data, kept->data, strip.byteCount()));
    kept->release();

    // Fast form: A = 0 keeps the colour and sets alpha 255; with A = 255 it agrees
    // with the float form to within table rounding.
    uint8_t p[4] = { 40, 90, 150, 210 };
    tonePixelWithColorFast(p, pack(0, 200, 120, 40));
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 90);
    EXPECT_EQ(p[2], 150);
    EXPECT_EQ(p[3], 210);
    // The three channels add up to 255 + grey / 2, so these pixels range from 255 to 382 and stay
    // on the dark side of the midpoint. Pixels on the light side are covered by the worked values
    // further down.
    for (int grey : { 0, 30, 100, 127, 128, 200, 255 })
        for (uint32_t c : { pack(255, 200, 120, 40), pack(255, 10, 250, 128) })
        {
            // The fast form starts at alpha 9 and must still end at 255, while the float form
            // keeps the alpha it finds.
            uint8_t fast[4] = { 9, (uint8_t) grey, (uint8_t) (255 - grey), (uint8_t) (grey / 2) };
            uint8_t slow[4] = { 255, fast[1], fast[2], fast[3] };
            tonePixelWithColorFast(fast, c);
            tonePixelWithColor(slow, c, 1.0f);
            for (int k = 1; k < 4; ++k)
                EXPECT_NEAR(fast[k], slow[k], 2) << grey << " channel " << k;
            EXPECT_EQ(fast[0], 255);
        }
    // The float form mixes alpha with itself.
    uint8_t q[4] = { 200, 10, 20, 30 };
    tonePixelWithColor(q, pack(255, 255, 0, 0), 0.5f);
    EXPECT_EQ(q[0], 200);
}

TEST(Toning, SoftLightThroughMask)
{
    SxImageRgbaBytes source(3, 1), destination(3, 1);
    source.setPixel(pack(77, 100, 100, 100), 0, 0);
    source.setPixel(pack(88, 100, 30, 220), 1, 0);
    source.setPixel(pack(99, 100, 30, 220), 2, 0);
    SxImageAlphaByte mask(3, 1);
    // setPixel takes the value first, then x and y, so the mask reads 0, 255, 1 from left to
    // right.
    mask.setPixel(0, 0, 0);
    mask.setPixel(255, 1, 0);
    mask.setPixel(1, 2, 0);
    softLightColorThroughMask(destination, source, &mask, pack(255, 255, 0, 0));
    // The grey blend of mask 0 leaves a channel of 100 at 100.
    EXPECT_EQ(destination.getPixel(0, 0), pack(77, 100, 100, 100));
    // Mask 1 x A 255 = 255 < 256: the grey blend, as with mask 0.
    SxImageAlphaByte zero(3, 1);
    SxImageRgbaBytes greyBlend(3, 1);
    softLightColorThroughMask(greyBlend, source, &zero, pack(255, 255, 0, 0));
    EXPECT_EQ(destination.getPixel(2, 0), greyBlend.getPixel(2, 0));
    // Full mask: the red blend lifts red and lowers green and blue.
    const uint32_t tinted = destination.getPixel(1, 0);
    EXPECT_EQ(channelOf(tinted, 0), 88);
    EXPECT_GT(channelOf(tinted, 1), 100);
    EXPECT_LT(channelOf(tinted, 2), 30);
    EXPECT_LT(channelOf(tinted, 3), 220);

    // In place, and a missing mask changes nothing.
    softLightColorThroughMask(source, source, &mask, pack(255, 255, 0, 0));
    EXPECT_EQ(source.getPixel(1, 0), tinted);
    SxImageRgbaBytes* before = destination.clone();
    softLightColorThroughMask(destination, source, nullptr, pack(255, 0, 0, 255));
    EXPECT_EQ(0, std::memcmp(destination.data, before->data, destination.byteCount()));
    before->release();
}

TEST(Toning, LabMatchesOpenCv)
{
    // A fixed seed gives the same 400 colours on each run. The unsigned product wraps at 32 bits,
    // and the lowest byte is left out because the low bits of such a generator repeat after a
    // short cycle.
    uint32_t s = 12345u;
    for (int i = 0; i < 400; ++i)
    {
        s = s * 1664525u + 1013904223u;
        const int r = (int) (s >> 24), g = (int) ((s >> 16) & 255u), b = (int) ((s >> 8) & 255u);
        // The conversion fills slots 1 to 3 with L, a and b; -7 marks slot 0 to show that it is
        // not written.
        float lab[4] = { -7.0f, 0.0f, 0.0f, 0.0f };
        argbToLab(pack(255, r, g, b), lab);
        EXPECT_EQ(lab[0], -7.0f);
        // OpenCV wants float RGB in 0 to 1 and then returns L in 0 to 100 with a and b unscaled.
        // With 8-bit input it would pack all three into 0 to 255 and the values could not be
        // compared.
        cv::Mat rgb(1, 1, CV_32FC3, cv::Scalar(r / 255.0f, g / 255.0f, b / 255.0f)), out;
        cv::cvtColor(rgb, out, cv::COLOR_RGB2Lab);
        const cv::Vec3f ref = out.at<cv::Vec3f>(0, 0);
        EXPECT_NEAR(lab[1], ref[0], 0.5f) << r << "," << g << "," << b;
        EXPECT_NEAR(lab[2], ref[1], 0.5f) << r << "," << g << "," << b;
        EXPECT_NEAR(lab[3], ref[2], 0.5f) << r << "," << g << "," << b;
    }
    float white[4], black[4];
    argbToLab(pack(255, 255, 255, 255), white);
    argbToLab(pack(255, 0, 0, 0), black);
    EXPECT_NEAR(white[1], 100.0f, 0.01f); // the matrix rows give Y = 0.99996
    EXPECT_NEAR(white[2], 0.0f, 0.05f);
    EXPECT_NEAR(white[3], 0.0f, 0.05f);
    EXPECT_EQ(black[1], 0.0f);
}

TEST(Toning, MultiplyColourThroughMask)
{
    SxImageRgbaBytes image(2, 1);
    image.setPixel(pack(50, 200, 100, 10), 0, 0);
    image.setPixel(pack(60, 200, 100, 10), 1, 0);
    SxImageAlphaByte mask(2, 1);
    mask.setPixel(255, 0, 0);
    mask.setPixel(0, 1, 0);
    SxImageRgbaBytes* before = image.clone();
    // Neither a colour of alpha 0 nor a missing mask may touch the image. Both calls come before
    // the effective one, so one clone serves as the reference throughout.
    multiplyColorThroughMask(image, &mask, pack(0, 100, 255, 30));
    EXPECT_EQ(0, std::memcmp(image.data, before->data, image.byteCount()));
    multiplyColorThroughMask(image, nullptr, pack(255, 100, 255, 30));
    EXPECT_EQ(0, std::memcmp(image.data, before->data, image.byteCount()));

    // Mask 255, alpha 255: t = 254 / 255. R: multiplied (200 * 100) >> 8 = 78,
    // 200 / 255 + 78 * 254 / 255 = 78.47 -> 78; G: 99 (255 >> 8 loses one) -> 99.0039 -> 99;
    // B: (10 * 30) >> 8 = 1 -> 1.035 -> 1.
    multiplyColorThroughMask(image, &mask, pack(255, 100, 255, 30));
    EXPECT_EQ(image.getPixel(0, 0), pack(50, 78, 99, 1));
    EXPECT_EQ(image.getPixel(1, 0), before->getPixel(1, 0));
    before->release();
}

TEST(Toning, MaskPixelsNearHue)
{
    SxImageRgbaBytes image(4, 1);
    image.setPixel(pack(255, 255, 0, 0), 0, 0);     // hue 0: diff -350, + 360 = 10
    image.setPixel(pack(255, 0, 255, 0), 1, 0);     // hue 120
    image.setPixel(pack(255, 128, 128, 128), 2, 0); // grey
    image.setPixel(pack(255, 255, 0, 60), 3, 0);    // hue about 346
    SxImageAlphaByte mask(4, 1);
    // 7 is a marker: where a pixel does not match, its mask byte must survive.
    std::memset(mask.data, 7, 4);
    // The target hue is 350, the tolerance 20 and the written value 200. Differences wrap around
    // the circle: 346 is 4 away and matches, while 120 is 130 away and does not.
    maskPixelsNearHue(image, mask, 350, 20, 0, 200);
    EXPECT_EQ(mask.getPixel(0, 0), 200);
    EXPECT_EQ(mask.getPixel(1, 0), 7);
    EXPECT_EQ(mask.getPixel(2, 0), 7);
    EXPECT_EQ(mask.getPixel(3, 0), 200);
    // Saturation must exceed 50.
    image.setPixel(pack(255, 120, 100, 100), 1, 0);  // saturation 42
    // Hue 0 is exactly the target, so only the saturation, (120 - 100) * 255 / 120 = 42, keeps
    // pixel 1 out. The mask is not cleared between the calls, so pixel 0 goes from 200 to 99.
    maskPixelsNearHue(image, mask, 0, 30, 0, 99);
    EXPECT_EQ(mask.getPixel(1, 0), 7);
    EXPECT_EQ(mask.getPixel(0, 0), 99);
}

TEST(Toning, BrightGlow)
{
    // A white square on a dark ground: the glow spreads the colour around it.
    SxImageRgbaBytes target(40, 40);
    target.fill(pack(255, 20, 20, 20));
    for (int y = 15; y < 25; ++y)
        for (int x = 15; x < 25; ++x)
            target.setPixel(pack(255, 255, 255, 255), x, y);
    SxImageRgbaBytes* before = target.clone();
    addBrightGlow(target, target, pack(255, 255, 128, 0), 0.3f, 6.0f, 1.0f);
    // (13, 20) lies two columns left of the square, where an orange glow must raise red more than
    // blue. (1, 1) is fourteen columns and rows away and must keep its exact value.
    const uint32_t near = target.getPixel(13, 20), far = target.getPixel(1, 1);
    EXPECT_EQ(far, before->getPixel(1, 1));
    EXPECT_GT(channelOf(near, 1), 20);
    EXPECT_GT(channelOf(near, 1), channelOf(near, 3));
    EXPECT_EQ(channelOf(near, 0), 255);

    // Nothing bright, or a colour of alpha 0: no glow.
    SxImageRgbaBytes dim(16, 16);
    dim.fill(pack(255, 90, 90, 90));
    SxImageRgbaBytes* dimBefore = dim.clone();
    addBrightGlow(dim, dim, pack(255, 255, 255, 255), 0.3f, 6.0f, 1.0f);
    addBrightGlow(*before, *before, pack(0, 255, 255, 255), 0.3f, 6.0f, 1.0f);
    EXPECT_EQ(0, std::memcmp(dim.data, dimBefore->data, dim.byteCount()));
    dimBefore->release();
    before->release();
}

TEST(Toning, ShiftHueConvertsTheSourceToo)
{
    SxImageRgbaBytes source(3, 1), destination(3, 1);
    source.setPixel(pack(10, 200, 100, 50), 0, 0);
    source.setPixel(pack(20, 100, 100, 100), 1, 0);
    source.setPixel(pack(30, 255, 0, 0), 2, 0);
    // Amount 0 still makes the HLS round trip: (200, 100, 50) comes back as (200, 99, 49).
    shiftHue(source, destination, 0.0f);
    EXPECT_EQ(destination.getPixel(0, 0), pack(10, 200, 99, 49));
    EXPECT_EQ(destination.getPixel(1, 0), pack(20, 100, 100, 100));
    EXPECT_EQ(destination.getPixel(2, 0), pack(30, 254, 0, 0));
    // The source ends up with the same converted bytes as the destination, so a caller that still
    // needs the original picture must copy it first.
    EXPECT_EQ(0, std::memcmp(source.data, destination.data, source.byteCount()));

    // Amount 1 turns red (hue 0) by 100 steps: hue 100 of 255 is a green-cyan.
    SxImageRgbaBytes red(1, 1);
    red.setPixel(pack(255, 255, 0, 0), 0, 0);
    // 100 of 255 steps is about 141 degrees, a little past pure green, so green is high, red close
    // to 0 and blue in between.
    shiftHue(red, red, 1.0f);
    const uint32_t turned = red.getPixel(0, 0);
    EXPECT_LT(channelOf(turned, 1), 10);
    EXPECT_GT(channelOf(turned, 2), 200);
    EXPECT_GT(channelOf(turned, 3), 50);
}

TEST(Toning, ContrastAndToneCurves)
{
    // One row of every value as grey pixels, toned with no colour.
    auto run = [](float brightness, float contrast) {
        SxImageRgbaBytes image(256, 1);
        for (int v = 0; v < 256; ++v)
            image.setPixel(pack(200, v, v, v), v, 0);
        // The colour has alpha 0, so the tone amount of 1 has no effect and only brightness and
        // contrast act. Without toning, the alpha of 200 must stay.
        applyContrastAndTone(image, image, pack(0, 255, 0, 0), brightness, contrast, 1.0f, 0.0f);
        std::vector<int> out(256);
        for (int v = 0; v < 256; ++v)
        {
            EXPECT_EQ(channelOf(image.getPixel(v, 0), 0), 200);
            out[(size_t) v] = channelOf(image.getPixel(v, 0), 1);
        }
        return out;
    };
    const auto same = run(0.0f, 0.0f);
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(same[(size_t) v], v);

    struct Point { float contrast; int in, out; };
    // At contrast 0.5 the values fit a squared distance from the nearer end: 64 gives 2 * (64 /
    // 255)^2 * 255 = 32.1. At -0.5 they fit a square root: 127.5 * sqrt(64 / 127.5) = 90.3. At 1.5
    // the curve is close to a threshold, with 120 going to 0 and 135 to 254.
    const Point points[] = {
        { 0.5f, 64, 32 }, { 0.5f, 127, 126 }, { 0.5f, 128, 128 }, { 0.5f, 192, 223 }, { 0.5f, 0, 0 }, { 0.5f, 255, 255 },
        { -0.5f, 64, 90 }, { -0.5f, 127, 127 }, { -0.5f, 128, 127 }, { -0.5f, 192, 165 },
        { 1.5f, 120, 0 }, { 1.5f, 125, 17 }, { 1.5f, 127, 86 }, { 1.5f, 128, 168 }, { 1.5f, 130, 237 },
        { 1.5f, 135, 254 }, { 1.5f, 254, 254 }, { 1.5f, 255, 255 },
    };
    for (const Point& p : points)
        EXPECT_EQ(run(0.0f, p.contrast)[(size_t) p.in], p.out) << p.contrast << " at " << p.in;

    // Brightness: -0.5 halves; 0.5 moves halfway to 255.
    EXPECT_EQ(run(-0.5f, 0.0f)[255], 127);
    // 0 + 255 * 0.5 = 127.5 is cut to 127, and 128 + 127 * 0.5 = 191.5 to 191.
    EXPECT_EQ(run(0.5f, 0.0f)[0], 127);
    EXPECT_EQ(run(0.5f, 0.0f)[128], 191);

    // A hue shift of 1 adds 100 hue steps: a pixel of hue 200 goes to 44.
    uint8_t probe[4] = { 255, 0, 0, 0 };
    uint8_t hls[4] = { 255, 200, 120, 200 };
    hlsToRgbPixel(hls);
    std::memcpy(probe, hls, 4);
    SxImageRgbaBytes one(1, 1);
    // The RGB bytes must reach the image before probe itself is turned into HLS below.
    std::memcpy(one.data, probe, 4);
    applyContrastAndTone(one, one, 0u, 0.0f, 0.0f, 0.0f, 1.0f);
    rgbToHlsPixel(probe);
    uint8_t result[4];
    std::memcpy(result, one.data, 4);
    rgbToHlsPixel(result);
    // The step to RGB and back can move a hue by one, so the goal is counted from the measured
    // hue. The & 255 wraps 300 to 44.
    EXPECT_NEAR(result[1], (probe[1] + 100) & 255, 1);
    EXPECT_NEAR(probe[1], 200, 1);

    // Toning: alpha x amount decides; the toned pixel becomes opaque.
    SxImageRgbaBytes toned(1, 1);
    toned.setPixel(pack(90, 128, 128, 128), 0, 0);
    applyContrastAndTone(toned, toned, pack(255, 200, 120, 40), 0.0f, 0.0f, 0.6f, 0.0f);
    uint8_t expected[4] = { 90, 128, 128, 128 };
    // Alpha 255 times amount 0.6 is 153, so the result must equal the fast form with a colour of
    // that alpha.
    tonePixelWithColorFast(expected, pack(153, 200, 120, 40));
    EXPECT_EQ(0, std::memcmp(toned.data, expected, 4));
    EXPECT_EQ(toned.data[0], 255);
}

TEST(Toning, DuotoneWorkedValues)
{
    // Computed step by step from the table and float recipes.
    struct Case { uint8_t in[4]; uint32_t colour; uint8_t fast[4]; uint8_t slow[4]; };
    const uint32_t warm = pack(200, 200, 120, 40), cool = pack(128, 10, 250, 128);
    const Case cases[] = {
        { { 40, 90, 150, 210 }, warm, { 255, 182, 144, 105 }, { 40, 173, 145, 116 } },
        { { 9, 30, 20, 10 }, warm, { 255, 30, 18, 6 }, { 9, 30, 18, 7 } },
        { { 77, 250, 240, 200 }, warm, { 255, 244, 230, 210 }, { 77, 245, 231, 208 } },
        { { 40, 90, 150, 210 }, cool, { 255, 70, 198, 178 }, { 40, 64, 220, 168 } },
        { { 9, 30, 20, 10 }, cool, { 255, 14, 28, 14 }, { 9, 9, 33, 17 } },
        { { 77, 250, 240, 200 }, cool, { 255, 227, 246, 214 }, { 77, 219, 249, 221 } },
    };
    for (const Case& c : cases)
    {
        uint8_t fast[4], slow[4];
        std::memcpy(fast, c.in, 4);
        std::memcpy(slow, c.in, 4);
        tonePixelWithColorFast(fast, c.colour);
        tonePixelWithColor(slow, c.colour, 0.7f);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(fast[k], c.fast[k]) << "fast byte " << k << " of " << (int) c.in[1];
            EXPECT_EQ(slow[k], c.slow[k]) << "float byte " << k << " of " << (int) c.in[1];
        }
    }
}

TEST(Toning, SoftLightWorkedValues)
{
    // Colour (A 180; 255, 60, 10) over (100, 30, 220): mask 200 gives e = 140,
    // f = 115 and the blend (197, 90, 63); mask 255 gives e = 179, f = 76 and
    // (217, 80, 45); three soft-light steps each.
    SxImageRgbaBytes source(3, 1), destination(3, 1);
    source.fill(pack(66, 100, 30, 220));
    SxImageAlphaByte mask(3, 1);
    mask.setPixel(0, 0, 0);
    mask.setPixel(200, 1, 0);
    mask.setPixel(255, 2, 0);
    // e is mask * alpha >> 8 and f is 255 - e; the blend mixes the colour with grey 128 by these
    // weights. Red at mask 200: 200 * 180 >> 8 = 140, and (255 * 140 + 128 * 115) / 255 = 197. At
    // mask 0 the blend is plain 128, which leaves the source as it was.
    softLightColorThroughMask(destination, source, &mask, pack(180, 255, 60, 10));
    EXPECT_EQ(destination.getPixel(0, 0), pack(66, 100, 30, 220));
    EXPECT_EQ(destination.getPixel(1, 0), pack(66, 199, 12, 159));
    EXPECT_EQ(destination.getPixel(2, 0), pack(66, 222, 9, 137));
}
