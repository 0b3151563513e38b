// The bordered photo-tile style: its layouts, hand-computed, the border mask
// and band, its keys, and renders over a photograph.

#include "StyleTestSupport.h"

#include "core/SxPropertySet.h"
#include "effects/cubist/PhotoGrid.h"
#include "ui/PackedColour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Gives a style a complete, repeatable look with a white border at half size. Tests that need
// another border overwrite borderSize or borderColor after this call.
void setLook(PhotoGrid& style, int seed, int tileStyle, float tileSize, float gutterSize)
{
    style.seed = seed;
    style.tileStyle = tileStyle;
    style.tileSize = tileSize;
    style.gutterSize = gutterSize;
    style.imageShift = 0.2f;
    style.imageVariation = 0.3f;
    style.gradientStrength = 0.3f;
    style.sepiaStrength = 0.3f;
    style.colorStyle = 1;
    style.dropShadowHeight = 0.5f;
    style.dropShadowStrength = 0.5f;
    style.paperStyle = 0;
    style.backgroundFileName = "0_White";
    style.borderSize = 0.5f;
    style.borderColor = packedFromChannels(255, 255, 255, 255);
    style.paperTintStrength = 0.0f;
    style.sepiaColor = packedFromChannels(174, 155, 25, 255);
}
}

TEST(PhotoGrid, GridSizesFollowTheImageLessTheGutter)
{
    // 1024 x 700, tileSize 0.2: m = ceil(59) = 59; gutterSize 0.5: e = 6.
    // W = 1012, H = 688: 17 columns, 11 rows; cells 59.529 x 62.545.
    struct Case
    {
        int tileStyle;
        float width, height;
    };
    // The columns come from 1012 / 59 = 17.15 and the rows from 688 / 59 = 11.66, both cut down.
    // Style 0 keeps the fractional cell, so a tile is 59.529 - 6 = 53.529 wide; styles 1 and 2 use
    // whole cells of 60 x 63 and get tiles of 54 x 57.
    for (const auto& c : { Case { 0, 1012.0f / 17.0f - 6.0f, 688.0f / 11.0f - 6.0f }, Case { 1, 60.0f - 6.0f, 63.0f - 6.0f },
                           Case { 2, 60.0f - 6.0f, 63.0f - 6.0f } })
    {
        PhotoGrid style;
        setLook(style, 3, c.tileStyle, 0.2f, 0.5f);
        SxImageRgbaBytes image(1024, 700);
        style.generateTiles(image);
        ASSERT_EQ(style.tiles.size(), 17u * 11u) << c.tileStyle;
        EXPECT_NEAR(style.tiles[0].scale.x, c.width, 1e-3) << c.tileStyle;
        EXPECT_NEAR(style.tiles[0].scale.y, c.height, 1e-3) << c.tileStyle;
        // Centres spread over the whole image: ((col + 0.5) w / cols, (row + 0.5) h / rows).
        EXPECT_EQ(style.tiles[0].center, SxStrokePoint((float) (int) (0.5 * 1024 / 17), (float) (int) (0.5 * 700 / 11)));
        // Tiles are stored row by row with 17 to a row, so index 18 is column 1 of row 1. Its
        // centre, 90.35 and 95.45, is cut to 90 and 95.
        EXPECT_EQ(style.tiles[18].center, SxStrokePoint((float) (int) (1.5 * 1024 / 17), (float) (int) (1.5 * 700 / 11)));
    }
    // An image smaller than a pitch plus the gutters gives no tiles.
    PhotoGrid small;
    setLook(small, 3, 0, 0.2f, 0.5f);
    SxImageRgbaBytes tiny(1024, 60);
    // Two gutters of 6 leave 48 of the 60 rows of pixels, less than one pitch of 59, so not a
    // single row fits.
    small.generateTiles(tiny);
    EXPECT_TRUE(small.tiles.empty());
    // A tile style without a layout of its own gives an empty list instead of falling back to the
    // grid.
    setLook(small, 3, 7, 0.2f, 0.5f);
    SxImageRgbaBytes image(400, 400);
    small.generateTiles(image);
    EXPECT_TRUE(small.tiles.empty());
}

