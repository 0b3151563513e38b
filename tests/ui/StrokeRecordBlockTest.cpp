/*
 * Checks the exact bytes of a stroke point list stored as text in a property set, for an empty
 * list and for a single point. The text under one key is decoded to raw bytes and compared with a
 * hand-written array, and the single point is also read back through the loader.
 */
#include "core/Base64Blocks.h"
#include "core/SxPropertySet.h"
#include "imaging/SxStroke.h"

#include <gtest/gtest.h>

TEST(StrokeRecordBlock, EmptyAndOnePointBlocks)
{
    SxPropertySet set;
    writeStrokeRecordsBlob({}, set, "mLine");
    juce::MemoryBlock block;
    ASSERT_TRUE(decodeBase64Block(set.getValue("mLine"), block));
    const unsigned char empty[] = { 0x02, 0x01, 0, 0, 0, 0, 0, 0 };
    ASSERT_EQ(block.getSize(), sizeof(empty));
    EXPECT_EQ(memcmp(block.getData(), empty, sizeof(empty)), 0);
    // The text form starts with the decoded byte count and a dot, here 8 for a header without
    // points.
    EXPECT_TRUE(set.getValue("mLine").startsWith("8."));
    EXPECT_EQ(set.getValue("mLine"), juce::MemoryBlock(empty, sizeof(empty)).toBase64Encoding());

    writeStrokeRecordsBlob({ SxStrokePoint(1, 2, 3, 4, 5, 6) }, set, "mLine");
    ASSERT_TRUE(decodeBase64Block(set.getValue("mLine"), block));
    // 8 header bytes plus six 4-byte floats make 32.
    EXPECT_EQ(block.getSize(), 32u);
    EXPECT_TRUE(set.getValue("mLine").startsWith("32."));
    // Marker 258, count 1, then the six fields in order, all little-endian.
    const unsigned char onePoint[] = { 0x02, 0x01, 0, 0, 1, 0, 0, 0,
                                       0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40,
                                       0, 0, 0x80, 0x40, 0, 0, 0xa0, 0x40, 0, 0, 0xc0, 0x40 };
    EXPECT_EQ(memcmp(block.getData(), onePoint, sizeof(onePoint)), 0);
    std::vector<SxStrokePoint> points;
    loadPointList(points, set, "mLine");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], SxStrokePoint(1, 2, 3, 4, 5, 6));
}
