// The cubist plane style: the tile layout and its counter, the brush rule,
// the compositing step, the plane, stored keys and renders over a photograph.

#include "StyleTestSupport.h"

#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "core/SxQuadTransform.h"
#include "effects/cubist/Blokkia_Plane.h"
#include "effects/cubist/CubistPixels.h"
#include "effects/cubist/OkkiaShapes.h"
#include "imaging/RandomNumbers.h"
#include "layers/LayerCallback.h"
#include "tools/SxPointListLineTool.h"
#include "ui/PackedColour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Opens the protected brush rule to the tests.
struct PlaneProbe : Blokkia_Plane
{
    using Blokkia_Plane::tileIsOn;
    using Blokkia_Plane::keyshapeMasks;
};

// An owner whose working image has the given size.
struct Owner : LayerCallback
{
    // The image lives inside the owner, so the address getWorkingImage hands out is good only
    // while the owner exists. Tests declare the owner before the styles that point at it, and it
    // is then destroyed after them.
    SxImageRgbaBytes working;
    Owner(int w, int h) : working(w, h) {}
    SxImageRgbaBytes* getWorkingImage() override { return &working; }
};

// Pins the values the tests depend on, because a newly built style holds random ones, of which the
// first test can check only the range. Two styles given the same seed and tileStyle here start
// with the same look. OkkiaShapes objects are passed in as well.
void setLook(Blokkia_Plane& style, int seed, int tileStyle)
{
    style.seed = seed;
    style.tileStyle = tileStyle;
    style.tileSize = 0.4f;
    style.gutterSize = 0.3f;
    style.imageShift = 0.3f;
    style.imageVariation = 0.4f;
    style.gradientStrength = 0.5f;
    style.sepiaStrength = 0.4f;
    style.dropShadowHeight = 0.5f;
    style.dropShadowStrength = 0.5f;
    style.paperStyle = 0;
    style.backgroundFileName = "1_Cream";
    style.paperTintStrength = 0.0f;
    style.colorStyle = 1;
    style.sepiaColor = packedFromChannels(174, 155, 25, 255);
    style.paperTintColor = packedFromChannels(128, 128, 50, 255);
}

// Loads the photograph and brings it to the given width, keeping its proportions. The
// multiplication comes before the integer division, so only the final height is cut: a 600 by 400
// picture at width 640 becomes 426 high, from 426.67. The result is null when the picture cannot
// be loaded, which callers check first.
std::unique_ptr<SxImageRgbaBytes> photoOfWidth(int width)
{
    std::unique_ptr<SxImageRgbaBytes> photo(styletest::loadTestPhoto("coffee.png"));
    if (photo != nullptr)
        photo->resize(width, width * photo->height / photo->width, 4);
    return photo;
}
}

// Some fields are drawn at random on construction, so the seed, tile style and tile size are held
// to half-open ranges, while colours and strengths that are not drawn are compared exactly.
TEST(BlokkiaPlane, ParametersAndNames)
{
    Blokkia_Plane style;
    EXPECT_EQ(style.getStyleName(), "Blokkia Plane");
    EXPECT_TRUE(style.usesScrollingTabPages());
    EXPECT_EQ(style.getMainTabCount(), 0);
    EXPECT_GE(style.seed, 0);
    EXPECT_LT(style.seed, 2000);
    EXPECT_TRUE(style.tileStyle == 0 || style.tileStyle == 1);
    EXPECT_GE(style.tileSize, 0.25f);
    EXPECT_LT(style.tileSize, 0.75f);
    EXPECT_EQ(packedAlpha(style.sepiaColor), 255);
    // Colours that randomising leaves alone keep their reset values.
    EXPECT_EQ(style.color2, packedFromChannels(255, 0, 248, 255));
    EXPECT_EQ(style.dropShadowStrength, 0.5f);
    EXPECT_TRUE(resourceEntryNames(Blokkia_Plane::backgroundsGroup, false).contains(style.backgroundFileName));
}