TEST(PhotoGrid, TrianglesAlternateAndInterlock)
{
    // m = 59, e = 0: rows from -59, 58 apart; columns 28 apart (trunc(x + 28.5)).
    PhotoGrid style;
    setLook(style, 3, 3, 0.2f, 0.0f);
    SxImageRgbaBytes image(1024, 300);
    style.generateTiles(image);
    ASSERT_GT(style.tiles.size(), 10u);
    const double turned = -juce::MathConstants<double>::pi;
    // The first row starts a whole tile above the image, so the top edge is covered too.
    EXPECT_EQ(style.tiles[0].center, SxStrokePoint(0, -59));
    EXPECT_EQ(style.tiles[0].orientation, turned);
    // The step of 28 is about half the tile width of 59, so an upright triangle fits between two
    // turned ones. That is why the orientation alternates along the row.
    EXPECT_EQ(style.tiles[1].center, SxStrokePoint(28, -59));
    EXPECT_EQ(style.tiles[1].orientation, 0.0);
    // With no gutter nothing is taken off, and the triangle keeps the full 59 in both directions.
    EXPECT_EQ(style.tiles[0].scale, SxStrokePoint(59, 59));
    // Row 1 starts with an upright triangle.
    for (const auto& t : style.tiles)
        if (t.center.y == -1.0f && t.center.x == 0.0f)
            EXPECT_EQ(t.orientation, 0.0);
}

TEST(PhotoGrid, BorderMaskIsABandInsideTheShape)
{
    PhotoGrid style;
    setLook(style, 3, 2, 0.2f, 0.5f);
    SxImageRgbaBytes image(1024, 700);
    style.generateTiles(image);
    // The tiles must exist first, because the band's thickness in mask pixels depends on how wide
    // the first tile is drawn.
    style.buildBorderMask(1.0f);
    ASSERT_NE(style.borderMask.get(), nullptr);
    // This refers to the style's current mask and holds until the next buildBorderMask call. mid
    // is a plain number and stays usable after that.
    const SxImageAlphaByte& band = *style.borderMask;
    EXPECT_EQ(band.width, 256 + 2);
    EXPECT_EQ(band.height, 256 + 3);
    // a = trunc(0.5 x 18) = 9 output pixels; the tile is 54 wide, so n = trunc(9 / (54 / 256)) = 42.
    const int mid = band.height / 2;
    // Along the middle row the band starts after a one-pixel margin and is 42 wide. So column 10
    // is opaque, while column 61, the centre and the margin at column 0 are empty.
    EXPECT_EQ(band.getPixel(band.width / 2, mid), 0);
    EXPECT_EQ(band.getPixel(10, mid), 255);
    EXPECT_EQ(band.getPixel(1 + 60, mid), 0);
    EXPECT_EQ(band.getPixel(0, mid), 0);

    // No border: borderSize 0, or too small a scale.
    style.borderSize = 0.0f;
    style.buildBorderMask(1.0f);
    // The earlier mask is dropped, not kept, so a border that has been turned off cannot go on
    // being drawn.
    EXPECT_EQ(style.borderMask.get(), nullptr);
    style.borderSize = 0.05f;
    // 0.05 x 18 = 0.9 is cut to 0 output pixels, which counts as no border.
    style.buildBorderMask(1.0f);
    EXPECT_EQ(style.borderMask.get(), nullptr);
    // Tiles so wide that n falls below 1 still get a border one mask pixel wide.
    style.borderSize = 0.1f;
    style.tiles.resize(1);
    // 0.1 x 18 is cut to 1 output pixel, and 1 / (1000000 / 256) is about 0.00026 mask pixels,
    // which has to be raised to 1 or the border would vanish.
    style.tiles[0].scale = SxStrokePoint(1.0e6f, 50.0f);
    style.buildBorderMask(1.0f);
    ASSERT_NE(style.borderMask.get(), nullptr);
    // Takes the strongest value near the left edge, so the check does not depend on the exact
    // column or on how the edge is smoothed.
    int edge = 0;
    for (int x = 0; x < 10; ++x)
        edge = std::max(edge, (int) style.borderMask->getPixel(x, mid));
    EXPECT_GT(edge, 0);
    // Column 40 was inside the 42-wide band of the first mask, so an empty pixel here shows that
    // the band was rebuilt thin.
    EXPECT_EQ(style.borderMask->getPixel(40, mid), 0);
}

