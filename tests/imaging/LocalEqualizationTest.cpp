#include "core/SxImageRgbaBytes.h"
#include "imaging/LocalEqualization.h"
#include "ToolkitTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr double kPi = 3.141592653589793;

// 2^(alpha+1) * integral of t^alpha sin((k - 1/2) pi t) over 0..1, by Simpson's
// rule after t = u^(1 / (alpha + 1)), which removes the singularity at 0.
double seriesCoefficient(double alpha, int k)
{
    const double p = 1.0 / (alpha + 1.0);
    const double x = (k - 0.5) * kPi;
    const int n = 30000;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i)
    {
        const double u = (double) i / n;
        const double weight = (i == 0 || i == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        sum += weight * std::sin(x * std::pow(u, p));
    }
    return std::pow(2.0, alpha + 1.0) * p * sum / (3.0 * n);
}

SxImageRgbaBytes* greyImage(int w, int h, int (*grey)(int, int))
{
    auto* image = new SxImageRgbaBytes(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t g = (uint32_t) grey(x, y);
            image->setPixel(SxImageRgbaBytes::packPixel((uint32_t) (x * 7 + y) & 255u, g, g, g), x, y);
        }
    return image;
}

uint8_t channel(const SxImageRgbaBytes& image, int x, int y, int c)
{
    return image.rowPointer(y)[4 * x + c];
}
}

TEST(LocalEqualization, SeriesCoefficientsMatchTheIntegral)
{
    const int n = 20;
    for (double alpha : { 0.0, 0.3, 0.6 })
        for (float a : { 0.0f, 0.55f })
        {
            const auto result = localEqualizationCoefficients(alpha, n, 0.0, a);
            for (int k = 1; k <= n; ++k)
            {
                SCOPED_TRACE(testing::Message() << "alpha " << alpha << " a " << a << " k " << k);
                const double odd = 2.0 * k - 1.0;
                const double ramp = ((k % 2 == 1) ? 1.0 : -1.0) * 16.0 * a / (kPi * kPi * odd * odd);
                const double hamming = 0.54 + 0.46 * std::cos(odd * kPi / (2.0 * n));
                const double expected = (seriesCoefficient(alpha, k) - ramp) * hamming;
                // The gamma polynomial is good to 3e-7; C is rounded to single precision.
                EXPECT_NEAR(result.c[(size_t) k], expected, 1.5e-6);
            }
        }
    // alpha 0: the plain sign function, 4 / (pi (2k - 1)).
    const auto plain = localEqualizationCoefficients(0.0, 1, 0.0, 0.0f);
    EXPECT_NEAR(plain.c[1], 4.0 / kPi * (0.54 + 0.46 * std::cos(kPi / 2.0)), 1e-6);
}

TEST(LocalEqualization, SmootherDampsAndPrunesTerms)
{
    const auto sharp = localEqualizationCoefficients(0.0, 45, 0.0, 1.0f);
    const auto smooth = localEqualizationCoefficients(0.0, 45, 90.0, 1.0f);
    EXPECT_LT(smooth.activeTerms, sharp.activeTerms);
    EXPECT_GE(smooth.activeTerms, 1);
    // The gaussian factor of term k.
    const double odd = 2.0 * 10 - 1.0;
    EXPECT_NEAR(smooth.c[10] / sharp.c[10], std::exp(-1.8972712322919827e-05 * 8100.0 * odd * odd), 1e-4);
}

TEST(LocalEqualization, UniformImageStaysUniform)
{
    struct Case { int grey; float reduction; };
    for (const Case c : { Case { 0, 0.0f }, Case { 37, 0.0f }, Case { 128, 0.0f }, Case { 250, 0.0f },
                          Case { 37, 0.45f }, Case { 200, 0.45f } })
    {
        SCOPED_TRACE(testing::Message() << "grey " << c.grey << " reduction " << c.reduction);
        static int value;
        value = c.grey;
        SxImageRgbaBytes* image = greyImage(64, 48, [](int, int) { return value; });
        SxImageRgbaBytes* before = image->clone();
        equalizeLocalHistogram(*image, *image, 0.45f, 0.8f, 1.0f, 0.3f, c.reduction);
        const double a = 1.0 - c.reduction;
        const double expected = 127.5 + a * (c.grey - 127.5);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
            {
                EXPECT_NEAR(channel(*image, x, y, 1), expected, 1.0);
                EXPECT_EQ(channel(*image, x, y, 1), channel(*image, x, y, 3));
                EXPECT_EQ(channel(*image, x, y, 0), channel(*before, x, y, 0)); // alpha kept
            }
        image->release();
        before->release();
    }
}

