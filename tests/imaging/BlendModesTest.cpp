/*
 * Recomputes blends of small RGBA images pixel by pixel in plain C++ and demands exact equality,
 * so rounding and truncation count as much as the formulas. A channel function first blends one
 * base value with one top value, then referenceStages brings in the two alphas. Tests that loop
 * over channelFunctions call the library through blendByName, so one name picks both the
 * expectation and the blend under test. Lighten, the mask and single-colour variants and the
 * numbered mode table have tests of their own, with the arithmetic written inline or compared
 * against the direct calls.
 */
#include "imaging/BlendModes.h"

#include "ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

using namespace imagingtest;

namespace
{
using Pixel = std::array<int, 4>; // A, R, G, B
using Channel = std::function<int(int b, int t)>;

// Nearest-integer x / 255 for the product of two bytes, without dividing. For 128 * 200 = 25600
// the inner shift gives 100 and (25600 + 100 + 128) >> 8 is 100; the exact quotient is 100.39.
int r255(int x) { return (x + ((x + 128) >> 8) + 128) >> 8; }
// Truncates instead of rounding. The clamp matters because the burn term in linearLight can go
// well below zero, down to -255 for b = t = 0.
int clampT(float v) { return v <= 0.0f ? 0 : (v >= 255.0f ? 255 : (int) v); }

// The channel functions, from their definitions.
int burn(int b, int t)
{
    // A zero top would divide by zero below; the result is black even over a white base.
    if (t == 0)
        return 0;
    // The two quotients are taken in float and only then widened, since the final truncation can
    // depend on their last bits. For b = t = 128, v is about 1/128 and 255 / 128 = 1.99 becomes 1.
    const double v = 1.0 - (1.0 - (double) ((float) b / 255.0f)) / (double) ((float) t / 255.0f);
    return v <= 0.0 ? 0 : std::min((int) (v * 255.0), 255);
}
// For a byte t the divisor stays within 1..256, so it cannot be zero. b = 1 with t = 255 gives
// 256, capped to 255, while b = 0 stays 0.
int dodge(int b, int t) { return (int) std::min((unsigned) (b * 256) / (unsigned) (256 - t), 255u); }
int overlay(int b, int t)
{
    // The first argument alone chooses the branch, which is why Hard Light is the same function
    // with its arguments swapped. Both products are divided with integer truncation.
    return b < 128 ? std::min(2 * b * t / 255, 255) : std::max(255 - 2 * (255 - b) * (255 - t) / 255, 0);
}

// Linear Light is not in this table because its result also depends on the top's alpha, which a
// Channel does not receive.
const std::vector<std::pair<std::string, Channel>>& channelFunctions()
{
    static const std::vector<std::pair<std::string, Channel>> functions = {
        { "Darken", [](int b, int t) { return std::min(b, t); } },
        { "Multiply", [](int b, int t) { return (t * b) >> 8; } },
        { "Color Burn", burn },
        { "Screen", [](int b, int t) { return (int) (255.0f - (float) ((255 - t) * (255 - b)) / 255.0f); } },
        { "Color Dodge", dodge },
        { "Overlay", overlay },
        { "Soft Light", [](int b, int t) {
              // p is the rounded multiply and s the rounded screen, and b then weights one against
              // the other. For b = t = 128: p = 64, s = 192, and the two rounded shares 32 + 96
              // give 128.
              const int p = r255(t * b), s = 255 - r255((255 - b) * (255 - t));
              return r255((255 - b) * p) + r255(s * b);
          } },
        { "Hard Light", [](int b, int t) { return overlay(t, b); } },
        { "Vivid Light", [](int b, int t) { return t < 128 ? burn(b, 2 * t) : dodge(b, 2 * (t - 128)); } },
    };
    return functions;
}

void blendByName(const std::string& name, SxImageRgbaBytes& out, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top)
{
    // A null last argument means no limiting rectangle. Lighten is missing because it needs an
    // opacity as well, and an unlisted name leaves out as it was, so a new mode needs a branch
    // here before the loops can test it.
    if (name == "Darken") blendDarken(out, base, top);
    else if (name == "Multiply") blendMultiply(out, base, top, nullptr);
    else if (name == "Color Burn") blendColorBurn(out, base, top);
    else if (name == "Screen") blendScreen(out, base, top);
    else if (name == "Color Dodge") blendColorDodge(out, base, top);
    else if (name == "Overlay") blendOverlay(out, base, top, nullptr);
    else if (name == "Soft Light") blendSoftLight(out, base, top, nullptr);
    else if (name == "Hard Light") blendHardLight(out, base, top);
    else if (name == "Vivid Light") blendVividLight(out, base, top);
    else if (name == "Linear Light") blendLinearLight(out, base, top);
}

Pixel pixelAt(const SxImageRgbaBytes& image, int x, int y)
{
    // Alpha sits in the lowest byte and blue in the highest; the Pixel array keeps that order, so
    // index 0 is alpha throughout.
    const uint32_t p = image.getPixel(x, y);
    return { (int) (p & 255), (int) ((p >> 8) & 255), (int) ((p >> 16) & 255), (int) (p >> 24) };
}

void setPixel(SxImageRgbaBytes& image, int x, int y, const Pixel& p)
{
    image.setPixel(SxImageRgbaBytes::packPixel((uint32_t) p[0], (uint32_t) p[1], (uint32_t) p[2], (uint32_t) p[3]), x, y);
}

// Stages three and four for blended colours z of base b and top t.
Pixel referenceStages(const Pixel& b, const Pixel& t, std::array<int, 3> z)
{
    // w is how transparent the base is. An opaque base gives 0 and keeps the blended colour; a
    // fully transparent one gives 1 and takes the top's own colour.
    const float w = 1.0f - (float) b[0] / 255.0f;
    for (int c = 0; c < 3; ++c)
        z[(size_t) c] = clampT((float) z[(size_t) c] * (1.0f - w) + (float) t[(size_t) c + 1] * w);
    const int a = t[0];
    // Returning here hands back the base with its colours intact, even where its own alpha is 0.
    if (a == 0)
        return b;
    if (a == 255)
        return { 255, z[0], z[1], z[2] };
    // r is the part of the base's alpha that still shows through the top. With both alphas at 128,
    // r255(128 * 127) = 64, so the resulting alpha is 192.
    const int r = r255(b[0] * (255 - a));
    // a is at least 1 here, so the sum is never zero. Multiplying by a float reciprocal can
    // truncate differently from a true division, so the expectation has to take the same route.
    const float inv = (float) (1.0 / (double) (a + r));
    Pixel out { a + r, 0, 0, 0 };
    for (int c = 0; c < 3; ++c)
        out[(size_t) c + 1] = (int) ((float) (z[(size_t) c] * a + b[(size_t) c + 1] * r) * inv);
    return out;
}

int linearLight(int b, int t, int alpha)
{
    const float a = (float) alpha / 255.0f;
    // The dodge and burn terms are each scaled by the top's alpha and truncated before they are
    // mixed, so this order affects the bytes.
    const int d = clampT((float) dodge(b, t) * a);
    const int burnt = clampT((float) clampT(b - (255.0f - b) * (1.0f - t / 255.0f)) * a);
    // The top value is also the mixing weight: t = 255 leaves only the dodge term and t = 0 only
    // the burnt one. With alpha 255, b = 200 and t = 0 that is 200 - 55 = 145.
    return (int) ((float) d * (t / 255.0f) + (float) burnt * (1.0f - t / 255.0f));
}
}