// A stored number that is not finite loads as the default, one outside the
// slider's range as the nearer end, so the layout never sees NaN sizes.
TEST(BlokkiaPlane, LoadedNumbersAreFiniteAndInRange)
{
    // NaN compares false with every number, so an ordinary min and max clamp can let it through;
    // it needs a check of its own. Infinity, too, must become the default of 0.5 and not an end of
    // the range.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* key;
        float stored;
        // A pointer to member lets each row of the table name the field it reads back, so one loop
        // serves four different fields.
        float Blokkia_Plane::*field;
        float expected;
    } const cases[] = {
        { "tileSize", nan, &Blokkia_Plane::tileSize, 0.2f },
        { "tileSize", 7.0f, &Blokkia_Plane::tileSize, 1.0f },
        { "gutterSize", -2.0f, &Blokkia_Plane::gutterSize, 0.0f },
        { "dropShadowHeight", inf, &Blokkia_Plane::dropShadowHeight, 0.5f },
        { "imageShift", 0.37f, &Blokkia_Plane::imageShift, 0.37f },
    };
    for (const auto& c : cases)
    {
        Blokkia_Plane style;
        SxPropertySet set;
        // The set is filled with a full save first and then one key is overwritten, so whatever
        // goes wrong after loading comes from that one value.
        style.saveParameters(set, nullptr);
        set.setFloat(c.key, c.stored);
        style.loadParameters(set, nullptr);
        EXPECT_EQ(style.*(c.field), c.expected) << c.key << " stored as " << c.stored;
        SxImageRgbaBytes image(400, 300);
        // The layout runs on the values just loaded, since a bad size would show up here as an
        // infinite or NaN scale or centre.
        style.generateTiles(image);
        for (const auto& tile : style.tiles)
            ASSERT_TRUE(std::isfinite(tile.scale.x) && std::isfinite(tile.center.x)) << c.key;
    }
}

TEST(BlokkiaPlane, ResourcesNameTheirEntriesInOrder)
{
    // The first entry matters beyond its name: the stored paper name "a-none" is expected to load
    // as "0_White", so a new entry sorting before it would change what such settings show.
    const juce::StringArray papers = resourceEntryNames("Blokkia_Backgrounds", false);
    ASSERT_GE(papers.size(), 3);
    EXPECT_EQ(papers[0], "0_White");
    EXPECT_TRUE(papers.contains("2_Gray"));
    EXPECT_EQ(resourceEntryNames("Blokkia_Thumbnail_Backgrounds", false), papers);
    for (const char* name : { "Keyshape_Mask5", "Keyshape_Shade5", "Keyshape-top_Mask5" })
    {
        // The mask is reference counted, so the deleter gives back its reference with release()
        // instead of deleting the object.
        std::unique_ptr<SxImageAlphaByte, void (*)(SxImageAlphaByte*)> mask(
            loadResourceAlphaImage("Blokkia_Shapes", name), [](SxImageAlphaByte* m) { if (m) m->release(); });
        ASSERT_NE(mask, nullptr) << name;
        // Non-empty, clear at the corner, soft-edged (values between 0 and 255 exist).
        int partial = 0, full = 0;
        // The two counts overlap on purpose. A byte of 200 adds to both, 100 only to partial and
        // 255 only to full, so a hard-edged mask would reach the full count but leave partial at
        // 0.
        for (size_t i = 0; i < mask->byteCount(); ++i)
        {
            partial += mask->data[i] > 0 && mask->data[i] < 255;
            full += mask->data[i] > 128;
        }
        EXPECT_GT(full, 1000) << name;
        EXPECT_GT(partial, 100) << name;
        EXPECT_EQ(mask->getPixel(0, 0), 0) << name;
    }
}