TEST(LocalEqualization, HalfDarkHalfBrightWindowGivesQuarterAndThreeQuarters)
{
    // A one-pixel checkerboard: every window holds each grey on about half of its pixels.
    SxImageRgbaBytes* image = greyImage(120, 90, [](int x, int y) { return ((x + y) & 1) ? 210 : 40; });
    // HE factor 1 (alpha 0), no smoothing, no pass-through, 45 terms; window
    // (100 + 10) * 120 / 1024 = 12.9 -> 12, so 13 x 13 pixels.
    equalizeLocalHistogram(*image, *image, 1.0f, 1.0f, 3.0f, 0.0f, 1.0f);
    // Classic local equalisation: 255 * (darker + half of equal) / window, the
    // 13 x 13 window moved inward at the borders.
    for (int y = 0; y < 90; y += 1 + (y % 5))
        for (int x = 0; x < 120; x += 1 + (x % 7))
        {
            const int left = std::min(std::max(x - 6, 0), 120 - 13);
            const int top = std::min(std::max(y - 6, 0), 90 - 13);
            int same = 0;
            for (int wy = top; wy < top + 13; ++wy)
                for (int wx = left; wx < left + 13; ++wx)
                    same += ((wx + wy) & 1) == ((x + y) & 1) ? 1 : 0;
            const double equal = same / 169.0, darker = (169 - same) / 169.0;
            const double expected = ((x + y) & 1) ? 255.0 * (darker + 0.5 * equal) : 255.0 * 0.5 * equal;
            EXPECT_NEAR(channel(*image, x, y, 2), expected, 2.0) << x << "," << y;
        }
    image->release();
}

TEST(LocalEqualization, ThinAndTinyImages)
{
    // Very wide and very tall images, where the window cannot be square inside
    // them: it is as wide as the image allows, and no taller than the image.
    // With plain equalisation a pixel becomes 255 x (darker + half of equal) over
    // that window, computed here by counting; two greys far apart keep the
    // series close to it.
    struct Size { int w, h; };
    for (const Size s : { Size { 1, 1 }, Size { 3, 50 }, Size { 50, 3 }, Size { 400, 5 }, Size { 2, 1 } })
    {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        const auto grey = [](int x, int y) { return ((x * 3 + y) % 5) < 2 ? 210 : 40; };
        SxImageRgbaBytes* image = greyImage(s.w, s.h, grey);
        SxImageRgbaBytes* before = image->clone();
        equalizeLocalHistogram(*image, *image, 1.0f, 1.0f, 3.0f, 0.0f, 1.0f);

        const int windowSize = std::min((int) (110.0f * (float) std::max(s.w, s.h) / 1024.0f), s.w - 1);
        const int halfX = windowSize / 2;
        const int halfY = std::min(halfX, (s.h - 1) / 2);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
            {
                const int left = std::min(std::max(x - halfX, 0), s.w - 2 * halfX - 1);
                const int top = std::min(std::max(y - halfY, 0), s.h - 2 * halfY - 1);
                int darker = 0, equal = 0;
                for (int wy = top; wy <= top + 2 * halfY; ++wy)
                    for (int wx = left; wx <= left + 2 * halfX; ++wx)
                    {
                        darker += grey(wx, wy) < grey(x, y) ? 1 : 0;
                        equal += grey(wx, wy) == grey(x, y) ? 1 : 0;
                    }
                const double count = (2.0 * halfX + 1) * (2.0 * halfY + 1);
                const double expected = 255.0 * (darker + 0.5 * equal) / count;
                EXPECT_NEAR(channel(*image, x, y, 1), expected, 2.0) << x << "," << y;
                EXPECT_EQ(channel(*image, x, y, 1), channel(*image, x, y, 3)) << x << "," << y;
                EXPECT_EQ(channel(*image, x, y, 0), channel(*before, x, y, 0)) << x << "," << y; // alpha kept
            }
        image->release();
        before->release();
    }
}