// Every base / top pair of every channel function, with opaque pixels; the
// three colour channels carry different pairs.
TEST(BlendModes, ChannelFunctionsMatchTheirDefinitionsForAllPairs)
{
    SxImageRgbaBytes base(256, 256), top(256, 256);
    for (int t = 0; t < 256; ++t)
        for (int b = 0; b < 256; ++b)
        {
            // The top value runs along x and the base value along y. Red carries (b, t), green
            // (255 - b, t) and blue (b, 255 - t), so a blend that mixed up its channels would not
            // match.
            setPixel(base, t, b, { 255, b, 255 - b, b });
            setPixel(top, t, b, { 255, t, t, 255 - t });
        }
    for (const auto& [name, f] : channelFunctions())
    {
        SxImageRgbaBytes out(256, 256);
        blendByName(name, out, base, top);
        int mismatches = 0;
        for (int t = 0; t < 256; ++t)
            for (int b = 0; b < 256; ++b)
            {
                const Pixel expected { 255, f(b, t), f(255 - b, t), f(b, 255 - t) };
                // Opaque alphas make both alpha stages neutral, so the output must be the bare
                // channel function. Counting gives one failure per mode instead of up to 65536.
                mismatches += pixelAt(out, t, b) != expected ? 1 : 0;
            }
        EXPECT_EQ(mismatches, 0) << name;
        // In place, onto the base and onto the top.
        SxImageRgbaBytes onBase(base), onTop(top);
        blendByName(name, onBase, onBase, top);
        blendByName(name, onTop, base, onTop);
        EXPECT_TRUE(sameBytes(matOf(onBase), matOf(out))) << name;
        EXPECT_TRUE(sameBytes(matOf(onTop), matOf(out))) << name;
    }
}

