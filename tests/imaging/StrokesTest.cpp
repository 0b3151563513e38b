#include "core/SxPropertySet.h"
#include "imaging/SelectMaskData.h"
#include "imaging/SxBezierCurve.h"
#include "imaging/SxStroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
std::vector<uint8_t> storedBytes(const juce::PropertySet& set, const juce::String& key)
{
    juce::MemoryBlock block;
    EXPECT_TRUE(block.fromBase64Encoding(set.getValue(key)));
    const auto* p = static_cast<const uint8_t*>(block.getData());
    return std::vector<uint8_t>(p, p + block.getSize());
}

void storeBytes(juce::PropertySet& set, const juce::String& key, const std::vector<uint8_t>& bytes)
{
    juce::MemoryBlock block(bytes.data(), bytes.size());
    set.setValue(key, block.toBase64Encoding());
}

void putInt(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((uint8_t) ((uint32_t) v >> (8 * i)));
}

void putFloat(std::vector<uint8_t>& out, float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, 4);
    putInt(out, bits);
}

SxBezierPoint bezierPoint(float ax, float ay, float h1x, float h1y, float h2x, float h2y)
{
    SxBezierPoint p;
    p.mAnchor = { ax, ay };
    p.mHandle1 = { h1x, h1y };
    p.mHandle2 = { h2x, h2y };
    return p;
}
}