TEST(LocalEqualization, ColourRestorationCases)
{
    struct Case
    {
        uint8_t r, g, b;
        int16_t accumulator;
        int outR, outG, outB; // -1: not checked exactly
    };
    const Case cases[] = {
        { 90, 90, 90, 128 * 200 - 16320, 200, 200, 200 },     // grey: the new grey exactly
        { 3, 1, 10, 128 * 77 - 16320, 77, 77, 77 },          // nearly black: grey path
        { 10, 10, 10, -20000, 0, 0, 0 },                     // black-clipped
        { 255, 255, 255, 32000, 255, 255, 255 },             // grey above 255 is limited
        { 200, 30, 30, 20000, 254, 255, 254 },               // needs desaturation, accumulator > 16319: white
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (int) c.r << "," << (int) c.g << "," << (int) c.b);
        SxImageRgbaBytes source(1, 1), destination(1, 1);
        source.setPixel(SxImageRgbaBytes::packPixel(77, c.r, c.g, c.b), 0, 0);
        destination.setPixel(SxImageRgbaBytes::packPixel(9, 1, 2, 3), 0, 0);
        restoreColourFromLuminance(source, destination, &c.accumulator);
        EXPECT_EQ(channel(destination, 0, 0, 0), 9);
        EXPECT_EQ(channel(destination, 0, 0, 1), c.outR);
        EXPECT_EQ(channel(destination, 0, 0, 2), c.outG);
        EXPECT_EQ(channel(destination, 0, 0, 3), c.outB);
    }

    // (6, 0, 0) takes the colour path: darkened to luminance 0 it becomes black,
    // not the grey path's plain grey of 0 for all (same here), so check a brighter target.
    {
        SxImageRgbaBytes source(1, 1), destination(1, 1);
        source.setPixel(SxImageRgbaBytes::packPixel(255, 6, 0, 0), 0, 0);
        const int16_t v = 128 * 1 - 16320; // new grey 1: the luminance of (6, 0, 0) stays
        restoreColourFromLuminance(source, destination, &v);
        // Colour path then dark blend toward grey 1: red stays near 6 weighted, never all equal.
        EXPECT_GT(channel(destination, 0, 0, 1), channel(destination, 0, 0, 2));
    }

    // A saturated red brightened past what red can show: slides toward white,
    // keeps its hue, red ends at about 255.
    {
        SxImageRgbaBytes source(1, 1), destination(1, 1);
        source.setPixel(SxImageRgbaBytes::packPixel(255, 230, 20, 20), 0, 0);
        const int16_t v = 128 * 150 - 16320;
        restoreColourFromLuminance(source, destination, &v);
        const int r = channel(destination, 0, 0, 1), g = channel(destination, 0, 0, 2), b = channel(destination, 0, 0, 3);
        EXPECT_GE(r, 250);
        EXPECT_GT(g, 20);
        EXPECT_NEAR(g, b, 8);
        EXPECT_LT(g, r);
        EXPECT_NEAR(0.212671 * r + 0.71516 * g + 0.072169 * b, 150.0, 3.0);
    }

    // A dark saturated pixel is pulled toward its new grey by the dark blend.
    {
        SxImageRgbaBytes source(1, 1), destination(1, 1);
        source.setPixel(SxImageRgbaBytes::packPixel(255, 0, 0, 120), 0, 0);
        const int16_t v = 128 * 8 - 16320; // luminance of (0, 0, 120) is 8
        restoreColourFromLuminance(source, destination, &v);
        const int b = channel(destination, 0, 0, 3);
        EXPECT_LT(b, 120);
        EXPECT_GT(b, 8);
        EXPECT_GT(channel(destination, 0, 0, 1), 0);
    }
}

TEST(LocalEqualization, ColourRestorationWorkedValues)
{
    // Worked through the matrices, the limiting channel, the slide toward white
    // and the dark blend by hand: source R, G, B, accumulator, result R, G, B.
    struct Case { uint8_t r, g, b; int16_t v; int outR, outG, outB; };
    const Case cases[] = {
        { 230, 20, 20, 2880, 255, 122, 117 },   // red limits: slides toward white
        { 40, 200, 90, 13120, 161, 255, 186 },  // green limits
        { 40, 60, 200, 9280, 190, 198, 254 },   // blue limits
        { 0, 0, 120, -15296, 1, 1, 103 },       // dark: blended toward grey 8
        { 6, 0, 0, -16192, 1, 0, 0 },           // colour path, dark blend
        { 120, 90, 60, -11200, 46, 39, 26 },    // darkened by integer scaling
        { 200, 150, 30, -4800, 117, 90, 16 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (int) c.r << "," << (int) c.g << "," << (int) c.b << " v " << c.v);
        SxImageRgbaBytes source(1, 1), destination(1, 1);
        source.setPixel(SxImageRgbaBytes::packPixel(255, c.r, c.g, c.b), 0, 0);
        restoreColourFromLuminance(source, destination, &c.v);
        EXPECT_EQ(channel(destination, 0, 0, 1), c.outR);
        EXPECT_EQ(channel(destination, 0, 0, 2), c.outG);
        EXPECT_EQ(channel(destination, 0, 0, 3), c.outB);
    }
}

