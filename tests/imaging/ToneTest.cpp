/*
 * Checks brightness and contrast, grey mixing, HLS conversion, hue shifting and soft-light
 * contrast. Small tables pin hand-checkable values, and the image forms are then compared with the
 * pixel forms or with the same steps done one by one. The hue shift and the packed-word
 * conversions are compared on all 2^24 colours. Pixels hold alpha in the lowest byte, and many
 * checks also require it to come through unchanged.
 */
#include "imaging/Tone.h"

#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/HslMeans.h"
#include "ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

using namespace imagingtest;

namespace
{
using Pixel = std::array<int, 4>;

// Value v through the image form of brightness and contrast.
int toneOf(int v, float brightness, float contrast)
{
    // One pixel, adjusted with source and destination being the same image, so the in-place use is
    // tested along with the value.
    SxImageRgbaBytes image(1, 1);
    image.setPixel(SxImageRgbaBytes::packPixel(255, (uint32_t) v, (uint32_t) v, (uint32_t) v), 0, 0);
    adjustBrightnessContrast(image, image, nullptr, brightness, contrast);
    return (int) ((image.getPixel(0, 0) >> 8) & 255u);
}

int maskToneOf(int v, float brightness, float contrast)
{
    SxImageAlphaByte mask(1, 1);
    mask.setPixel((uint8_t) v, 0, 0);
    adjustBrightnessContrastAlpha(mask, mask, brightness, contrast);
    return mask.getPixel(0, 0);
}

// The alpha 77 is a marker that must survive. The result is ordered alpha, hue, lightness,
// saturation, each in a byte.
Pixel hls(int r, int g, int b)
{
    uint8_t p[4] = { 77, (uint8_t) r, (uint8_t) g, (uint8_t) b };
    rgbToHlsPixel(p);
    return { p[0], p[1], p[2], p[3] };
}

Pixel hlsBack(const Pixel& h)
{
    uint8_t p[4] = { (uint8_t) h[0], (uint8_t) h[1], (uint8_t) h[2], (uint8_t) h[3] };
    hlsToRgbPixel(p);
    return { p[0], p[1], p[2], p[3] };
}
}

TEST(Tone, ContrastAndBrightnessGiveTheListedValues)
{
    struct Case { float brightness, contrast; int in, out; };
    // Brightness moves a value towards black or white and truncates: 128 at 0.5 gives 128 + 127 *
    // 0.5 = 191.5, so 191, and 255 at -0.5 gives 127. Contrast leaves 0 and 255 fixed, even at
    // -0.99. Contrasts of -1 and -3 give the values of -0.99, so the range ends there.
    const Case cases[] = {
        { 0, 0.5f, 64, 32 }, { 0, 0.5f, 127, 126 }, { 0, 0.5f, 128, 128 }, { 0, 0.5f, 192, 223 },
        { 0, 0.5f, 0, 0 }, { 0, 0.5f, 255, 255 },
        { 0, -0.5f, 1, 11 }, { 0, -0.5f, 64, 90 }, { 0, -0.5f, 128, 127 }, { 0, -0.5f, 192, 165 },
        { 0, -0.99f, 1, 121 }, { 0, -0.99f, 127, 127 }, { 0, -0.99f, 128, 127 }, { 0, -0.99f, 254, 133 },
        { 0, -0.99f, 0, 0 }, { 0, -0.99f, 255, 255 },
        { 0, -1.0f, 1, 121 }, { 0, -3.0f, 254, 133 },
        { -0.5f, 0, 255, 127 }, { 0.5f, 0, 0, 127 }, { 0.5f, 0, 128, 191 }, { -1.0f, 0, 200, 0 },
        { 0, 0, 77, 77 },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(toneOf(c.in, c.brightness, c.contrast), c.out) << c.brightness << " " << c.contrast << " " << c.in;
        EXPECT_EQ(maskToneOf(c.in, c.brightness, c.contrast), c.out) << c.brightness << " " << c.contrast << " " << c.in;
    }
    // Brightness first, then contrast; alpha kept; a rectangle limits the pixels.
    SxImageRgbaBytes* source = randomRgba(20, 10, 3);
    SxImageRgbaBytes out(20, 10);
    // Left, top, right and bottom, both ends included: 9.5 still takes column 9 but not column 10.
    const float rect[4] = { 2, 1, 9.5f, 6 };
    adjustBrightnessContrast(out, *source, rect, 0.25f, 0.4f);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const uint32_t s = source->getPixel(x, y), o = out.getPixel(x, y);
            if (x < 2 || x > 9 || y < 1 || y > 6)
            {
                // Pixels outside the rectangle are not copied from the source; they keep the zeros
                // of the new image.
                ASSERT_EQ(o, 0u);
                continue;
            }
            ASSERT_EQ(o & 255u, s & 255u);
            // Applying the two steps in separate calls truncates to a byte in between, and the
            // combined call must match that exactly.
            for (int c = 1; c < 4; ++c)
                ASSERT_EQ((int) ((o >> (8 * c)) & 255u), toneOf(toneOf((int) ((s >> (8 * c)) & 255u), 0.25f, 0), 0, 0.4f));
        }
    source->release();
}