TEST(StrokeRecords, OnePointBlockBytes)
{
    SxPropertySet set;
    set.setValue("mLine", "old value");
    writeStrokeRecordsBlob({ SxStrokePoint(1.0f, 2.0f) }, set, "mLine");

    const std::vector<uint8_t> expected = { 0x02, 0x01, 0, 0, 0x01, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40,
                                            0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(storedBytes(set, "mLine"), expected);
    juce::MemoryBlock block(expected.data(), expected.size());
    EXPECT_EQ(set.getValue("mLine"), block.toBase64Encoding());
}

TEST(StrokeRecords, StrokeRoundTripKeepsEveryField)
{
    SxStroke stroke({ SxStrokePoint(1.5f, -2.25f, 0.5f, 0.125f, -0.75f, 3.0f), SxStrokePoint(7.0f, 8.0f) },
                    0x44332211u, 0.625f);
    stroke.mDiameter = 13.5f;
    stroke.mSoftness = 0.25f;
    stroke.strokeStyle = -7;

    SxPropertySet set;
    stroke.save(set, "S");
    SxPropertySet nested = SxPropertySet::fromXmlValue(set, "S");
    EXPECT_EQ(nested.getAllProperties().getAllKeys().joinIntoString(","),
              "mLine,mColor.red,mColor.green,mColor.blue,mColor.alpha,mOpacity,mDiameter,mSoftness,strokeStyle");
    EXPECT_EQ(nested.getValue("mColor.red"), "34");
    EXPECT_EQ(nested.getValue("mColor.alpha"), "17");

    SxStroke loaded;
    loaded.load(set, "S");
    ASSERT_EQ(loaded.mLine.size(), 2u);
    EXPECT_EQ(loaded.mLine[0], stroke.mLine[0]);
    EXPECT_EQ(loaded.mLine[1], stroke.mLine[1]);
    EXPECT_EQ(loaded.mColor, 0x44332211u);
    EXPECT_EQ(loaded.mOpacity, 0.625f);
    EXPECT_EQ(loaded.mDiameter, 13.5f);
    EXPECT_EQ(loaded.mSoftness, 0.25f);
    EXPECT_EQ(loaded.strokeStyle, -7);
}

TEST(StrokeRecords, LoadDefaultsAndMissingKey)
{
    SxStroke kept({ SxStrokePoint(1, 1) }, 0x01020304u, 0.5f);
    kept.load(SxPropertySet(), "missing");
    EXPECT_EQ(kept.mLine.size(), 1u);
    EXPECT_EQ(kept.mColor, 0x01020304u);
    EXPECT_EQ(kept.mDiameter, 10.0f);

    SxPropertySet nested;
    nested.setInt("mColor.red", 256 + 9); // low 8 bits kept
    SxPropertySet set;
    set.setChildXml("S", nested);
    SxStroke loaded;
    loaded.load(set, "S");
    EXPECT_TRUE(loaded.mLine.empty());
    EXPECT_EQ(loaded.mColor, 0xffff09ffu);
    EXPECT_EQ(loaded.mDiameter, 50.0f);
    EXPECT_EQ(loaded.mOpacity, 1.0f);
    EXPECT_EQ(loaded.mSoftness, 1.0f);
    EXPECT_EQ(loaded.strokeStyle, 0);
}

TEST(StrokeRecords, PointListForms)
{
    SxPropertySet keyed;
    keyed.setInt("Count", 2);
    keyed.setFloat("Item=0ValueX", 3);
    keyed.setFloat("Item=0ValueY", 4);
    keyed.setFloat("Item=1ValueX", 5);
    keyed.setFloat("Item=1ValueY", 6);
    SxPropertySet set;
    set.setChildXml("keyed", keyed);

    std::vector<uint8_t> untagged;
    putInt(untagged, 2);
    for (float f : { 3.0f, 4.0f, 5.0f, 6.0f })
        putFloat(untagged, f);
    untagged.push_back(0xAB); // trailing bytes are ignored
    storeBytes(set, "untagged", untagged);

    writeStrokeRecordsBlob({ SxStrokePoint(3, 4), SxStrokePoint(5, 6) }, set, "tagged");

    for (const char* key : { "keyed", "untagged", "tagged" })
    {
        std::vector<SxStrokePoint> points = { SxStrokePoint(9, 9) };
        loadPointList(points, set, key);
        ASSERT_EQ(points.size(), 2u) << key;
        EXPECT_EQ(points[0], SxStrokePoint(3, 4)) << key;
        EXPECT_EQ(points[1], SxStrokePoint(5, 6)) << key;
    }
}

TEST(StrokeRecords, DamagedPointListsGiveEmptyLists)
{
    SxPropertySet set;
    std::vector<uint8_t> shortBlock;
    putInt(shortBlock, 258);
    putInt(shortBlock, 2);
    for (int i = 0; i < 11; ++i) // one float short of two points
        putFloat(shortBlock, 1.0f);
    storeBytes(set, "short", shortBlock);

    std::vector<uint8_t> huge;
    putInt(huge, 258);
    putInt(huge, 0x7fffffff);
    storeBytes(set, "huge", huge);

    std::vector<uint8_t> negative;
    putInt(negative, 258);
    putInt(negative, -3);
    storeBytes(set, "negative", negative);

    SxPropertySet keyed;
    keyed.setInt("Count", 2000000000);
    set.setChildXml("keyedHuge", keyed);
    set.setValue("notBase64", "12.!!!");
    set.setValue("empty", "");

    for (const char* key : { "short", "huge", "negative", "keyedHuge", "notBase64", "empty", "absent" })
    {
        std::vector<SxStrokePoint> points = { SxStrokePoint(9, 9) };
        loadPointList(points, set, key);
        EXPECT_TRUE(points.empty()) << key;
    }
}

TEST(BezierCurves, BlockBytesAndRoundTrip)
{
    SxBezierCurve curve;
    curve.closed = true;
    curve.positivePath = false;
    curve.points = { bezierPoint(1, 2, 3, 4, 5, 6) };
    SxPropertySet set;
    curve.save(set, "C");

    std::vector<uint8_t> expected;
    for (int v : { 258, 1, 0, 1 })
        putInt(expected, v);
    for (float f : { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f })
        putFloat(expected, f);
    EXPECT_EQ(storedBytes(set, "C"), expected);

    // The tag of a curve block is not checked.
    expected[0] = 7;
    storeBytes(set, "C", expected);
    SxBezierCurve loaded;
    loaded.load(set, "C");
    EXPECT_TRUE(loaded.closed);
    EXPECT_FALSE(loaded.positivePath);
    ASSERT_EQ(loaded.points.size(), 1u);
    EXPECT_EQ(loaded.points[0].mHandle2.x, 5.0f);
    EXPECT_EQ(loaded.points[0].mHandle2.y, 6.0f);
    EXPECT_EQ(loaded.points[0].mAnchor.pressure, 1.0f);

    // A count beyond the bytes loads nothing and keeps the flags.
    std::vector<uint8_t> damaged;
    for (int v : { 258, 0, 1, 1000000 })
        putInt(damaged, v);
    storeBytes(set, "D", damaged);
    loaded.load(set, "D");
    EXPECT_TRUE(loaded.points.empty());
    EXPECT_TRUE(loaded.closed);
    EXPECT_FALSE(loaded.positivePath);

    // A count of 0 or less reads the flags and no points.
    std::vector<uint8_t> none;
    for (int v : { 258, 0, 1, -3 })
        putInt(none, v);
    storeBytes(set, "N", none);
    loaded.points = { bezierPoint(1, 1, 1, 1, 1, 1) };
    loaded.load(set, "N");
    EXPECT_TRUE(loaded.points.empty());
    EXPECT_FALSE(loaded.closed);
    EXPECT_TRUE(loaded.positivePath);
}

TEST(BezierCurves, KeyedFormAndMissingKeys)
{
    SxPropertySet keyed;
    keyed.setInt("Closed", 1);
    keyed.setInt("PointCount", 1);
    keyed.setFloat("0mAnchor.x", 10);
    keyed.setFloat("0mHandle2.y", 20);
    SxPropertySet set;
    set.setChildXml("C", keyed);

    SxBezierCurve curve;
    curve.load(set, "C");
    EXPECT_TRUE(curve.closed);
    EXPECT_FALSE(curve.positivePath);
    ASSERT_EQ(curve.points.size(), 1u);
    EXPECT_EQ(curve.points[0].mAnchor.x, 10.0f);
    EXPECT_EQ(curve.points[0].mHandle2.y, 20.0f);
    EXPECT_EQ(curve.points[0].mHandle1.x, 0.0f);

    SxPropertySet record;
    record.setInt("CurveCount", 1);
    SxPropertySet outer;
    outer.setChildXml("R", record);
    SelectMaskData data;
    data.load(outer, "R");
    ASSERT_EQ(data.curves.size(), 1u);
    EXPECT_TRUE(data.curves[0].positivePath);
    EXPECT_FALSE(data.curves[0].closed);
    EXPECT_TRUE(data.curves[0].points.empty());
}

TEST(BezierCurves, FlattenClosedAndOnePointCurves)
{
    SxBezierCurve triangle;
    triangle.closed = true;
    triangle.points = { bezierPoint(0, 0, 0, 0, 0, 0), bezierPoint(10, 0, 10, 0, 10, 0),
                        bezierPoint(10, 10, 10, 10, 10, 10) };
    std::vector<SxStrokePoint> points;
    flattenBezierCurve(triangle, points, 100);
    // The last sample is the first point again: no closing copy.
    EXPECT_EQ(points.size(), 303u);
    EXPECT_EQ(points[100].x, 10.0f);
    EXPECT_EQ(points[101].x, 10.0f);

    SxBezierCurve open = triangle;
    open.closed = false;
    points.clear();
    flattenBezierCurve(open, points, 100);
    EXPECT_EQ(points.size(), 202u);

    SxBezierCurve one;
    one.points = { bezierPoint(2, 4, 0, 0, 8, 4) };
    points.clear();
    flattenBezierCurve(one, points, 100);
    ASSERT_EQ(points.size(), 101u);
    EXPECT_EQ(points.front().x, 2.0f);
    EXPECT_EQ(points.back().x, 2.0f);
    // P0 = P2 = P3 = (2, 4), P1 = (8, 4): x(t) = 2 + 18 t - 36 t^2 + 18 t^3.
    const double t = 0.5;
    EXPECT_NEAR(points[50].x, 2 + 18 * t - 36 * t * t + 18 * t * t * t, 1e-5);
    EXPECT_EQ(points[50].y, 4.0f);
    EXPECT_EQ(points[50].pressure, 1.0f);

    points.clear();
    flattenBezierCurve(SxBezierCurve(), points, 100);
    flattenBezierCurve(one, points, 0);
    EXPECT_TRUE(points.empty());
}

TEST(SelectMaskRecords, RoundTripScaleAndDamagedCounts)
{
    SelectMaskData data;
    SxStroke stroke({ SxStrokePoint(10, 20), SxStrokePoint(30, 40) }, 0xff102030u, 0.75f);
    stroke.mDiameter = 12.0f;
    data.strokes.push_back(stroke);
    data.strokes.push_back(SxStroke());
    SxBezierCurve curve;
    curve.closed = true;
    curve.points = { bezierPoint(1, 2, 3, 4, 5, 6) };
    data.curves.push_back(curve);

    SxPropertySet set;
    data.save(set, "SelectiveMaskData");
    SxPropertySet nested = SxPropertySet::fromXmlValue(set, "SelectiveMaskData");
    EXPECT_EQ(nested.getAllProperties().getAllKeys().joinIntoString(","),
              "StrokeCount,Stroke0,Stroke1,CurveCount,Curve0");

    SelectMaskData copy(data);
    copy.scaleToSize(SxStrokePoint(200, 100), SxStrokePoint(100, 100));
    EXPECT_EQ(copy.strokes[0].mLine[1].x, 60.0f);
    EXPECT_EQ(copy.strokes[0].mLine[1].y, 40.0f);
    EXPECT_EQ(copy.strokes[0].mDiameter, 24.0f);
    EXPECT_EQ(copy.curves[0].points[0].mHandle2.x, 10.0f);
    EXPECT_EQ(copy.curves[0].points[0].mHandle2.y, 6.0f);
    EXPECT_EQ(data.strokes[0].mLine[1].x, 30.0f); // the copy is deep

    SelectMaskData loaded;
    loaded.load(set, "SelectiveMaskData");
    ASSERT_EQ(loaded.strokes.size(), 2u);
    ASSERT_EQ(loaded.curves.size(), 1u);
    EXPECT_EQ(loaded.strokes[0].mLine[1], SxStrokePoint(30, 40));
    EXPECT_EQ(loaded.strokes[0].mColor, 0xff102030u);
    EXPECT_EQ(loaded.strokes[1].mDiameter, 10.0f);
    EXPECT_TRUE(loaded.curves[0].closed);

    loaded.load(SxPropertySet(), "SelectiveMaskData");
    EXPECT_TRUE(loaded.strokes.empty());
    EXPECT_TRUE(loaded.curves.empty());

    // A missing stroke key adds an empty stroke; absurd counts are cut to the
    // number of keys the record holds.
    SxPropertySet damaged;
    damaged.setInt("StrokeCount", 2000000000);
    damaged.setInt("CurveCount", 2000000000);
    SxPropertySet outer;
    outer.setChildXml("R", damaged);
    loaded.load(outer, "R");
    EXPECT_EQ(loaded.strokes.size(), 2u);
    EXPECT_EQ(loaded.curves.size(), 2u);
    EXPECT_EQ(loaded.strokes[0].mDiameter, 10.0f);
}
