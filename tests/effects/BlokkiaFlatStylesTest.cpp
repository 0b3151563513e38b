// The flat cubist styles (3-D cubes and overlapping shapes): their grids,
// hand-computed, and their renders over a photograph.

#include "StyleTestSupport.h"

#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "effects/cubist/Blokkert.h"
#include "effects/cubist/Okkerlapping.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Pins the fields listed below, so two styles given the same four arguments agree on them whatever
// their constructors chose. Fields not named here keep their constructed values.
template <typename Style>
void setLook(Style& style, int seed, int tileStyle, float tileSize, float gutterSize)
{
    style.seed = seed;
    style.tileStyle = tileStyle;
    style.tileSize = tileSize;
    style.gutterSize = gutterSize;
    // Shift and variation are non-zero on purpose: the zero shifts expected of overhanging tiles
    // then come from the layout rule and not from a disabled setting.
    style.imageShift = 0.3f;
    style.imageVariation = 0.4f;
    style.gradientStrength = 0.4f;
    style.sepiaStrength = 0.3f;
    style.colorStyle = 1;
    style.dropShadowHeight = 0.5f;
    style.dropShadowStrength = 0.5f;
    style.paperStyle = 0;
    style.backgroundFileName = "1_Cream";
    style.paperTintStrength = 0.0f;
}

// The first tile of the first row and of the second row, and the second tile of the first row.
struct GridStart
{
    // The first three are tile centres; size is the scale of the first tile, not a position.
    SxStrokePoint first, second, oddFirst, size;
};

// Runs only the layout step on a blank image, without rendering. It needs at least two tiles,
// since at() throws otherwise.
template <typename Style>
GridStart gridStart(Style& style, int w, int h)
{
    SxImageRgbaBytes image(w, h);
    style.generateTiles(image);
    GridStart g;
    g.first = style.tiles.at(0).center;
    g.second = style.tiles.at(1).center;
    g.size = style.tiles.at(0).scale;
    // Tiles are stored row by row, so the first centre with another y opens the second row. With a
    // single row, oddFirst is never assigned.
    for (const auto& t : style.tiles)
        if (t.center.y != g.first.y)
        {
            g.oddFirst = t.center;
            break;
        }
    return g;
}

// Returns null when the photo cannot be loaded, so callers must check it. At width 480 the
// transparent stripe covers columns 160 to 167 over the full height.
std::unique_ptr<SxImageRgbaBytes> stripedPhoto(int width)
{
    std::unique_ptr<SxImageRgbaBytes> photo(styletest::loadTestPhoto("coffee.png"));
    if (photo == nullptr)
        return nullptr;
    // Multiplying before dividing keeps the aspect ratio in integer arithmetic: a 600 x 400 source
    // at width 480 gives 480 * 400 / 600 = 320 rows.
    photo->resize(width, width * photo->height / photo->width, 4);
    for (int y = 0; y < photo->height; ++y)
        for (int x = width / 3; x < width / 3 + 8; ++x)
            photo->rowPointer(y)[4 * x] = 0;
    return photo;
}
}

TEST(BlokkiaFlatStyles, NamesAndShapeCounts)
{
    Blokkert cubes;
    Okkerlapping shapes;
    EXPECT_EQ(cubes.getStyleName(), "Blokkert 3D");
    EXPECT_EQ(shapes.getStyleName(), "Okkerlapping");
    // The initial shape is only held to its valid range: four shapes for the cubes, three for the
    // overlapping ones.
    EXPECT_TRUE(cubes.tileStyle >= 0 && cubes.tileStyle < 4);
    EXPECT_TRUE(shapes.tileStyle >= 0 && shapes.tileStyle < 3);
    EXPECT_EQ(shapes.paperStyle, 0);
}

