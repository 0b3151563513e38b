/*
 * Checks how placements and segments are saved as a nested XML value under one key of a property
 * set, and how they are read back. A placement's save and load take the image size and a mode,
 * which decide whether coordinates are scaled to a 1000 x 1000 space, stored as they are, or
 * refitted to the current image. The tests look at the stored text first, then at round trips,
 * then at loading hand-made values into an image of another shape. They also cover keys that are
 * missing or hold no XML.
 */
#include "core/SxPlacement.h"
#include "core/SxPropertySet.h"
#include "core/SxSegment.h"

#include <gtest/gtest.h>

namespace
{
SxStrokePoint pt(float x, float y)
{
    return SxStrokePoint(x, y);
}

// The corners are refreshed after the fields are set because the round-trip test compares them
// with the loaded ones.
SxPlacement makePlacement(float cx, float cy, float w, float h, double angle, bool selected)
{
    SxPlacement p(pt(cx, cy), angle, pt(w, h));
    p.isSelected = selected;
    p.updateCorners();
    return p;
}

// A hand-made saved placement, optionally without its image size.
SxPropertySet savedValues(float cx, float cy, float w, float h, float origX, float origY)
{
    SxPropertySet child;
    // Passing 0 for origX leaves out both size keys, which selects the loading path for values
    // saved without an image size.
    if (origX != 0.0f)
    {
        child.setFloat("origImageSize.x", origX);
        child.setFloat("origImageSize.y", origY);
    }
    child.setFloat("transform.center.x", cx);
    child.setFloat("transform.center.y", cy);
    child.setFloat("transform.scale.x", w);
    child.setFloat("transform.scale.y", h);
    child.setFloat("transform.orientation", 0.5f);
    child.setInt("isSelected", 1);
    SxPropertySet parent;
    // The child is stored as XML text under "item", the same nesting that save produces.
    parent.setChildXml("item", child);
    return parent;
}
}