namespace
{
// The whole run written straight from its recipe: every window sum taken pixel
// by pixel over the inward-moved box, no running sums.
std::vector<int16_t> referenceAccumulator(const SxImageRgbaBytes& source, float windowScale, float heFactor,
                                          float termScale, float smoothing, float reduction)
{
    const int w = source.width, h = source.height;
    const float windowFloat = (windowScale * 100.0f + 10.0f) * (float) std::max(w, h) / 1024.0f;
    const int W = std::min((int) windowFloat, w - 1);
    const int half = W / 2, side = 2 * half + 1;
    const int terms = (int) (termScale * 15.0f);
    const float a = 1.0f - reduction;
    std::vector<int> grey((size_t) w * h);
    std::vector<int16_t> acc((size_t) w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* p = source.rowPointer(y) + 4 * x;
            const int g = (int) (0.212671 * p[1] + 0.71516 * p[2] + 0.072169 * p[3]);
            grey[(size_t) (y * w + x)] = g;
            acc[(size_t) (y * w + x)] = (int16_t) (int) (128.0f * a * (float) g + (float) (int) (64.0f * (-255.0f * a)));
        }
    const auto coefficients = localEqualizationCoefficients(1.0 - (double) heFactor, terms, smoothing * 100.0, a);
    int ea = 0, ew = 0;
    const double ma = std::frexp(1.0 / ((double) side * side), &ea);
    std::frexp(ma * side, &ew);
    const int rowShift = (-ea - ew) & 31;
    const float Q = (float) (255.0 * 8388608.0 * ma * std::ldexp(1.0, -ew));
    const float pi = 3.1415927410125732f;
    for (int k = 1; k <= terms && k <= coefficients.activeTerms; ++k)
    {
        const float ck = (float) coefficients.c[(size_t) k];
        int ec = 0;
        const float mc = std::frexp(ck * std::ldexp(1.0f, -23) / 16320.0f + std::ldexp(1.0f, -126), &ec);
        const int s = -22 - ec;
        if (s > 31)
            continue;
        const float e = mc * 16320.0f;
        const float omega = (float) (2 * k - 1) * pi / 255.0f * 1.0f * 0.5f;
        for (int pass = 0; pass < 2; ++pass)
        {
            int64_t F[256], T[256];
            for (int x = 0; x < 256; ++x)
            {
                const double angle = (double) (omega * ((float) x - 127.5f));
                F[x] = (int64_t) std::trunc((pass == 0 ? std::cos(angle) : std::sin(angle)) * Q + 0.5);
                T[x] = (int64_t) std::trunc(pass == 0 ? std::sin(angle) * e + 0.5 : 0.5 - std::cos(angle) * e);
            }
            std::vector<int32_t> rows((size_t) w * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const int left = std::min(std::max(x - half, 0), w - side);
                    int32_t sum = 0;
                    for (int c = left; c < left + side; ++c)
                        sum += (int32_t) F[grey[(size_t) (y * w + c)]];
                    rows[(size_t) (y * w + x)] = sum >> rowShift;
                }
            const int halfY = std::min(half, (h - 1) / 2), sideY = 2 * halfY + 1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const int top = std::min(std::max(y - halfY, 0), h - sideY);
                    int32_t sum = 0;
                    for (int r = top; r < top + sideY; ++r)
                        sum += rows[(size_t) (r * w + x)];
                    const int64_t V = sum >> 16;
                    int16_t& v = acc[(size_t) (y * w + x)];
                    v = (int16_t) (v + ((((int64_t) 1 << (s - 1)) + V * T[grey[(size_t) (y * w + x)]]) >> s));
                }
        }
    }
    return acc;
}
}

TEST(LocalEqualization, IntegerTermsMatchTheirRecipeOnAPhotograph)
{
    RgbaPtr photo = loadTestPhoto("chelsea.png");
    ASSERT_NE(photo, nullptr);
    // A 96 x 64 crop, so the window sums can be taken pixel by pixel.
    SxImageRgbaBytes crop(96, 64);
    for (int y = 0; y < 64; ++y)
        std::memcpy(crop.rowPointer(y), photo->rowPointer(y + 120) + 4 * 180, 96 * 4);
    struct Settings { float window, he, terms, smoothing, reduction; };
    for (const Settings s : { Settings { 0.45f, 0.8f, 1.0f, 0.3f, 0.0f }, Settings { 1.0f, 1.0f, 3.0f, 0.0f, 0.45f },
                              Settings { 0.3875f, 0.4f, 0.84f, 0.9f, 0.0f } })
    {
        SCOPED_TRACE(testing::Message() << "window " << s.window << " terms " << s.terms);
        const auto acc = referenceAccumulator(crop, s.window, s.he, s.terms, s.smoothing, s.reduction);
        SxImageRgbaBytes expected(crop);
        restoreColourFromLuminance(crop, expected, acc.data());
        SxImageRgbaBytes result(crop);
        equalizeLocalHistogram(result, crop, s.window, s.he, s.terms, s.smoothing, s.reduction);
        EXPECT_TRUE(sameBytes(result, expected));
    }
}