TEST(BlokkiaPlane, OverFollowsTheStraightAlphaFormula)
{
    struct Case
    {
        // Bytes run alpha first, then three colours. In the second case d = div255(100 x 191) =
        // 75, so A = 64 + 75 = 139; the last colour is 255 x 75 / 139 = 137.6, cut to 137. The
        // weight is rounded but the colour is truncated, and the row fails if either is changed.
        uint8_t s[4], d[4], expected[4];
    };
    // Worked by hand: d = div255(D.A (255 - S.A)), A = S.A + d,
    // c = trunc((S.c S.A + D.c d) / A).
    const Case cases[] = {
        { { 128, 200, 100, 50 }, { 255, 10, 20, 30 }, { 255, 105, 60, 40 } },
        { { 64, 255, 0, 0 }, { 100, 0, 0, 255 }, { 139, 117, 0, 137 } },
        { { 0, 1, 2, 3 }, { 10, 20, 30, 40 }, { 10, 20, 30, 40 } },
        { { 255, 1, 2, 3 }, { 10, 20, 30, 40 }, { 255, 1, 2, 3 } },
    };
    for (const auto& c : cases)
    {
        // cubistOver writes its result into the first argument, so the constant table row is
        // copied before the call.
        uint8_t d[4] = { c.d[0], c.d[1], c.d[2], c.d[3] };
        cubistOver(d, c.s);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ((int) d[i], (int) c.expected[i]) << "channel " << i;
    }
    EXPECT_EQ(div255(255 * 255), 255);
    // 127 / 255 is just under a half and 128 / 255 just over, so this pair pins rounding to
    // nearest, where plain integer division would give 0 for both.
    EXPECT_EQ(div255(127), 0);
    EXPECT_EQ(div255(128), 1);
}

// The plane is a trapezoid whose top edge runs from 0.2 w to 0.8 w and whose bottom edge is the
// full width. Row v starts at 0.2 w (1 - v) and is w (0.6 + 0.4 v) wide, and the expected u is the
// distance from that start divided by that width.
TEST(BlokkiaPlane, PlaneQuadMatchesTheClosedForm)
{
    const int w = 1000, h = 600;
    const SxStrokePoint corners[4] = { { 0.2f * w, 0.0f }, { 0.0f, (float) h }, { 0.8f * w, 0.0f }, { (float) w, (float) h } };
    SxQuadTransform quad(corners);
    quad.update();
    // At (500, 300) the row is half way down, starts at 100 and is 800 wide, so u = 400 / 800 =
    // 0.5. The point (150, 40) lies left of the slanted edge and must give a negative u, about
    // -0.06, without being clamped.
    for (const auto& p : { SxStrokePoint(500, 300), SxStrokePoint(150, 40), SxStrokePoint(990, 599), SxStrokePoint(30, 500) })
    {
        float u = p.x, v = p.y;
        // The call replaces its arguments in place: u and v go in as image pixels and come out as
        // plane coordinates.
        quad.imageToLocal(u, v);
        const double ev = p.y / h;
        const double eu = ((p.x - 0.2 * w) / (0.6 * w) + ev / 3.0) / (1.0 + 2.0 * ev / 3.0);
        EXPECT_NEAR(v, ev, 1e-4);
        EXPECT_NEAR(u, eu, 1e-4);
    }
}

TEST(BlokkiaPlane, LayoutKeepsClearOfTheMarginAndAdvancesTheCounter)
{
    struct Case
    {
        int tileStyle;
        int width, height;
    };
    // The sizes cover a landscape, a portrait and an image with four times the reference side,
    // because the margin follows the longer side and not the width.
    for (const Case c : { Case { 0, 1024, 768 }, Case { 1, 1024, 768 }, Case { 0, 600, 900 }, Case { 1, 4096, 3072 } })
    {
        Blokkia_Plane style;
        setLook(style, 321, c.tileStyle);
        SxImageRgbaBytes image(c.width, c.height);
        style.generateTiles(image);
        ASSERT_FALSE(style.tiles.empty());
        const float u = (float) std::max(c.width, c.height) / 1024.0f;
        // At a longer side of 1024, u is 1 and the margin 27.625 is cut to 27; at 4096, u is 4 and
        // 110.5 becomes 110. The cut comes after scaling, so the larger margin is not exactly four
        // times the smaller.
        const int g = (int) ((20.0f * u + 25.0f * 0.5f * u) * 0.85f);
        for (size_t i = 0; i < style.tiles.size(); ++i)
        {
            const ShapeTile& t = style.tiles[i];
            const auto b = transformBounds(t);
            EXPECT_GT(b[0], (float) g);
            EXPECT_GT(b[1], (float) g);
            EXPECT_LT(b[2], (float) (c.width - g));
            EXPECT_LT(b[3], (float) (c.height - g));
            // Every kept tile lies wholly inside, so it drew five values.
            const int counter = t.seed - style.seed;
            // A tile's seed less the style's seed is the counter its draws began at, so every
            // random value of the tile can be recomputed here without running the layout. The
            // comparisons are exact, and changing the order of the draws breaks them.
            EXPECT_EQ(t.contrastVariation, positionRandomFloat(counter, style.seed));
            EXPECT_EQ(t.curlDistance, positionRandomFloat(counter + 1, style.seed) * 0.55f + 0.1f);
            // The third draw is centred before scaling: 0.5 gives no shift, and 0.75 gives (15 -
            // 10) x 0.3 = 1.5.
            EXPECT_EQ(t.imageShiftX, (positionRandomFloat(counter + 2, style.seed) * 20.0f - 10.0f) * 0.3f);
            // This is the fifth draw, counter + 4. The fourth one is not compared here, but it
            // still takes its place in the count.
            EXPECT_EQ(t.angleShift, (positionRandomFloat(counter + 4, style.seed) * 0.25f - 0.125f) * 0.3f);
            // Neighbours in a row: five draws plus the step after each tile.
            if (i > 0 && t.center.y == style.tiles[i - 1].center.y)
                EXPECT_EQ(t.seed - style.tiles[i - 1].seed, 6);
        }
    }
}