TEST(BlendModes, ListedChannelValues)
{
    // Blends a single grey opaque pixel in place and returns its red channel.
    auto one = [](const std::string& name, int b, int t) {
        SxImageRgbaBytes base(1, 1), top(1, 1);
        setPixel(base, 0, 0, { 255, b, b, b });
        setPixel(top, 0, 0, { 255, t, t, t });
        blendByName(name, base, base, top);
        return pixelAt(base, 0, 0)[1];
    };
    // Multiply shifts by 8 instead of dividing by 255, so white times white is 65025 >> 8 = 254.
    EXPECT_EQ(one("Multiply", 255, 255), 254);
    EXPECT_EQ(one("Color Burn", 255, 0), 0);
    EXPECT_EQ(one("Color Dodge", 1, 255), 255);
    EXPECT_EQ(one("Color Dodge", 0, 255), 0);
    EXPECT_EQ(one("Overlay", 128, 0), 1);
    EXPECT_EQ(one("Overlay", 127, 255), 254);
}

// Translucent bases and tops through every three-stage blend, Linear Light
// included, against stages three and four written out.
TEST(BlendModes, AlphaStagesOverRandomPixels)
{
    SxImageRgbaBytes* base = randomRgba(64, 64, 41);
    SxImageRgbaBytes* top = randomRgba(64, 64, 42);
    for (int i = 0; i < 64; ++i) // some fully transparent and fully opaque alphas
    {
        // A pixel's first byte is its alpha. The strides spread these pixels over the image while
        // staying inside its 4096: the largest index is 63 * 65 = 4095.
        base->data[4 * (i * 65)] = 0;
        top->data[4 * (i * 63 + 1)] = 0;
        top->data[4 * (i * 61 + 2)] = 255;
        base->data[4 * (i * 59 + 3)] = 255;
    }
    // A copy, so that adding Linear Light leaves the shared table alone for the other tests.
    auto functions = channelFunctions();
    functions.push_back({ "Linear Light", nullptr });
    for (const auto& [name, f] : functions)
    {
        SxImageRgbaBytes out(64, 64);
        blendByName(name, out, *base, *top);
        int mismatches = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const Pixel b = pixelAt(*base, x, y), t = pixelAt(*top, x, y);
                std::array<int, 3> z;
                // The empty function marks Linear Light, which needs the top's alpha as a third
                // input.
                for (int c = 0; c < 3; ++c)
                    z[(size_t) c] = f ? f(b[(size_t) c + 1], t[(size_t) c + 1]) : linearLight(b[(size_t) c + 1], t[(size_t) c + 1], t[0]);
                mismatches += pixelAt(out, x, y) != referenceStages(b, t, z) ? 1 : 0;
            }
        EXPECT_EQ(mismatches, 0) << name;
        // In place, out = base.
        SxImageRgbaBytes inPlace(*base);
        blendByName(name, inPlace, inPlace, *top);
        EXPECT_TRUE(sameBytes(matOf(inPlace), matOf(out))) << name;
    }
    base->release();
    top->release();
}