TEST(BlokkiaFlatStyles, CubeGridsStartWhereTheTableSays)
{
    // 1024 x 768, tileSize 0.2, gutterSize 0.5: s = ceil(55) = 55, gut = ceil(6) = 6.
    struct Case
    {
        int tileStyle;
        SxStrokePoint first, second, oddFirst, size;
    };
    // Sizes are the cell less a gutter on both sides: 55 - 2 x 6 = 43, and for the last shape 82.5
    // - 12 = 70.5 by 47.685 - 12 = 35.685. The second shape starts at trunc(-0.75 x 55) = -41.
    // Truncation goes towards zero, so -48.125 becomes -48, where floor would give -49.
    const Case cases[] = {
        // first y trunc(-0.875 s), pitch s - 1, odd rows from trunc(-0.5 s).
        { 0, { 0, -48 }, { 54, -48 }, { -27, 0 }, { 43, 43 } },
        { 1, { 0, -41 }, { 55, -41 }, { -27, 0 }, { 43, 43 } },
        // No offset: the grid starts at (0, 0).
        { 2, { 0, 0 }, { 55, 0 }, { 0, 55 }, { 43, 43 } },
        // S = 82.5, t = 47.685: first y trunc(-23.84), odd rows from trunc(-41.25).
        { 3, { 0, -23 }, { 82, -23 }, { -41, 0 }, { 70.5f, 35.685f } },
    };
    for (const auto& c : cases)
    {
        Blokkert style;
        setLook(style, 1, c.tileStyle, 0.2f, 0.5f);
        const GridStart g = gridStart(style, 1024, 768);
        // Centres are whole numbers after truncation and compare exactly; the sizes below can be
        // fractional and need a tolerance.
        EXPECT_EQ(g.first, c.first) << c.tileStyle;
        EXPECT_EQ(g.second, c.second) << c.tileStyle;
        EXPECT_EQ(g.oddFirst, c.oddFirst) << c.tileStyle;
        EXPECT_NEAR(g.size.x, c.size.x, 1e-3) << c.tileStyle;
        EXPECT_NEAR(g.size.y, c.size.y, 1e-3) << c.tileStyle;
        // Tiles overhang the edges and those carry no shift.
        for (const auto& t : style.tiles)
            if (transformBounds(t)[0] < 0.0f)
            {
                EXPECT_EQ(t.imageShiftX, 0.0f);
                EXPECT_EQ(t.angleShift, 0.0f);
            }
    }
    // Shape 4 is one past the last. Set directly on the field, it is not clamped but yields an
    // empty layout.
    Blokkert none;
    setLook(none, 1, 4, 0.2f, 0.5f);
    SxImageRgbaBytes image(300, 200);
    none.generateTiles(image);
    EXPECT_TRUE(none.tiles.empty());
}

TEST(BlokkiaFlatStyles, HoneycombRowsAndOverlapKeepTheCentres)
{
    // tileSize 0.2: s = ceil(59) = 59; rows 29.5 apart from trunc(-29.5), odd
    // rows from trunc(-44.25), columns trunc(x + 87.5) apart.
    Okkerlapping style;
    setLook(style, 2, 0, 0.2f, 0.0f);
    const GridStart g = gridStart(style, 1024, 768);
    EXPECT_EQ(g.first, SxStrokePoint(0, -29));
    EXPECT_EQ(g.second, SxStrokePoint(87, -29));
    EXPECT_EQ(g.oddFirst, SxStrokePoint(-44, 0));
    EXPECT_EQ(g.size, SxStrokePoint(59, 59));
    // The centres are copied out because the second generateTiles call below replaces the tiles of
    // the same style.
    std::vector<SxStrokePoint> centres;
    for (const auto& t : style.tiles)
        centres.push_back(t.center);

    // ov = floor(20 x 0.5) = 10: larger shapes on the same centres.
    style.gutterSize = 0.5f;
    SxImageRgbaBytes image(1024, 768);
    style.generateTiles(image);
    // Equal counts show that the earlier tiles were replaced and not appended to; the assertion
    // also guards the indexing below.
    ASSERT_EQ(style.tiles.size(), centres.size());
    for (size_t i = 0; i < centres.size(); ++i)
    {
        EXPECT_EQ(style.tiles[i].center, centres[i]);
        // The overlap is added once to the size: 59 + 10 = 69.
        EXPECT_EQ(style.tiles[i].scale, SxStrokePoint(69, 69));
    }
}

TEST(BlokkiaFlatStyles, ALoadedShapeOutsideTheSetIsClamped)
{
    Okkerlapping style;
    SxPropertySet set;
    set.setInt("tileStyle", 9);
    style.loadParameters(set, nullptr);
    EXPECT_EQ(style.tileStyle, 2);
    // Setting the same key again replaces the 9, so one set serves both ends of the range.
    set.setInt("tileStyle", -3);
    style.loadParameters(set, nullptr);
    EXPECT_EQ(style.tileStyle, 0);
}