TEST(PhotoGrid, BorderKeysComeFirstAndAbsentKeysMeanNoBorder)
{
    PhotoGrid style;
    style.borderSize = 0.7f;
    style.borderColor = packedFromChannels(10, 20, 30, 255);
    SxPropertySet set;
    style.saveParameters(set, nullptr);
    const juce::StringArray keys = set.getAllProperties().getAllKeys();
    ASSERT_GE(keys.size(), 5);
    // The colour is stored by channel and fills positions 0 to 3, which puts borderSize at
    // position 4.
    EXPECT_EQ(keys[0], "borderColor.red");
    EXPECT_EQ(keys[4], "borderSize");
    PhotoGrid loaded;
    loaded.loadParameters(set, nullptr);
    EXPECT_EQ(loaded.borderColor, style.borderColor);
    EXPECT_FLOAT_EQ(loaded.borderSize, 0.7f);
    // Loading an empty set overwrites the 0.7 loaded before with 0. This differs from the 0.25 of
    // a newly made style, so a stored layer without border keys stays borderless.
    SxPropertySet bare;
    loaded.loadParameters(bare, nullptr);
    EXPECT_EQ(loaded.borderSize, 0.0f);
    EXPECT_EQ(loaded.borderColor, 0u);
    EXPECT_EQ(loaded.getStyleName(), "Blokkia Photo");
    // A new layer starts with the reset border.
    PhotoGrid fresh;
    EXPECT_EQ(fresh.borderSize, 0.25f);
    EXPECT_EQ(fresh.borderColor, packedFromChannels(255, 255, 255, 255));
}

TEST(PhotoGrid, BorderColourMattersOnlyWithABorder)
{
    std::unique_ptr<SxImageRgbaBytes> photo(styletest::loadTestPhoto("coffee.png"));
    ASSERT_NE(photo, nullptr);
    photo->resize(512, 512 * photo->height / photo->width, 4);
    const float scale = 512.0f / 1024.0f;
    // Each call builds its own style, so no tiles or masks carry over and the renders differ only
    // in the border arguments.
    auto renderWith = [&](float borderSize, uint32_t colour, bool full = false) {
        PhotoGrid style;
        setLook(style, 21, 0, 0.3f, 0.3f);
        style.borderSize = borderSize;
        style.borderColor = colour;
        return std::unique_ptr<SxImageRgbaBytes>(styletest::renderAt(style, *photo, scale, full));
    };
    const uint32_t red = packedFromChannels(230, 20, 20, 255), blue = packedFromChannels(20, 20, 230, 255);
    auto a = renderWith(0.0f, red), b = renderWith(0.0f, blue);
    auto c = renderWith(0.6f, red), d = renderWith(0.6f, blue);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_TRUE(styletest::sameBytes(*a, *b));
    EXPECT_FALSE(styletest::sameBytes(*c, *d));
    styletest::keepForALook(*c, "photogrid-red");
    // The band shows the border colour.
    auto reddish = [](const SxImageRgbaBytes& image) {
        int count = 0;
        // Steps through four-byte pixels, with red, green and blue at offsets 1 to 3. The limits
        // leave room around 230, 20, 20 for shading and blending.
        for (size_t i = 0; i < image.byteCount(); i += 4)
            count += image.data[i + 1] > 170 && image.data[i + 2] < 90 && image.data[i + 3] < 90;
        return count;
    };
    // The blue render counts the red that the photo brings by itself. With 200 such pixels there,
    // the red render needs more than 1600; the added 1000 keeps the check meaningful when that
    // count is 0.
    EXPECT_GT(reddish(*c), 3 * reddish(*d) + 1000);
    for (int tileStyle = 1; tileStyle < 5; ++tileStyle)
    {
        PhotoGrid style;
        setLook(style, 21, tileStyle, 0.3f, 0.3f);
        // Style 4 takes the full-size path and styles 1 to 3 the preview path. The check is that
        // an image comes back; its look is left to the kept pictures.
        std::unique_ptr<SxImageRgbaBytes> out(styletest::renderAt(style, *photo, scale, tileStyle == 4));
        ASSERT_NE(out, nullptr);
        styletest::keepForALook(*out, "photogrid-" + juce::String(tileStyle));
    }
}
