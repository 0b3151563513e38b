// Stored records that once made their readers loop or take quadratic time
// (tests/fuzz/regressions/stored_records/: a selector byte, then the stored
// text, or a "CPRP" set holding it under "k"), and what they load to now.
#include "common/TestSupport.h"
#include "core/SxPropertySet.h"
#include "imaging/SelectMaskData.h"
#include "imaging/SxBezierCurve.h"
#include "imaging/SxStroke.h"

#include <gtest/gtest.h>

namespace
{
// The stored text of a reproducer under "k" of a fresh set.
SxPropertySet storedSet(const char* file)
{
    const juce::MemoryBlock bytes = testsupport::fuzzRegression(juce::String("stored_records/") + file);
    const auto* text = static_cast<const char*>(bytes.getData()) + 1;
    const size_t size = bytes.getSize() - 1;
    SxPropertySet set;
    if (size >= 4 && std::memcmp(text, "CPRP", 4) == 0)
    {
        juce::MemoryInputStream in(text, size, false);
        set.readFromStream(in);
    }
    else
    {
        set.setString("k", juce::String::fromUTF8(text, (int) size));
    }
    return set;
}
}

TEST(StoredRecordFaults, LoopingXmlLoadsNothing)
{
    SelectMaskData mask;
    mask.strokes.resize(2);
    mask.load(storedSet("mask-pi-loop.txt"), "k");
    EXPECT_TRUE(mask.strokes.empty());
    EXPECT_TRUE(mask.curves.empty());

    SxStroke stroke;
    stroke.mDiameter = 33.0f;
    stroke.load(storedSet("stroke-pi-loop.txt"), "k");
    EXPECT_EQ(stroke.mDiameter, 33.0f);
    EXPECT_TRUE(stroke.mLine.empty());
}

TEST(StoredRecordFaults, RecordsOfManyEntriesLoadWhole)
{
    SelectMaskData mask;
    mask.load(storedSet("mask-strokes-10000.cprp"), "k");
    ASSERT_EQ(mask.strokes.size(), 10000u);
    for (size_t i = 0; i < mask.strokes.size(); ++i)
    {
        const SxStroke& s = mask.strokes[i];
        ASSERT_EQ(s.mLine.size(), 2u);
        ASSERT_EQ(s.mLine[0], SxStrokePoint(1.0f + (float) i, 2.0f, 0.5f, 0.1f, 0.2f, 0.3f));
        ASSERT_EQ(s.mLine[1], SxStrokePoint(3.0f, 4.0f + (float) i));
        ASSERT_EQ(s.mColor, 0x80402010u);
        ASSERT_EQ(s.mDiameter, 12.5f);
        ASSERT_EQ(s.strokeStyle, 3);
    }

    std::vector<SxStrokePoint> points;
    loadPointList(points, storedSet("points-keyed-10000.cprp"), "k");
    ASSERT_EQ(points.size(), 10000u);
    for (size_t i = 0; i < points.size(); ++i)
        ASSERT_EQ(points[i], SxStrokePoint((float) i, -(float) i));

    SxBezierCurve curve;
    curve.load(storedSet("curve-keyed-10000.cprp"), "k");
    ASSERT_EQ(curve.points.size(), 10000u);
    EXPECT_FALSE(curve.closed);
    EXPECT_TRUE(curve.positivePath);
    for (size_t i = 0; i < curve.points.size(); ++i)
    {
        const float v = (float) i;
        ASSERT_EQ(curve.points[i].mAnchor, SxStrokePoint(v, v));
        ASSERT_EQ(curve.points[i].mHandle1, SxStrokePoint(v, v));
        ASSERT_EQ(curve.points[i].mHandle2, SxStrokePoint(v, v));
    }
}

TEST(StoredRecordFaults, CutOffRecordsLeaveTheStrokeUnchanged)
{
    SxStroke original(std::vector<SxStrokePoint> { { 1, 2 }, { 3, 4 } }, 0x01020304u, 0.5f);
    SxPropertySet set;
    original.save(set, "k");
    const juce::String text = set.getValue("k").trimEnd();
    for (int length = 0; length < text.length(); ++length)
    {
        SxPropertySet cut;
        cut.setString("k", text.substring(0, length));
        SxStroke stroke;
        stroke.mDiameter = 7.0f;
        stroke.load(cut, "k");
        ASSERT_EQ(stroke.mDiameter, 7.0f) << length;
        ASSERT_TRUE(stroke.mLine.empty()) << length;
    }
}