TEST(BlokkiaPlane, GrowingRowsHaveTheHandComputedSizes)
{
    Blokkia_Plane style;
    setLook(style, 5, 1);
    style.tileSize = 0.5f;
    style.gutterSize = 0.5f;
    SxImageRgbaBytes image(1024, 700);
    style.generateTiles(image);
    ASSERT_FALSE(style.tiles.empty());
    // u = 1: gut = ceil(4.5) = 5, s1 = ceil(62.5) = 63, half = 31.5; row k has
    // height 31.5 (0.55 + 0.05 k) and tiles of (58, height - 5), 63 apart.
    for (const auto& t : style.tiles)
    {
        EXPECT_EQ(t.scale.x, 58.0f);
        bool rowFound = false;
        // Row 0 is 17.325 - 5 = 12.325 high, and each later row adds 1.575. That step is far wider
        // than the tolerance of 0.001, so a height can match one row only.
        for (int k = 0; k < 40 && !rowFound; ++k)
            rowFound = std::fabs(t.scale.y - (float) (31.5 * (0.55 + 0.05 * k) - 5.0)) < 1e-3f;
        EXPECT_TRUE(rowFound) << t.scale.y;
        EXPECT_EQ((int) t.center.x % 63, 0);
    }
    // A 4096-pixel image uses tiles four times as large.
    SxImageRgbaBytes big(4096, 2800);
    // The second call must replace the list: if it appended, tiles[0] would still be a 58-pixel
    // tile of the small image.
    style.generateTiles(big);
    ASSERT_FALSE(style.tiles.empty());
    // The expected width is 232, whether the sizes are rounded after scaling (250 - 18) or before
    // it (252 - 20).
    EXPECT_EQ(style.tiles[0].scale.x, 4.0f * 58.0f);
}

TEST(BlokkiaPlane, SizesUnderAPixelAndUnknownStylesGiveNoTiles)
{
    Blokkia_Plane style;
    // Tile style 2 is neither of the two known layouts; it must give an empty list and not fall
    // back to one of them.
    setLook(style, 9, 2);
    SxImageRgbaBytes image(800, 600);
    style.generateTiles(image);
    EXPECT_TRUE(style.tiles.empty());
    // Smallest shapes, widest spacing: the first rows would have negative height.
    setLook(style, 9, 0);
    style.tileSize = 0.0f;
    style.gutterSize = 1.0f;
    style.generateTiles(image);
    // The loop accepts an empty list as well. What it forbids is a tile narrower or lower than one
    // pixel, which includes the negative heights.
    for (const auto& t : style.tiles)
    {
        EXPECT_GE(t.scale.x, 1.0f);
        EXPECT_GE(t.scale.y, 1.0f);
    }
}