TEST(BlokkiaFlatStyles, RendersKeepTheSourcesTransparencyAndRepeatPerSeed)
{
    auto photo = stripedPhoto(480);
    ASSERT_NE(photo, nullptr);
    const float scale = 480.0f / 1024.0f;
    // Each call builds a new style, so equal bytes for equal seeds cannot come from state left by
    // an earlier render.
    auto renderCube = [&](int seed, int tileStyle, bool full = false) {
        Blokkert style;
        setLook(style, seed, tileStyle, 0.3f, 0.2f);
        return std::unique_ptr<SxImageRgbaBytes>(styletest::renderAt(style, *photo, scale, full));
    };
    auto renderShapes = [&](int seed, int tileStyle) {
        Okkerlapping style;
        setLook(style, seed, tileStyle, 0.3f, 0.4f);
        return std::unique_ptr<SxImageRgbaBytes>(styletest::renderAt(style, *photo, scale, false));
    };
    for (int tileStyle = 0; tileStyle < 4; ++tileStyle)
    {
        auto a = renderCube(40, tileStyle), b = renderCube(40, tileStyle), c = renderCube(41, tileStyle);
        ASSERT_TRUE(a && b && c);
        EXPECT_TRUE(styletest::sameBytes(*a, *b)) << tileStyle;
        EXPECT_FALSE(styletest::sameBytes(*a, *c)) << tileStyle;
        styletest::keepForALook(*a, "blokkert-" + juce::String(tileStyle));
        for (int y = 0; y < a->height; y += 5)
        {
            // Column 163 lies inside the stripe and column 158 two pixels to its left, so the low
            // byte, alpha, must be 0 in one and 255 in the other.
            EXPECT_EQ(a->getPixel(480 / 3 + 3, y) & 0xFFu, 0u);
            EXPECT_EQ(a->getPixel(480 / 3 - 2, y) & 0xFFu, 0xFFu);
        }
    }
    for (int tileStyle = 0; tileStyle < 3; ++tileStyle)
    {
        auto a = renderShapes(7, tileStyle), b = renderShapes(7, tileStyle);
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(styletest::sameBytes(*a, *b)) << tileStyle;
        styletest::keepForALook(*a, "okkerlapping-" + juce::String(tileStyle));
        EXPECT_EQ(a->getPixel(480 / 3 + 3, 10) & 0xFFu, 0u);
    }
    // A shape the style lacks draws the paper only, kept where the source is transparent.
    auto paper = renderCube(40, 6);
    ASSERT_NE(paper, nullptr);
    std::unique_ptr<SxImageRgbaBytes> cream(loadResourceRgbaImage("Blokkia_Backgrounds", "1_Cream"));
    ASSERT_NE(cream, nullptr);
    // The expected paper is built by hand: stretch the cream image corner to corner, then apply
    // the photo's alpha. It can match byte for byte because setLook selects the same background
    // with a tint strength of 0.
    SxImageRgbaBytes stretched(paper->width, paper->height);
    const float src[4] = { 0, 0, (float) cream->width - 1, (float) cream->height - 1 };
    const float dst[4] = { 0, 0, (float) paper->width - 1, (float) paper->height - 1 };
    stretched.copyScaledRegion(*cream, src, dst, 1);
    stretched.multiplyAlphaByImage(*photo, nullptr);
    EXPECT_TRUE(styletest::sameBytes(*paper, stretched));
    // Full size samples bilinearly on the same layout.
    auto full = renderCube(40, 1, true), preview = renderCube(40, 1);
    // Seed and shape are equal, so the full flag alone must account for the difference.
    EXPECT_FALSE(styletest::sameBytes(*full, *preview));
}

TEST(BlokkiaFlatStyles, TilesDrawTheSameBytesOnEveryThreadCount)
{
    auto photo = stripedPhoto(480);
    ASSERT_NE(photo, nullptr);
    const float scale = 480.0f / 1024.0f;
    // The comparison gets a callable, not finished images, so that the rendering itself can be
    // repeated. Styles are built inside it, and every run starts from the same seeds and settings.
    const auto renders = [&](bool full) {
        Blokkert cube;
        setLook(cube, 40, 1, 0.3f, 0.2f);
        Okkerlapping shapes;
        setLook(shapes, 7, 2, 0.3f, 0.4f);
        return std::make_pair(std::unique_ptr<SxImageRgbaBytes>(styletest::renderAt(cube, *photo, scale, full)),
                              std::unique_ptr<SxImageRgbaBytes>(styletest::renderAt(shapes, *photo, scale, full)));
    };
    styletest::expectPairSameOnEveryThreadCount(renders);
}
