#include "imaging/Relief.h"

#include "ResourceArchiveWriter.h"
#include "core/ResourceArchive.h"
#include "core/SxAppServices.h"
#include "core/Resampling.h"
#include "imaging/Median.h"

#include "ToolkitTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return SxImageRgbaBytes::packPixel(a, r, g, b);
}

// Serves an archive built in memory.
class MemoryArchive : public SxAppServices
{
public:
    std::unique_ptr<juce::InputStream> createResourceArchiveStream() const override
    {
        return std::make_unique<juce::MemoryInputStream>(archive, true);
    }
    juce::MemoryBlock archive;
};

juce::MemoryBlock pngOfMask(const SxImageAlphaByte& mask)
{
    juce::Image image(juce::Image::RGB, mask.width, mask.height, true);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            const uint8_t v = mask.getPixel(x, y);
            image.setPixelAt(x, y, juce::Colour(v, v, v));
        }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

class ReliefTextures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        canvas = filledMask(37, 29, 0);
        fibres = filledMask(40, 30, 0);
        for (int y = 0; y < canvas->height; ++y)
            for (int x = 0; x < canvas->width; ++x)
                canvas->setPixel((uint8_t) ((x * 23 + y * 41) % 256), x, y);
        for (int y = 0; y < fibres->height; ++y)
            for (int x = 0; x < fibres->width; ++x)
                fibres->setPixel((uint8_t) (60 + (x * 7 + y * 13) % 190), x, y);
        ResourceArchiveWriter writer;
        writer.addEntry("Oil_Effect_General", "Canvas.png", pngOfMask(*canvas));
        writer.addEntry("Wash_Papers", "Fibers.png", pngOfMask(*fibres));
        services.archive = writer.build(1, ResourceArchiveWriter::IndexForm::compressed);
        SxAppServices::setInstance(&services);
        loadResourceIndex();
    }
    void TearDown() override
    {
        SxAppServices::setInstance(nullptr);
        services.archive.reset();
        loadResourceIndex();
    }
    MemoryArchive services;
    AlphaPtr canvas, fibres;
};
}