TEST(Tone, PixelFormCachesItsTablesPerThread)
{
    uint8_t p[4] = { 9, 64, 192, 128 };
    // The count is taken relative to this value because earlier calls may have built tables
    // already. Two calls with one pair add a single build, and a changed brightness adds another.
    const int before = brightnessContrastPixelTableBuilds();
    adjustBrightnessContrastPixel(p, 0.0f, 0.5f);
    EXPECT_EQ((Pixel { p[0], p[1], p[2], p[3] }), (Pixel { 9, 32, 223, 128 }));
    adjustBrightnessContrastPixel(p, 0.0f, 0.5f);
    EXPECT_EQ(brightnessContrastPixelTableBuilds(), before + 1);
    adjustBrightnessContrastPixel(p, 0.1f, 0.5f);
    EXPECT_EQ(brightnessContrastPixelTableBuilds(), before + 2);
    // Both steps always run: brightness 0 and contrast 0 are the identity up to truncation.
    uint8_t q[4] = { 1, 10, 100, 250 };
    adjustBrightnessContrastPixel(q, 0.0f, 0.0f);
    EXPECT_EQ((Pixel { q[0], q[1], q[2], q[3] }), (Pixel { 1, 10, 100, 250 }));

    // Two threads with different pairs at once give what each gives alone.
    auto run = [](float b, float c, std::vector<uint8_t>& pixels) {
        // The sign of b flips on each round, so the pair changes and the thread's tables cannot
        // simply be kept. Each round works on a copy and only round 49 stores it. As 49 is odd,
        // the stored pixels have had b and c applied once.
        for (int round = 0; round < 50; ++round)
            for (size_t i = 0; i < pixels.size(); i += 4)
            {
                uint8_t px[4];
                std::memcpy(px, &pixels[i], 4);
                adjustBrightnessContrastPixel(px, round % 2 ? b : -b, c);
                if (round == 49)
                    std::memcpy(&pixels[i], px, 4);
            }
    };
    // The reference runs finish on this thread before the two others start, so they cannot be
    // affected by concurrent use.
    std::vector<uint8_t> a(4096), b(4096), aAlone, bAlone;
    fillRandom(a.data(), a.size(), 1);
    fillRandom(b.data(), b.size(), 2);
    aAlone = a;
    bAlone = b;
    run(0.3f, 0.6f, aAlone);
    run(-0.2f, -0.4f, bAlone);
    std::thread t1([&] { run(0.3f, 0.6f, a); });
    std::thread t2([&] { run(-0.2f, -0.4f, b); });
    t1.join();
    t2.join();
    EXPECT_EQ(a, aAlone);
    EXPECT_EQ(b, bAlone);
}

