// The packed-shapes style: the packing, the radius brush rule, and the
// full-size render borrowing the preview's layout.

#include "StyleTestSupport.h"

#include "core/Geometry.h"
#include "core/SxPropertySet.h"
#include "effects/cubist/OkkiaShapes.h"
#include "imaging/RandomNumbers.h"
#include "layers/LayerCallback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Hands the style its photo in place of a real layer. It holds a plain pointer and owns nothing,
// so the image has to outlive the renders that ask for it.
struct Owner : LayerCallback
{
    SxImageRgbaBytes* working = nullptr;
    SxImageRgbaBytes* getWorkingImage() override { return working; }
};

// Pins the look so that a layout can be repeated from its seed. The caller picks seed, tile size
// and gutter; the other fields stay fixed, so a test can change one of them afterwards and see its
// effect alone.
void setLook(OkkiaShapes& style, int seed, float tileSize, float gutterSize)
{
    style.seed = seed;
    style.tileStyle = 0;
    style.tileSize = tileSize;
    style.gutterSize = gutterSize;
    style.imageShift = 0.2f;
    style.imageVariation = 0.3f;
    style.sepiaStrength = 0.3f;
    style.colorStyle = 1;
    style.dropShadowHeight = 0.5f;
    style.dropShadowStrength = 0.5f;
    style.paperStyle = 0;
    style.backgroundFileName = "0_White";
}
}

TEST(OkkiaShapes, PackedShapesNeverOverlapAndTheFirstIsTheLargest)
{
    for (const float gutter : { 0.0f, 0.6f })
    {
        OkkiaShapes style;
        setLook(style, 812, 0.3f, gutter);
        SxImageRgbaBytes image(900, 600);
        style.generateTiles(image);
        ASSERT_GT(style.tiles.size(), 20u);
        // M = (0.3 x 275 + 50) u, u = 900 / 1024; the first centre from draws 0 and 1.
        const float u = 900.0f / 1024.0f, m = (0.3f * 275.0f + 50.0f) * u;
        // For a width of 900, u is 0.8789 and m = 132.5 x 0.8789, about 116.46 pixels. The first
        // shape takes this full size, which makes m the upper limit for the others.
        EXPECT_FLOAT_EQ(style.tiles[0].scale.x, m);
        // The draw is spread from m / 2 to 900 - m / 2, which keeps the first circle inside the
        // width, and the result is cut to a whole pixel.
        EXPECT_EQ(style.tiles[0].center.x, (float) (int) (m / 2.0f + positionRandomFloat(0, 812) * (900.0f - m)));
        // The gutter is rounded up to whole pixels and is at least 1: gutter 0 gives ceil(1.76) =
        // 2, gutter 0.6 gives ceil(4.39) = 5.
        const float g = (float) std::max((int) std::ceil((gutter * 5.0f + 2.0f) * u), 1);
        for (size_t i = 0; i < style.tiles.size(); ++i)
        {
            const auto& a = style.tiles[i];
            EXPECT_LE(a.scale.x, m);
            EXPECT_GT(a.scale.x, 4.0f);
            for (size_t j = 0; j < i; ++j)
            {
                const auto& b = style.tiles[j];
                // scale.x is a diameter, so this is the clear space between the edges of two
                // circles. Half of g is required, 2.5 pixels when g is 5, and 1e-3 absorbs float
                // rounding.
                EXPECT_GE(pointDistance(a.center, b.center) - 0.5f * (a.scale.x + b.scale.x), 0.5f * g - 1e-3f)
                    << i << " " << j;
            }
        }
    }
}

TEST(OkkiaShapes, FreeSpotsLieFourPixelsInside)
{
    OkkiaShapes style;
    SxImageRgbaBytes image(100, 50);
    struct Case
    {
        SxStrokePoint p;
        bool free;
    };
    // The limits are inclusive: for 100 x 50, x runs from 4 to 96 and y from 4 to 46. Each failing
    // case breaks a single limit, so a wrong comparison shows up by itself.
    for (const auto& c : { Case { { 4, 4 }, true }, Case { { 3, 20 }, false }, Case { { 96, 46 }, true },
                           Case { { 97, 20 }, false }, Case { { 50, 47 }, false } })
        EXPECT_EQ(style.isFreeSpot(c.p, image), c.free) << c.p.x << "," << c.p.y;
    // Too small an image has no free spot: the search gives up after 10,000 candidates.
    SxImageRgbaBytes tiny(7, 7);
    int counter = 0;
    SxStrokePoint p;
    EXPECT_FALSE(style.findFreeSpot(counter, tiny, p));
    // A candidate takes two draws, one per coordinate, so 10,000 candidates move the caller's
    // counter on by 20,000 even though the search fails.
    EXPECT_EQ(counter, 20000);
}