TEST(BlokkiaPlane, TheLastBrushPointOnATileDecides)
{
    PlaneProbe style;
    setLook(style, 11, 0);
    SxImageRgbaBytes image(1024, 768);
    style.generateTiles(image);
    ASSERT_FALSE(style.tiles.empty());
    const ShapeTile& tile = style.tiles[style.tiles.size() / 2];
    const SxStrokePoint inside = tile.center;
    // The image is 1024 wide, so a point 2000 pixels to the right of the centre cannot fall on the
    // tile.
    const SxStrokePoint outside(tile.center.x + 2000.0f, tile.center.y);
    struct Case
    {
        // The two lists go in step: erase[i] is the kind of the point at[i], with 1 removing the
        // tile and 0 adding it back. In the fifth row the adding point misses the tile, so the
        // earlier removal stands although it is not the last point.
        std::vector<int> erase;
        std::vector<SxStrokePoint> at;
        bool on;
    };
    const Case cases[] = {
        { { 1, 0 }, { inside, inside }, true },
        { { 0, 1 }, { inside, inside }, false },
        { { 1 }, { inside }, false },
        { { 1 }, { outside }, true },
        { { 1, 0 }, { inside, outside }, false },
        { {}, {}, true },
    };
    for (const auto& c : cases)
    {
        std::vector<UserClick> clicks;
        for (size_t i = 0; i < c.erase.size(); ++i)
            clicks.push_back({ (uint8_t) c.erase[i], c.at[i] });
        // The positions are passed beside the clicks as a list of their own, and entry i of both
        // must describe the same point.
        EXPECT_EQ(PlaneProbe::tileIsOn(tile, clicks, c.at, PlaneProbe::keyshapeMasks().coverage, false), c.on);
    }
}

TEST(BlokkiaPlane, ToolsStoreTheEraseOfTheirTooltip)
{
    // JUCE components need the message manager, which this object keeps alive for the whole test.
    juce::ScopedJuceInitialiser_GUI gui;
    Blokkia_Plane style;
    std::unique_ptr<juce::Component> strip(style.buildToolPanel());
    ASSERT_NE(style.lineOnTool.get(), nullptr);
    EXPECT_EQ(strip->getWidth(), 100);
    EXPECT_EQ(strip->getHeight(), 28);
    EXPECT_EQ(style.lineOnTool->getTooltip(), "Add back the effect that was removed.");
    // The tool ids are the same numbers that userClicks keeps in erase: 0 adds the effect back and
    // 1 removes it.
    EXPECT_EQ((int) style.lineOnTool->toolId, 0);
    EXPECT_EQ(style.lineOffTool->getTooltip(), "Remove the effect on specific parts of the image.");
    EXPECT_EQ((int) style.lineOffTool->toolId, 1);
    style.addPointListPoints({ { 5, 6 }, { 7, 8 } }, 1);
    style.addPointListPoint({ 9, 10 }, 0);
    ASSERT_EQ(style.userClicks.size(), 3u);
    EXPECT_EQ(style.userClicks[0].erase, 1);
    EXPECT_EQ(style.userClicks[2].erase, 0);
    EXPECT_EQ(style.userClicks[1].position, SxStrokePoint(7, 8));
    style.releaseControls();
    EXPECT_EQ(style.lineOnTool.get(), nullptr);
}