TEST(Tone, MixToGreyWeightsAndAmount)
{
    SxImageRgbaBytes* source = randomRgba(16, 12, 8);
    SxImageRgbaBytes out(16, 12);
    mixToGrey(out, *source, nullptr, 0.25f, 0.5f, 0.25f, 1.0f);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const uint32_t s = source->getPixel(x, y), o = out.getPixel(x, y);
            const float r = (float) ((s >> 8) & 255u), g = (float) ((s >> 16) & 255u), b = (float) (s >> 24);
            // The weights are powers of two, so these sums are exact in float and the only loss is
            // the final truncation.
            const uint32_t grey = (uint32_t) std::clamp((int) (b * 0.25f + (r * 0.25f + g * 0.5f)), 0, 255);
            ASSERT_EQ(o, SxImageRgbaBytes::packPixel(s & 255u, grey, grey, grey));
        }
    SxImageRgbaBytes copy(16, 12);
    // An amount of 0 must return the source bytes whatever the weights are.
    mixToGrey(copy, *source, nullptr, 0.33f, 0.34f, 0.33f, 0.0f);
    EXPECT_TRUE(sameBytes(matOf(copy), matOf(*source)));
    SxImageRgbaBytes part(16, 12);
    const float rect[4] = { 4, 3, 7, 5 };
    mixToGrey(part, *source, rect, 0.0f, 1.0f, 0.0f, 0.5f);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            if (x < 4 || x > 7 || y < 3 || y > 5)
                ASSERT_EQ(part.getPixel(x, y), 0u);
            else
                ASSERT_NE(part.getPixel(x, y), 0u);
    source->release();
}

TEST(Tone, HlsPixelsGiveTheListedValues)
{
    // Hue spans 255 units for the full circle, so green is 85 and blue 170. For (200, 100, 50) the
    // lightness is (200 + 50) / 2 = 125, the saturation 150 / 250 * 255 = 153 and the hue 20
    // degrees, or 14.2, cut to 14. Each truncation can cost a level on the way back, hence 254 for
    // 255 and 99 for 100.
    EXPECT_EQ(hls(255, 0, 0), (Pixel { 77, 0, 127, 255 }));
    EXPECT_EQ(hlsBack(hls(255, 0, 0)), (Pixel { 77, 254, 0, 0 }));
    EXPECT_EQ(hls(0, 0, 255)[1], 170);
    EXPECT_EQ(hls(0, 255, 0)[1], 85);
    EXPECT_EQ(hls(100, 100, 100), (Pixel { 77, 0, 100, 0 }));
    EXPECT_EQ(hlsBack(hls(100, 100, 100)), (Pixel { 77, 100, 100, 100 }));
    EXPECT_EQ(hls(200, 100, 50), (Pixel { 77, 14, 125, 153 }));
    EXPECT_EQ(hlsBack(hls(200, 100, 50)), (Pixel { 77, 200, 99, 49 }));
    EXPECT_EQ(pixelLightness(SxImageRgbaBytes::packPixel(9, 200, 100, 51)), 125);
}

TEST(Tone, ShiftHueTurnsColoursAndKeepsGreys)
{
    SxImageRgbaBytes* image = randomRgba(30, 20, 13);
    // Row 0 is overwritten with greys from 0 to 232. Their saturation is 0, so any hue gives the
    // same grey back, which the check on y == 0 relies on.
    for (int x = 0; x < 30; ++x)
        image->setPixel(SxImageRgbaBytes::packPixel(200, (uint32_t) x * 8, (uint32_t) x * 8, (uint32_t) x * 8), x, 0);
    SxImageRgbaBytes before(*image);
    shiftHueInPlace(*image, 0.37f);
    const float a = 0.37f * 100.0f;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
        {
            uint8_t p[4];
            const uint32_t s = before.getPixel(x, y);
            std::memcpy(p, &s, 4);
            rgbToHlsPixel(p);
            // The hue moves by 37 units and wraps in the byte: 240 + 37 = 277 becomes 21.
            p[1] = (uint8_t) (int) ((float) p[1] + a);
            hlsToRgbPixel(p);
            uint32_t expected;
            std::memcpy(&expected, p, 4);
            ASSERT_EQ(image->getPixel(x, y), expected);
            if (y == 0)
            {
                ASSERT_EQ(image->getPixel(x, y), s);
            }
        }
    image->release();
}