TEST(OkkiaShapes, BrushPointsHitWithinTheRadiusPlusFive)
{
    ShapeTile tile(SxStrokePoint(200, 200), 0.0, SxStrokePoint(100, 100));
    tile.updateCorners();
    struct Case
    {
        SxStrokePoint p;
        bool hits;
    };
    // Radius 50: 54 from the centre hits, 56 does not; a bounds corner (70.7 away) does not.
    for (const auto& c : { Case { { 254, 200 }, true }, Case { { 200, 256 }, false }, Case { { 249, 249 }, false },
                           Case { { 200, 200 }, true } })
    {
        // A point marked 1 switches off the tile it hits, hence the negation. A tile that no point
        // hits stays on.
        EXPECT_EQ(OkkiaShapes::tileIsOnByRadius(tile, { { 1, c.p } }), !c.hits) << c.p.x << "," << c.p.y;
    }
    // Both points lie 10 pixels from the centre, so both hit and the later one decides: 1 then 0
    // leaves the tile on, 0 then 1 leaves it off.
    EXPECT_TRUE(OkkiaShapes::tileIsOnByRadius(tile, { { 1, { 210, 200 } }, { 0, { 190, 200 } } }));
    EXPECT_FALSE(OkkiaShapes::tileIsOnByRadius(tile, { { 0, { 210, 200 } }, { 1, { 190, 200 } } }));
}

TEST(OkkiaShapes, FullSizeDrawsThePreviewLayoutAndLaysOneOutWhenThereIsNone)
{
    std::unique_ptr<SxImageRgbaBytes> photo(styletest::loadTestPhoto("coffee.png"));
    ASSERT_NE(photo, nullptr);
    photo->resize(400, 400 * photo->height / photo->width, 4);
    Owner owner;
    owner.working = photo.get();
    OkkiaShapes style;
    style.ownerCallback = &owner;
    setLook(style, 99, 0.35f, 0.2f);
    std::unique_ptr<SxImageRgbaBytes> preview(styletest::renderAt(style, *photo, 400.0f / 1024.0f, false));
    // This is a copy, because the later renders work with style.tiles itself and the checks need
    // the layout as the preview left it.
    const std::vector<ShapeTile> laidOut = style.tiles;
    ASSERT_FALSE(laidOut.empty());
    styletest::keepForALook(*preview, "okkia-preview");

    // A full-size render of the same size draws exactly that layout (bilinear
    // sampling aside) and leaves it as it was.
    std::unique_ptr<SxImageRgbaBytes> full(styletest::renderAt(style, *photo, 400.0f / 1024.0f, true));
    ASSERT_EQ(style.tiles.size(), laidOut.size());
    for (size_t i = 0; i < laidOut.size(); ++i)
    {
        EXPECT_EQ(style.tiles[i].center, laidOut[i].center);
        EXPECT_EQ(style.tiles[i].scale, laidOut[i].scale);
    }
    EXPECT_LT(styletest::largestDifference(*preview, *full), 200);

    // Without a preview first, the full-size render lays the tiles out itself.
    style.releaseRenderCaches(nullptr, false);
    ASSERT_TRUE(style.tiles.empty());
    std::unique_ptr<SxImageRgbaBytes> fresh(styletest::renderAt(style, *photo, 400.0f / 1024.0f, true));
    EXPECT_EQ(style.tiles.size(), laidOut.size());
    // Identical bytes show that a layout made here from the seed equals the one borrowed from the
    // preview.
    EXPECT_TRUE(styletest::sameBytes(*fresh, *full));

    // Image Shift moves the photo inside the shapes, not the layout.
    style.imageShift = 0.9f;
    std::unique_ptr<SxImageRgbaBytes> shifted(styletest::renderAt(style, *photo, 400.0f / 1024.0f, false));
    ASSERT_EQ(style.tiles.size(), laidOut.size());
    for (size_t i = 0; i < laidOut.size(); ++i)
        EXPECT_EQ(style.tiles[i].center, laidOut[i].center);
    // Without this check the test would also pass if Image Shift had no effect at all.
    EXPECT_FALSE(styletest::sameBytes(*shifted, *preview));
}

TEST(OkkiaShapes, ALoadedShapeOutsideTheSetIsClamped)
{
    OkkiaShapes style;
    SxPropertySet set;
    // The last shape is number 5, so a stored 12 comes back as 5 instead of being kept or reset to
    // 0.
    set.setInt("tileStyle", 12);
    style.loadParameters(set, nullptr);
    EXPECT_EQ(style.tileStyle, 5);
    EXPECT_EQ(style.getStyleName(), "Okkia Shapes");
}