TEST(BlokkiaPlane, KeysRoundTripWithClicksInAThousandFrame)
{
    // The sides differ widely, so a swapped or shared scale shows: x = 500 of 2000 is stored as
    // 250, and y = 250 of 500 as 500.
    Owner owner(2000, 500);
    Blokkia_Plane style;
    style.ownerCallback = &owner;
    setLook(style, 1234, 1);
    style.aspectStyle = 3;
    style.colorStyle = 0;
    // An alpha other than 255 proves that the fourth channel is stored and not assumed opaque.
    style.sepiaColor = packedFromChannels(10, 20, 30, 40);
    style.color4 = packedFromChannels(1, 2, 3, 4);
    style.backgroundFileName = "2_Gray";
    style.userClicks.push_back({ 1, { 500.0f, 100.0f } });
    style.userClicks.push_back({ 0, { 1500.0f, 250.0f } });
    SxPropertySet set;
    style.saveParameters(set, nullptr);
    EXPECT_EQ(set.getIntValue("userClickCount"), 2);
    EXPECT_FLOAT_EQ(set.getFloatValue("userClickX0"), 250.0f);
    EXPECT_FLOAT_EQ(set.getFloatValue("userClickY1"), 500.0f);
    EXPECT_EQ(set.getIntValue("sepiaColor.red"), 10);
    EXPECT_EQ(set.getIntValue("sepiaColor.alpha"), 40);
    EXPECT_TRUE(set.containsKey("tileCount"));
    EXPECT_FALSE(set.containsKey("customImagePath"));

    // Loaded against another working size, the clicks follow it.
    Owner other(1000, 1000);
    Blokkia_Plane loaded;
    loaded.ownerCallback = &other;
    loaded.loadParameters(set, nullptr);
    EXPECT_EQ(loaded.seed, 1234);
    EXPECT_EQ(loaded.tileStyle, 1);
    EXPECT_EQ(loaded.aspectStyle, 3);
    EXPECT_EQ(loaded.colorStyle, 0);
    EXPECT_EQ(loaded.sepiaColor, style.sepiaColor);
    EXPECT_EQ(loaded.color4, style.color4);
    EXPECT_EQ(loaded.backgroundFileName, "2_Gray");
    EXPECT_FLOAT_EQ(loaded.tileSize, style.tileSize);
    EXPECT_FLOAT_EQ(loaded.gradientStrength, style.gradientStrength);
    ASSERT_EQ(loaded.userClicks.size(), 2u);
    EXPECT_EQ(loaded.userClicks[0].erase, 1);
    // The second click was at x = 1500 of 2000, stored as 750 in the frame of a thousand, and this
    // working image is 1000 wide, so it comes back as 750.
    EXPECT_FLOAT_EQ(loaded.userClicks[1].position.x, 750.0f);
    EXPECT_FLOAT_EQ(loaded.userClicks[1].position.y, 500.0f);

    // A count beyond the stored clicks reads only what is there; no owner image, no clicks.
    set.setInt("userClickCount", 40);
    // This is the second load into the same style. Two clicks afterwards, not four, means that
    // loading replaces the list.
    loaded.loadParameters(set, nullptr);
    EXPECT_EQ(loaded.userClicks.size(), 2u);
    Blokkia_Plane orphan;
    SxPropertySet bare;
    orphan.saveParameters(bare, nullptr);
    EXPECT_FALSE(bare.containsKey("userClickCount"));
    // Stored clicks can be turned into pixels only with a working image to measure by, so a style
    // without an owner drops them instead of keeping unscaled positions.
    orphan.loadParameters(set, nullptr);
    EXPECT_TRUE(orphan.userClicks.empty());

    // Stored names lose their ending; "a-none" is the first paper.
    SxPropertySet named;
    named.setString("backgroundFileName", "3_Kraft.JPG");
    loaded.loadParameters(named, nullptr);
    EXPECT_EQ(loaded.backgroundFileName, "3_Kraft");
    named.setString("backgroundFileName", "a-none");
    loaded.loadParameters(named, nullptr);
    EXPECT_EQ(loaded.backgroundFileName, "0_White");
}

TEST(BlokkiaPlane, SwitchingStylesKeepsTheBrushingANewPhotoClearsIt)
{
    Blokkia_Plane style;
    style.userClicks.push_back({ 1, { 3.0f, 4.0f } });
    style.sourceImageChanged();
    EXPECT_EQ(style.userClicks.size(), 1u);
    // Positions are pixels of the photograph, so they mean nothing on another one; this is the
    // call that forgets them, whereas sourceImageChanged leaves them alone.
    style.releaseRenderCaches(nullptr, false);
    EXPECT_TRUE(style.userClicks.empty());
    // Randomising keeps the brushing too.
    style.userClicks.push_back({ 1, { 3.0f, 4.0f } });
    style.randomizeParameters();
    EXPECT_EQ(style.userClicks.size(), 1u);
}