TEST(BlendModes, TransparentPixelsAndSmallerTops)
{
    // clear is never filled; the test counts on a new image being fully transparent.
    SxImageRgbaBytes base(6, 4), top(3, 2), clear(6, 4);
    base.fill(SxImageRgbaBytes::packPixel(255, 10, 20, 30));
    top.fill(SxImageRgbaBytes::packPixel(255, 200, 150, 100));
    for (const auto& [name, f] : channelFunctions())
    {
        SxImageRgbaBytes out(6, 4);
        blendByName(name, out, base, top);
        // Both images are one flat colour, so stretching the top cannot change the values: red is
        // 2 * 10 * 200 / 255 = 15 everywhere.
        const Pixel overlaid { 255, overlay(10, 200), overlay(20, 150), overlay(30, 100) };
        const Pixel expected = name == "Overlay" ? overlaid : Pixel { 255, 10, 20, 30 };
        // Outside the top the base stays; Overlay stretches the top over it.
        EXPECT_EQ(pixelAt(out, 5, 3), expected) << name;
        EXPECT_EQ(pixelAt(out, 2, 2), expected) << name;
        // A transparent base under an opaque top gives the top itself.
        blendByName(name, out, clear, top);
        EXPECT_EQ(pixelAt(out, 0, 0), (Pixel { 255, 200, 150, 100 })) << name;
    }
    // Rectangles limit Multiply, Overlay and Soft Light.
    SxImageRgbaBytes out(base);
    // Rectangle edges are truncated and inclusive: 1 to 1.9 covers column 1 alone. Rounding 1.9 up
    // would change column 2, which is checked below.
    const float rect[4] = { 1, 0, 1.9f, 1 };
    blendMultiply(out, out, top, rect);
    EXPECT_EQ(pixelAt(out, 0, 0), (Pixel { 255, 10, 20, 30 }));
    EXPECT_EQ(pixelAt(out, 1, 0), (Pixel { 255, 10 * 200 >> 8, 20 * 150 >> 8, 30 * 100 >> 8 }));
    EXPECT_EQ(pixelAt(out, 2, 0), (Pixel { 255, 10, 20, 30 }));
}

TEST(BlendModes, LightenUsesTopAlphaAsOpacityOverOut)
{
    SxImageRgbaBytes* base = randomRgba(32, 32, 7);
    SxImageRgbaBytes* top = randomRgba(32, 32, 8);
    SxImageRgbaBytes* out = randomRgba(32, 32, 9);
    // Lighten reads out as well as writing it, so its old pixels must be saved for the
    // expectation.
    SxImageRgbaBytes before(*out);
    blendLighten(*out, *base, *top, 0.8f);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const Pixel b = pixelAt(*base, x, y), t = pixelAt(*top, x, y), o = pixelAt(before, x, y);
            // Alpha is mixed with itself and so should hardly move, but it goes through the same
            // float steps and truncation as the colours.
            Pixel n { o[0], 0, 0, 0 };
            // The opacity scales the top before the comparison: a top of 200 counts as 160 and
            // beats a base of 150.
            for (int c = 1; c < 4; ++c)
                n[(size_t) c] = std::max(b[(size_t) c], (int) ((float) t[(size_t) c] * 0.8f)) & 255;
            const float k = (float) t[0] / 255.0f;
            Pixel expected;
            for (int c = 0; c < 4; ++c)
                expected[(size_t) c] = clampT((float) o[(size_t) c] * (1.0f - k) + (float) n[(size_t) c] * k);
            ASSERT_EQ(pixelAt(*out, x, y), expected) << x << "," << y;
        }
    base->release();
    top->release();
    out->release();
}