// The image form converts whole chunks at a time: on every colour it gives
// the pixel form's bytes, greys and ties between channels included.
TEST(Tone, ShiftHueMatchesThePixelFormOnEveryColour)
{
    SxImageRgbaBytes image(4096, 4096);
    uint32_t* words = reinterpret_cast<uint32_t*>(image.data);
    // 4096 x 4096 is exactly 2^24 pixels, one for each colour. Shifting by 8 leaves the low byte
    // for alpha, which repeats the first colour channel and so varies too.
    for (uint32_t c = 0; c < (1u << 24); ++c)
        words[c] = (c << 8) | (c & 0xFFu);
    SxImageRgbaBytes before(image);
    const float amount = -0.93f;
    shiftHueInPlace(image, amount);
    for (uint32_t c = 0; c < (1u << 24); ++c)
    {
        uint8_t p[4];
        std::memcpy(p, &before.data[4 * (size_t) c], 4);
        shiftPixelHue(p, amount * 100.0f);
        uint32_t expected;
        std::memcpy(&expected, p, 4);
        // The plain comparison reaches the test macro only on a mismatch, and FAIL then ends the
        // test at the first wrong colour.
        if (words[c] != expected)
            FAIL() << "colour " << std::hex << (c & 0xFFFFFFu) << ": " << words[c] << " instead of " << expected;
    }
}

// The packed-word conversions (branch-free, no table) give the pixel forms'
// bytes on every colour, both ways: every RGB to HLS, every HLS to RGB.
TEST(Tone, PackedHlsWordsMatchThePixelFormsOnEveryColour)
{
    for (uint32_t c = 0; c < (1u << 24); ++c)
    {
        // The same word is read once as RGB and once as HLS. Since c takes all 24-bit values, one
        // loop covers both directions, including HLS triples that no RGB colour converts to.
        const uint32_t word = (c << 8) | ((c * 37u) & 0xFFu);
        uint8_t p[4];
        std::memcpy(p, &word, 4);
        rgbToHlsPixel(p);
        uint32_t toHls;
        std::memcpy(&toHls, p, 4);
        if (rgbToHlsWord(word) != toHls)
            FAIL() << "to HLS " << std::hex << word << ": " << rgbToHlsWord(word) << " instead of " << toHls;
        std::memcpy(p, &word, 4);
        hlsToRgbPixel(p);
        uint32_t toRgb;
        std::memcpy(&toRgb, p, 4);
        if (hlsToRgbWord(word) != toRgb)
            FAIL() << "to RGB " << std::hex << word << ": " << hlsToRgbWord(word) << " instead of " << toRgb;
    }
}

TEST(Tone, SoftLightContrastLaysTheInvertedBlurredGreyOver)
{
    SxImageRgbaBytes* source = randomRgba(300, 200, 21);
    SxImageRgbaBytes out(300, 200);
    applySoftLightContrast(out, *source);
    // Radius 300 / 1024 x 10 = 2.93: box radius 3.
    SxImageRgbaBytes expected(300, 200);
    // Repeats the operation in its order: full grey, inversion, blur, and last the soft-light
    // blend with the source. The blend writes into blurred, which is also its overlay.
    mixToGrey(expected, *source, nullptr, 0.33f, 0.34f, 0.33f, 1.0f);
    expected.invertColors();
    SxImageRgbaBytes blurred(300, 200);
    blurRgbaBox(expected, blurred, 3.0f);
    blendSoftLight(blurred, *source, blurred, nullptr);
    EXPECT_TRUE(sameBytes(matOf(out), matOf(blurred)));
    // Source and destination are one image here, so the operation must not overwrite source pixels
    // that it still needs for the blend.
    SxImageRgbaBytes inPlace(*source);
    applySoftLightContrast(inPlace, inPlace);
    EXPECT_TRUE(sameBytes(matOf(inPlace), matOf(out)));
    source->release();
}