TEST(TransformSaving, ModeOneStoresThousandSpaceValuesInKeyOrder)
{
    const SxPlacement p = makePlacement(1000, 500, 400, 100, 0.25, true);
    SxPropertySet set;
    p.save(set, "placement", pt(2000, 1000), 1);
    // The declaration is followed by a space, not a line break, so the stored value stays on one
    // line at this point.
    EXPECT_TRUE(set.getValue("placement").startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?> "));

    SxPropertySet child = SxPropertySet::fromXmlValue(set, "placement");
    const juce::StringArray expectedKeys = { "origImageSize.x",    "origImageSize.y",   "transform.center.x",
                                             "transform.center.y", "transform.scale.x", "transform.scale.y",
                                             "transform.orientation", "isSelected" };
    // On a 2000 x 1000 image the x values are halved and the y values stay: 1000 / 2000 * 1000 is
    // 500 for the centre and 400 becomes 200 for the width. The image size and the angle are
    // stored unscaled.
    const juce::StringArray expectedValues = { "2000", "1000", "500", "500", "200", "100", "0.25", "1" };
    const auto& stored = child.getAllProperties();
    // A different count ends the test here, before the loop indexes the expected lists.
    ASSERT_EQ(stored.size(), expectedKeys.size());
    for (int i = 0; i < stored.size(); ++i)
    {
        // The order of the keys is part of the saved format, so they are compared by position and
        // not looked up by name.
        EXPECT_EQ(stored.getAllKeys()[i], expectedKeys[i]);
        EXPECT_EQ(stored.getAllValues()[i], expectedValues[i]) << expectedKeys[i];
    }

    // Other modes store absolute values.
    SxPropertySet absolute;
    makePlacement(1000, 500, 400, 100, 0.25, false).save(absolute, "p", pt(2000, 1000), 3);
    const SxPropertySet absoluteChild = SxPropertySet::fromXmlValue(absolute, "p");
    EXPECT_EQ(absoluteChild.getValue("transform.center.x"), "1000");
    EXPECT_EQ(absoluteChild.getValue("transform.scale.x"), "400");
    EXPECT_EQ(absoluteChild.getValue("isSelected"), "0");
}

TEST(TransformSaving, PlacementRoundTripsInEveryMode)
{
    const SxPlacement original = makePlacement(1234.5f, 321.25f, 250.75f, 90.5f, -0.75, true);
    // Saving and loading use the same image size and mode, so each mode has to cancel itself out,
    // including 9, which has no special meaning in these tests.
    for (int mode : { 0, 1, 2, 3, 4, 9 })
    {
        SxPropertySet set;
        original.save(set, "p", pt(2000, 1000), mode);
        SxPlacement loaded;
        loaded.load(set, "p", pt(2000, 1000), mode);
        // Values pass through decimal text with a limited number of digits, so exact equality
        // cannot be asked for.
        EXPECT_NEAR(loaded.center.x, original.center.x, 0.01f) << "mode " << mode;
        EXPECT_NEAR(loaded.center.y, original.center.y, 0.01f) << "mode " << mode;
        EXPECT_NEAR(loaded.scale.x, original.scale.x, 0.01f) << "mode " << mode;
        EXPECT_NEAR(loaded.scale.y, original.scale.y, 0.01f) << "mode " << mode;
        EXPECT_NEAR(loaded.orientation, original.orientation, 1e-6) << "mode " << mode;
        EXPECT_TRUE(loaded.isSelected);
        // Pressure is not among the saved keys, so a loaded centre has the full value of 1.
        EXPECT_EQ(loaded.center.pressure, 1.0f);
        for (int i = 0; i < 4; ++i)
        {
            // Twice the tolerance of the fields, because a corner adds the rounding of the centre
            // to that of the size.
            EXPECT_NEAR(loaded.corners[i].x, original.corners[i].x, 0.02f);
            EXPECT_NEAR(loaded.corners[i].y, original.corners[i].y, 0.02f);
        }
    }

    // Saved in the 1000 x 1000 space, read back on an image of another shape.
    SxPropertySet set;
    makePlacement(1000, 500, 400, 100, 0, false).save(set, "p", pt(2000, 1000), 1);
    SxPlacement half;
    // The stored centre is (500, 500) and the size 200 x 100. Width 1000 leaves x as it is, while
    // height 800 scales y by 0.8, giving 400 and 80.
    half.load(set, "p", pt(1000, 800), 1);
    EXPECT_FLOAT_EQ(half.center.x, 500.0f);
    EXPECT_FLOAT_EQ(half.center.y, 400.0f);
    EXPECT_FLOAT_EQ(half.scale.x, 200.0f);
    EXPECT_FLOAT_EQ(half.scale.y, 80.0f);
}

TEST(TransformSaving, LoadMapsValuesIntoTheCurrentImage)
{
    struct Case
    {
        int mode;
        float origX, origY; // 0: no saved image size
        // The centre and size expected after loading, in pixels of the current image.
        float cx, cy, w, h;
    };
    // Stored centre (400, 300), size (100, 50); loaded into a 2000 x 1000 image.
    const Case cases[] = {
        { 3, 1000, 1000, 900, 300, 100, 50 },   // scale 1, x shifted by 500
        { 4, 1000, 1000, 900, 300, 100, 50 },
        { 2, 1000, 1000, 900, 300, 100, 50 },
        { 0, 1000, 1000, 900, 300, 100, 50 },   // any mode but 1 with a saved size
        { 1, 1000, 1000, 800, 300, 200, 50 },   // 1000 x 1000 space, each axis
        { 1, 0, 0, 800, 300, 200, 50 },
        { 2, 0, 0, 800, 600, 200, 100 },        // larger factor
        { 3, 0, 0, 400, 300, 100, 50 },         // smaller factor
        { 4, 0, 0, 900, 300, 100, 50 },         // smaller factor, centred
        { 0, 0, 0, 400, 300, 100, 50 },         // as stored
        { 7, 0, 0, 400, 300, 100, 50 },
    };
    // With a saved 1000 x 1000 size the fitting factor is min(2000 / 1000, 1000 / 1000) = 1, and
    // the spare width of 1000 is split, so x is 400 + 500 = 900. Without one, mode 2 takes the
    // larger factor 2 and gives (800, 600), while mode 4 takes the factor 1 and adds the same 500.
    // Mode 1 scales each axis by itself: 400 becomes 800 and 300 stays.
    for (const auto& c : cases)
    {
        const SxPropertySet set = savedValues(400, 300, 100, 50, c.origX, c.origY);
        SxPlacement p;
        p.load(set, "item", pt(2000, 1000), c.mode);
        EXPECT_FLOAT_EQ(p.center.x, c.cx) << "mode " << c.mode << " orig " << c.origX;
        EXPECT_FLOAT_EQ(p.center.y, c.cy) << "mode " << c.mode << " orig " << c.origX;
        EXPECT_FLOAT_EQ(p.scale.x, c.w) << "mode " << c.mode << " orig " << c.origX;
        EXPECT_FLOAT_EQ(p.scale.y, c.h) << "mode " << c.mode << " orig " << c.origX;
        EXPECT_DOUBLE_EQ(p.orientation, 0.5);
        EXPECT_TRUE(p.isSelected);
        // Corners are current.
        SxTransform check(p.center, p.orientation, p.scale);
        check.updateCorners();
        // Exact equality is fair here, since both sides run the same calculation on the same
        // fields.
        EXPECT_EQ(p.corners[1], check.corners[1]);
    }
}

TEST(TransformSaving, PlacementLoadWithoutValuesResets)
{
    // Every field starts away from its reset value, so a load that simply returned early would be
    // caught.
    SxPlacement p = makePlacement(50, 60, 70, 80, 0.3, true);
    SxPropertySet set;
    set.setString("other", "not xml");
    for (const char* key : { "missing", "other" })
    {
        p.load(set, key, pt(2000, 1000), 1);
        EXPECT_EQ(p.center, SxStrokePoint(0, 0));
        EXPECT_EQ(p.scale, SxStrokePoint(0, 0));
        EXPECT_EQ(p.orientation, 0.0);
        EXPECT_FALSE(p.isSelected);
        // The reset must also reach the cached mapping that hitWeight uses: a box without a size
        // is not hit even at its own centre.
        for (float x : { -1.0f, 0.0f, 1.0f })
            EXPECT_EQ(p.hitWeight(true, x, 0.0f), 0.0f);
    }
}

TEST(TransformSaving, SegmentRoundTripAndMissingKeys)
{
    SxSegment segment(pt(1.5f, -2.25f), pt(1000.125f, 3e-5f));
    SxPropertySet set;
    segment.save(set, "seg");
    SxPropertySet child = SxPropertySet::fromXmlValue(set, "seg");
    EXPECT_EQ(child.getAllProperties().getAllKeys(), juce::StringArray({ "mPt1.x", "mPt1.y", "mPt2.x", "mPt2.y" }));
    // Floats are written with six significant digits, so 1000.125 loses its last digit. Small
    // values such as 3e-5 keep theirs through the exponent form.
    EXPECT_EQ(child.getValue("mPt2.x"), "1000.12");

    SxSegment loaded;
    loaded.load(set, "seg");
    EXPECT_EQ(loaded.mPt1, pt(1.5f, -2.25f));
    EXPECT_FLOAT_EQ(loaded.mPt2.x, 1000.12f);
    EXPECT_FLOAT_EQ(loaded.mPt2.y, 3e-5f);

    // No XML under the key: unchanged. XML without the values: zeros.
    set.setString("text", "1, 2, 3, 4");
    // Unlike a placement, a segment keeps its current points when the key is missing or its text
    // is not XML.
    loaded.load(set, "missing");
    loaded.load(set, "text");
    EXPECT_EQ(loaded.mPt1, pt(1.5f, -2.25f));
    SxPropertySet empty;
    // An empty property set still makes a valid XML value, so this load goes through and each
    // absent coordinate reads as 0.
    set.setChildXml("empty", empty);
    loaded.load(set, "empty");
    EXPECT_EQ(loaded.mPt1, pt(0, 0));
    EXPECT_EQ(loaded.mPt2, pt(0, 0));
}