TEST(BlendModes, ColourAndMaskVariants)
{
    SxImageRgbaBytes* image = randomRgba(24, 20, 51);
    SxImageRgbaBytes* other = randomRgba(24, 20, 52);
    SxImageRgbaBytes* start = randomRgba(24, 20, 53);
    auto mask = randomAlpha(24, 20, 54);
    // Zero coverage takes its own branch in the formulas below, so some mask pixels are forced to
    // it.
    for (int i = 0; i < 24; ++i)
        mask->data[i * 17] = 0;
    const uint32_t colour = SxImageRgbaBytes::packPixel(180, 90, 200, 20);
    const Pixel c { 180, 90, 200, 20 };
    // Same compositing as the last stage of referenceStages, but with a coverage u in place of the
    // top's alpha and no correction for a transparent base.
    auto overOnto = [](const Pixel& d, int u, const std::array<int, 3>& z) {
        if (u == 0) return d;
        if (u == 255) return Pixel { 255, z[0], z[1], z[2] };
        const int m = r255(d[0] * (255 - u));
        const float inv = (float) (1.0 / (double) (u + m));
        Pixel o { u + m, 0, 0, 0 };
        for (int k = 0; k < 3; ++k)
            o[(size_t) k + 1] = (int) ((float) (z[(size_t) k] * u + d[(size_t) k + 1] * m) * inv);
        return o;
    };
    auto overlayOf = [](const Pixel& decides, const Pixel& other) {
        return std::array<int, 3> { overlay(decides[1], other[1]), overlay(decides[2], other[2]), overlay(decides[3], other[3]) };
    };

    SxImageRgbaBytes screened(*start);
    screenWithColor(screened, *image, colour);
    SxImageRgbaBytes masked(*start);
    overlayThroughMask(masked, *image, *other, *mask, nullptr);
    SxImageRgbaBytes coloured(*start);
    overlayColorThroughMask(coloured, *image, *mask, colour, nullptr);
    SxImageRgbaBytes multiplied(*image);
    multiplyThroughMask(multiplied, *other, *mask, 0.7f);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
        {
            const Pixel s = pixelAt(*image, x, y), g = pixelAt(*other, x, y), o = pixelAt(*start, x, y);
            const int m = mask->getPixel(x, y);
            // The colour's alpha is the opacity over the old output, for the alpha channel too;
            // the source image's alpha plays no part.
            const float k = (float) c[0] / 255.0f;
            Pixel e { clampT((float) c[0] * k + (float) o[0] * (1.0f - k)), 0, 0, 0 };
            for (int ch = 1; ch < 4; ++ch)
            {
                const int v = (int) (255.0f - (float) ((255 - s[(size_t) ch]) * (255 - c[(size_t) ch])) / 255.0f);
                e[(size_t) ch] = clampT((float) v * k + (float) o[(size_t) ch] * (1.0f - k));
            }
            ASSERT_EQ(pixelAt(screened, x, y), e);
            // The two image alphas are multiplied and rounded first, then the mask, and the order
            // decides the last bit. The first image, not the second, picks the branch of the
            // overlay.
            ASSERT_EQ(pixelAt(masked, x, y), overOnto(o, r255(m * r255(g[0] * s[0])), overlayOf(s, g)));
            // Here the mask and the colour's alpha are rounded together, while the image's alpha
            // is applied in float and truncated.
            const int u = (int) ((float) (r255(m * c[0]) * s[0]) / 255.0f);
            ASSERT_EQ(pixelAt(coloured, x, y), overOnto(o, u, overlayOf(s, c)));
            Pixel n { s[0], r255(g[1] * s[1]), r255(g[2] * s[2]), r255(g[3] * s[3]) };
            Pixel me = s;
            if (m != 0)
            {
                // w is the share of the old pixel that stays: full coverage at amount 0.7 leaves
                // 0.3. Where the mask is 0 the pixel is left exactly as it was.
                const float w = (float) r255(g[0] * m) / -255.0f * 0.7f + 1.0f;
                for (int ch = 0; ch < 4; ++ch)
                    me[(size_t) ch] = clampT(w * (float) s[(size_t) ch] + (1.0f - w) * (float) n[(size_t) ch]);
            }
            ASSERT_EQ(pixelAt(multiplied, x, y), me);
        }
    // Amount 1 with full coverage takes the product itself.
    SxImageRgbaBytes white(1, 1), grey(1, 1), full(1, 1);
    white.fill(0xFFFFFFFFu);
    grey.fill(SxImageRgbaBytes::packPixel(255, 128, 64, 32));
    SxImageAlphaByte on(1, 1);
    on.setPixel(255, 0, 0);
    full.fill(SxImageRgbaBytes::packPixel(77, 200, 200, 200));
    multiplyThroughMask(full, grey, on, 1.0f);
    // Here w is 0, so the colours are the rounded products 100, 50 and 25, while the alpha stays
    // 77.
    EXPECT_EQ(pixelAt(full, 0, 0), (Pixel { 77, r255(128 * 200), r255(64 * 200), r255(32 * 200) }));

    // overlayPixel: coverage trunc(a_A b_A / 255) over the pixel.
    uint8_t px[4] = { 200, 10, 130, 250 };
    overlayPixel(px, SxImageRgbaBytes::packPixel(255, 60, 200, 128), SxImageRgbaBytes::packPixel(128, 255, 0, 99));
    // The coverage is 128. Over a pixel alpha of 200, r255(200 * 127) = 100 remains, so the new
    // alpha is 228 and red is (120 * 128 + 10 * 100) / 228, truncated to 71.
    const Pixel expected = overOnto({ 200, 10, 130, 250 }, (int) ((float) (255 * 128) / 255.0f),
                                    { overlay(60, 255), overlay(200, 0), overlay(128, 99) });
    EXPECT_EQ((Pixel { px[0], px[1], px[2], px[3] }), expected);
    image->release();
    other->release();
    start->release();
}