// A texture whose every texel differs from its neighbours.
AlphaPtr tilingTexture(int w, int h)
{
    AlphaPtr texture = filledMask(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            texture->setPixel((uint8_t) ((x * 37 + y * 91 + x * y * 7) % 251), x, y);
    return texture;
}

TEST(Relief, TilingFollowsItsTwoPaths)
{
    const AlphaPtr texture = tilingTexture(23, 17);
    const auto texel = [&](int x, int y) { return (int) texture->getPixel(x, y); };

    // The texture shrunk corner onto corner: (0, 0, Tw - 1, Th - 1) into
    // (0, 0, w' - 1, h' - 1), bilinear.
    const auto shrunk = [&](float scale)
    {
        const int sw = (int) (23.0f * scale), sh = (int) (17.0f * scale);
        AlphaPtr small = filledMask(sw, sh, 0);
        float from[4] = { 0.0f, 0.0f, 22.0f, 16.0f };
        float to[4] = { 0.0f, 0.0f, (float) (sw - 1), (float) (sh - 1) };
        resampleAlphaImage(*small, *texture, from, to, 1);
        return small;
    };
    const AlphaPtr small = shrunk(0.49f);
    ASSERT_EQ(small->width, 11);
    ASSERT_EQ(small->height, 8);

    struct Case
    {
        const char* what;
        float scale, ox, oy;
        int width, height;
        std::function<int(int, int)> expected;
    };
    const Case cases[] = {
        { "scale 1 repeats the texture pixel for pixel", 1.0f, 0.0f, 0.0f, 60, 40,
          [&](int x, int y) { return texel(x % 23, y % 17); } },
        { "an offset moves the texture", 1.0f, 5.0f, 3.0f, 50, 37,
          [&](int x, int y) { return texel((x + 5) % 23, (y + 3) % 17); } },
        { "a destination smaller than the texture shows its top-left part", 1.0f, 0.0f, 0.0f, 9, 6,
          [&](int x, int y) { return texel(x, y); } },
        { "0.49 shrinks with the corner rectangles, then repeats", 0.49f, 0.0f, 0.0f, 30, 20,
          [&](int x, int y) { return (int) small->getPixel(x % 11, y % 8); } },
        { "0.5 samples bilinearly with 8-bit weights", 0.5f, 0.0f, 0.0f, 50, 36,
          [&](int x, int y)
          {
              // Texel position (x / 0.5) mod T: whole texels, weight 0, except
              // that each tile repeats every 2 T pixels.
              return texel((2 * x) % 23, (2 * y) % 17);
          } },
    };
    for (const auto& c : cases)
    {
        AlphaPtr out = filledMask(c.width, c.height, 1);
        const float origin[2] = { c.ox, c.oy };
        tileAlphaTexture(*out, *texture, origin, c.scale);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(out->getPixel(x, y), c.expected(x, y)) << c.what << " at " << x << "," << y;
    }

    // Scale 0.75 at pixel (5, 7): fx = 6.6666665, fy = 9.333333; weights
    // trunc(0.6666665 x 256) = 170 and trunc(0.333333 x 256) = 85.
    AlphaPtr out = filledMask(8, 10, 0);
    tileAlphaTexture(*out, *texture, nullptr, 0.75f);
    const int top = (texel(6, 9) * (256 - 170) + texel(7, 9) * 170 + 127) >> 8;
    const int bottom = (texel(6, 10) * (256 - 170) + texel(7, 10) * 170 + 127) >> 8;
    EXPECT_EQ(out->getPixel(5, 7), (top * (256 - 85) + bottom * 85 + 127) >> 8);
    // At the last column the neighbour is the same column: no wrap to column 0.
    // x = 16.5 gives fx = 22, exactly the last column; x = 17 gives 22.666 (weight 170).
    AlphaPtr seam = filledMask(18, 1, 0);
    tileAlphaTexture(*seam, *texture, nullptr, 0.75f);
    EXPECT_EQ(seam->getPixel(17, 0), (texel(22, 0) * 86 + texel(22, 0) * 170 + 127) >> 8);
}

TEST(Relief, TilingGuards)
{
    const AlphaPtr texture = tilingTexture(23, 17);
    // A scale that is not a positive number leaves the destination unchanged.
    for (float scale : { 0.0f, -0.5f, std::nanf("") })
    {
        AlphaPtr out = filledMask(12, 9, 77);
        tileAlphaTexture(*out, *texture, nullptr, scale);
        for (int i = 0; i < 12 * 9; ++i)
            ASSERT_EQ(out->data[i], 77) << scale;
    }
    // A shrink below one texel keeps one pixel: the whole destination takes its value.
    AlphaPtr out = filledMask(12, 9, 1);
    tileAlphaTexture(*out, *texture, nullptr, 0.01f);
    for (int i = 1; i < 12 * 9; ++i)
        ASSERT_EQ(out->data[i], out->data[0]);
}

TEST(Relief, LightingFollowsTheSlopes)
{
    const RgbaPtr photo = loadTestPhoto("chelsea.png");
    ASSERT_NE(photo, nullptr);

    // A flat height field leaves the image unchanged.
    RgbaPtr flatLit(photo->clone());
    AlphaPtr flat = filledMask(photo->width, photo->height, 77);
    applyLighting(*flatLit, *flat, nullptr, nullptr, 1.0f, -45.0f, 55.0f, 10.0f, 0.0f, 0.35f);
    EXPECT_TRUE(sameBytes(*flatLit, *photo));

    // A ramp rising to the right: every pixel but the last two columns is lit the same way.
    AlphaPtr ramp = filledMask(20, 10, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ramp->setPixel((uint8_t) (x * 10), x, y);
    RgbaPtr grey(new SxImageRgbaBytes(20, 10));
    grey->fill(argb(200, 128, 128, 128));
    applyReliefLighting(*grey, *ramp, nullptr, nullptr, 1.0f, -45.0f, 45.0f, 10.0f, 0.0f, 0.0f);

    // By hand: gx = 3 x (h(x) - h(x + 2)) = -60, gy = 0, z = 2550 / depth'.
    const double depth = 10.0 * (20.0 / 1024.0 + 1.0) * 0.5 * 0.4;
    const double z = 2550.0 / (float) depth;
    const double az = (-45.0 - 90.0) / 360.0 * 2.0 * M_PI, el = 45.0 / 360.0 * M_PI * 0.5;
    double lx = std::cos(el) * std::cos(az), ly = std::cos(el) * std::sin(az), lz = std::sin(el);
    const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= ll; ly /= ll; lz /= ll;
    const double nl = std::sqrt(60.0 * 60.0 + z * z);
    const double dot = (lx * -60.0 + lz * z) / nl;
    const int expected = (int) (128.0 + (dot - lz) * 255.0);
    EXPECT_NEAR((int) ((grey->getPixel(5, 5) >> 8) & 255u), expected, 1);
    EXPECT_EQ(grey->getPixel(5, 5), grey->getPixel(12, 2));
    EXPECT_EQ(grey->getPixel(19, 5), argb(200, 128, 128, 128)); // c1 = c2 = 0
    EXPECT_EQ(grey->getPixel(18, 5), argb(200, 128, 128, 128));
    EXPECT_EQ(grey->getPixel(5, 5) & 255u, 200u);               // alpha unchanged

    // A weight of 255 cancels the light; a rectangle limits it (and is clipped).
    RgbaPtr weighted(new SxImageRgbaBytes(20, 10));
    weighted->fill(argb(200, 128, 128, 128));
    AlphaPtr weight = filledMask(20, 10, 255);
    weight->setPixel(0, 3, 3);
    const float rect[4] = { 2.0f, 2.0f, 400.0f, 4.0f };
    applyReliefLighting(*weighted, *ramp, weight.get(), rect, 1.0f, -45.0f, 45.0f, 10.0f, 0.0f, 0.0f);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(weighted->getPixel(x, y), (x == 3 && y == 3) ? grey->getPixel(x, y) : argb(200, 128, 128, 128));
}

TEST(Relief, MaskShadow)
{
    AlphaPtr mask = filledMask(20, 20, 0);
    for (int y = 5; y < 10; ++y)
        for (int x = 5; x < 10; ++x)
            mask->setPixel(255, x, y);
    RgbaPtr image(new SxImageRgbaBytes(20, 20));
    image->fill(argb(255, 200, 200, 200));
    const RgbaPtr original(image->clone());

    compositeMaskShadow(*image, *mask, argb(0, 10, 20, 30), nullptr, 0.0f, 3.0f, 2.0f);
    EXPECT_TRUE(sameBytes(*image, *original));

    compositeMaskShadow(*image, *mask, argb(255, 10, 20, 30), nullptr, 0.0f, 3.0f, 2.0f);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const bool covered = x >= 8 && x < 13 && y >= 7 && y < 12;
            ASSERT_EQ(image->getPixel(x, y), covered ? argb(255, 10, 20, 30) : argb(255, 200, 200, 200)) << x << "," << y;
        }

    // Half-transparent colour over a transparent image: alpha o, the colour itself.
    RgbaPtr clear(new SxImageRgbaBytes(20, 20));
    compositeMaskShadow(*clear, *mask, argb(128, 10, 20, 30), nullptr, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(clear->getPixel(6, 6), argb(128, 10, 20, 30));
    EXPECT_EQ(clear->getPixel(1, 1), 0u);

    // A blurred shadow spreads past the mask; a backwards rectangle changes nothing.
    RgbaPtr soft(original->clone());
    compositeMaskShadow(*soft, *mask, argb(255, 0, 0, 0), nullptr, 4.0f, 0.0f, 0.0f);
    EXPECT_LT((soft->getPixel(4, 7) >> 8) & 255u, 200u);
    EXPECT_EQ(soft->getPixel(19, 19), argb(255, 200, 200, 200));
    RgbaPtr untouched(original->clone());
    const float backwards[4] = { 10.0f, 0.0f, 5.0f, 19.0f };
    compositeMaskShadow(*untouched, *mask, argb(255, 0, 0, 0), backwards, 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(sameBytes(*untouched, *original));
}

TEST(Relief, DisplacementMovesByTheTexture)
{
    const RgbaPtr photo = loadTestPhoto("coffee.png");
    ASSERT_NE(photo, nullptr);
    AlphaPtr texture = filledMask(16, 16, 0);
    for (int i = 0; i < 256; ++i)
        texture->data[i] = (uint8_t) ((i * 97) % 256);
    RgbaPtr out(new SxImageRgbaBytes(photo->width, photo->height));
    displaceByTexture(*photo, *out, *texture, 1.0f, 0.0f);
    EXPECT_TRUE(sameBytes(*out, *photo));

    AlphaPtr zero = filledMask(16, 16, 0);
    displaceByTexture(*photo, *out, *zero, 2.0f, 9.0f);
    EXPECT_TRUE(sameBytes(*out, *photo));

    // One texel of 64: v = 0.25, angle pi / 2, so the pixel moves trunc(0.25 x 8) = 2 to the right.
    AlphaPtr one = filledMask(4, 4, 0);
    one->setPixel(64, 1, 1);
    RgbaPtr small(new SxImageRgbaBytes(8, 8)), moved(new SxImageRgbaBytes(8, 8));
    for (int i = 0; i < 64; ++i)
        small->setPixel(argb(255, (uint32_t) i, 0, 0), i % 8, i / 8);
    displaceByTexture(*small, *moved, *one, 1.0f, 8.0f);
    const float v = 64.0f / 255.0f;
    const float angle = (float) (v * 2.0 * M_PI);
    const int tx = (int) (1.0f + std::sin(angle) * v * 8.0f), ty = (int) (1.0f + std::cos(angle) * v * 8.0f);
    EXPECT_EQ(moved->getPixel(tx, ty), small->getPixel(1, 1));
    EXPECT_EQ(moved->getPixel(5, 5), small->getPixel(5, 5)); // texel (1, 1) again: moved too
    EXPECT_EQ(moved->getPixel(2, 5), small->getPixel(2, 5));
}

TEST_F(ReliefTextures, CanvasIsDisplacementThenMedian)
{
    const RgbaPtr photo = loadTestPhoto("chelsea.png");
    ASSERT_NE(photo, nullptr);
    RgbaPtr canvasDone(new SxImageRgbaBytes(photo->width, photo->height));
    applyCanvasTexture(*photo, *canvasDone, 4.0f);

    AlphaPtr decoded(loadResourceAlphaImage("Oil_Effect_General", "Canvas"));
    ASSERT_NE(decoded, nullptr);
    RgbaPtr expected(new SxImageRgbaBytes(photo->width, photo->height));
    displaceByTexture(*photo, *expected, *decoded, 0.15f * 4.0f + 2.0f, 0.75f * 4.0f);
    medianFilterRgba(*expected, *expected, 3);
    EXPECT_TRUE(sameBytes(*canvasDone, *expected));
}

TEST_F(ReliefTextures, FibresReshapeTheWash)
{
    AlphaPtr wash = filledMask(80, 60, 0);
    for (int i = 0; i < 80 * 60; ++i)
        wash->data[i] = (uint8_t) (i % 256);
    AlphaPtr original(new SxImageAlphaByte(*wash));
    applyFiberTexture(*wash, "Wash_Papers", 1.0f);

    AlphaPtr paper(loadResourceAlphaImage("Wash_Papers", "Fibers"));
    ASSERT_NE(paper, nullptr);
    paper->resize(80, 60, 1);
    for (int i = 0; i < 80 * 60; ++i)
    {
        const int v = original->data[i], f = paper->data[i];
        int reshaped = v >= 50 ? 128 : (v < 20 ? (int) (v / 20.0 * 193.0) : (int) (((v - 20) / -30.0 + 1.0) * 65.0 + 128.0));
        int expected = reshaped;
        if (reshaped > 128)
            expected = std::min(255, 128 + (int) (f * ((reshaped - 128) / 128.0)));
        else if (reshaped < 128)
            expected = f * reshaped / 256;
        ASSERT_EQ(wash->data[i], expected) << i;
    }
    EXPECT_EQ(wash->data[60], 128); // 50 and above stay 128 whatever the fibre

    // Strength scales the result; a group without fibres counts as plain paper.
    AlphaPtr scaled(new SxImageAlphaByte(*original));
    applyFiberTexture(*scaled, "Wash_Papers", 0.5f);
    EXPECT_EQ(scaled->data[60], 64);
    AlphaPtr plain(new SxImageAlphaByte(*original));
    applyFiberTexture(*plain, "No_Such_Group", 1.0f);
    EXPECT_EQ(plain->data[20], std::min(255, 128 + (int) (255 * ((193 - 128) / 128.0))));
    EXPECT_EQ(plain->data[10], 255 * 96 / 256);
}