TEST(BlokkiaPlane, RendersRepeatPerSeedAndLeaveThePaperOutsideThePlane)
{
    auto photo = photoOfWidth(640);
    ASSERT_NE(photo, nullptr);
    // Every call builds its own style, so equal bytes come from the seed and not from something an
    // earlier render kept.
    auto renderWith = [&](int seed, int tileStyle, bool full = false) {
        Blokkia_Plane style;
        setLook(style, seed, tileStyle);
        return std::unique_ptr<SxImageRgbaBytes>(styletest::renderAt(style, *photo, 640.0f / 1024.0f, full));
    };
    auto a = renderWith(77, 0), b = renderWith(77, 0), c = renderWith(1500, 0);
    // Tile style 5 is unknown and gives no tiles, which makes this render the bare paper the
    // others are compared with.
    auto paper = renderWith(77, 5);
    ASSERT_TRUE(a && b && c && paper);
    EXPECT_TRUE(styletest::sameBytes(*a, *b));
    EXPECT_FALSE(styletest::sameBytes(*a, *c));
    styletest::keepForALook(*a, "blokkia-plane-preview");

    // An unknown style draws paper only: opaque, and no photo colours.
    const int w = a->width, h = a->height;
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 7)
            ASSERT_EQ(paper->getPixel(x, y) & 0xFF, 0xFFu);

    // Outside the trapezoid (above the slanted edges) every pixel is the paper.
    int outside = 0, differentInside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float v = (float) y / (float) h;
            // At width 640 the plane starts at column 128 in the top row, at 64 half way down and
            // at 0 at the bottom, with the right side mirrored. The check below leaves one pixel
            // beside each edge out, where rounding may go either way.
            const float left = 0.2f * w * (1.0f - v), right = w - left;
            if ((float) x < left - 1.0f || (float) x > right + 1.0f)
            {
                ++outside;
                ASSERT_EQ(a->getPixel(x, y), paper->getPixel(x, y)) << x << "," << y;
            }
            else if (a->getPixel(x, y) != paper->getPixel(x, y))
                ++differentInside;
        }
    // The two triangles beside the plane cover a fifth of the image, so a tenth is a cautious
    // minimum; it proves that the comparison above ran on real pixels.
    EXPECT_GT(outside, w * h / 10);
    EXPECT_GT(differentInside, w * h / 4);

    // The full-size render draws the same layout, sampled bilinearly.
    auto full = renderWith(77, 0, true);
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(styletest::sameBytes(*a, *full));
    EXPECT_LT(styletest::largestDifference(*a, *full), 256);
    styletest::keepForALook(*full, "blokkia-plane-full");
}

// The plane and the packed shapes draw all their tiles in each band of rows:
// every pixel still takes its tiles in their order, so row-sized bands give
// the bytes of one thread, preview and full size.
TEST(BlokkiaPlane, PlaneAndShapesDrawTheSameBytesOnEveryThreadCount)
{
    auto photo = photoOfWidth(480);
    ASSERT_NE(photo, nullptr);
    Owner owner(photo->width, photo->height);
    const auto renders = [&](bool full) {
        // Both styles are built anew for every call, so no cache filled under one thread count can
        // serve another.
        Blokkia_Plane plane;
        setLook(plane, 77, 0);
        OkkiaShapes shapes;
        shapes.ownerCallback = &owner;
        setLook(shapes, 99, 0);
        shapes.tileSize = 0.35f;
        shapes.gutterSize = 0.2f;
        const float scale = 480.0f / 1024.0f;
        return std::make_pair(std::unique_ptr<SxImageRgbaBytes>(styletest::renderAt(plane, *photo, scale, full)),
                              std::unique_ptr<SxImageRgbaBytes>(styletest::renderAt(shapes, *photo, scale, full)));
    };
    styletest::expectPairSameOnEveryThreadCount(renders);
}

TEST(BlokkiaPlane, NoPaperAtAllLeavesTransparencyOutsideThePlane)
{
    auto photo = photoOfWidth(320);
    ASSERT_NE(photo, nullptr);
    Blokkia_Plane style;
    setLook(style, 3, 1);
    {
        // The empty archive lives only for this block, which therefore contains the render as well
        // as its checks.
        styletest::EmptyResourceArchive empty;
        style.backgroundFileName = "nothing";
        std::unique_ptr<SxImageRgbaBytes> out(styletest::renderAt(style, *photo, 320.0f / 1024.0f, false));
        ASSERT_NE(out, nullptr);
        // At width 320 the plane's top edge begins near column 64, so both sampled corners lie
        // outside it. The value 0 means that the colour bytes are clear too, not just the alpha.
        EXPECT_EQ(out->getPixel(2, 2), 0u);
        EXPECT_EQ(out->getPixel(out->width - 3, 1), 0u);
    }
}