TEST(CompositeModes, NamesAndDispatch)
{
    // The position in this list is the mode number, so it must hold an entry for each of the
    // kCompositeModeCount modes, in the same order.
    const char* names[] = { "Normal", "Darken", "Multiply", "Color Burn", "Lighten", "Screen", "Color Dodge",
                            "Overlay", "Soft Light", "Hard Light", "Vivid Light", "Linear Light" };
    for (int mode = 0; mode < kCompositeModeCount; ++mode)
        EXPECT_STREQ(compositeModeName(mode), names[mode]);
    EXPECT_EQ(compositeModeName(12), nullptr);
    EXPECT_EQ(compositeModeName(-1), nullptr);

    SxImageRgbaBytes* below = randomRgba(16, 12, 61);
    SxImageRgbaBytes* layer = randomRgba(16, 12, 62);
    // Mode 0 has no branch in blendByName and is compared with compositeOver after the loop.
    for (int mode = 1; mode < kCompositeModeCount; ++mode)
    {
        SxImageRgbaBytes viaTable(*below), direct(*below);
        ASSERT_TRUE(applyCompositeMode(mode, viaTable, *layer, nullptr));
        const std::string name = names[mode];
        if (name == "Lighten")
            blendLighten(direct, direct, *layer, 1.0f);
        else
            blendByName(name, direct, direct, *layer);
        EXPECT_TRUE(sameBytes(matOf(viaTable), matOf(direct))) << name;
        // Without this check a mode that did nothing on both routes would still pass.
        EXPECT_FALSE(sameBytes(matOf(viaTable), matOf(*below))) << name; // Vivid Light renders too
    }
    SxImageRgbaBytes normal(*below), over(*below);
    applyCompositeMode(0, normal, *layer, nullptr);
    over.compositeOver(*layer, nullptr);
    EXPECT_TRUE(sameBytes(matOf(normal), matOf(over)));
    SxImageRgbaBytes untouched(*below);
    // An unknown mode must report false and leave every byte alone.
    EXPECT_FALSE(applyCompositeMode(12, untouched, *layer, nullptr));
    EXPECT_TRUE(sameBytes(matOf(untouched), matOf(*below)));
    below->release();
    layer->release();
}
