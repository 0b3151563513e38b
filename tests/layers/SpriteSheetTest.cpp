/*
 * Exercises sprite sheets from description text to drawable data. Helpers build a property-list
 * text and a one-colour atlas; loading turns the two into entries, quads and texture coordinates,
 * which a Sprite then picks up by index. Further tests cover atlas ownership and byte order, the
 * scaling of several sheets to a common size, the binary form of a Sprite, and a real atlas from
 * the resource archive. Loading reorders the atlas bytes in place, so checks on the A, R, G, B
 * order have to come before it.
 */
#include "core/SxImageRgbaBytes.h"
#include "layers/sprites/Sprite.h"
#include "layers/sprites/SpriteSheet.h"
#include "layers/sprites/SpriteSheetList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Values go in as strings, numbers included, and nothing is escaped, so keys and values must not
// contain markup characters.
juce::String description(const juce::StringPairArray& pairs)
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
    for (const auto& key : pairs.getAllKeys())
        text << "<key>" << key << "</key><string>" << pairs[key] << "</string>";
    return text + "</dict></plist>";
}

// The four channels differ so that a change of byte order shows. In memory a pixel starts out as
// 10, 20, 30, 40, alpha first. The caller receives the image and must pass it to an owning sheet
// or release it.
SxImageRgbaBytes* atlasOf(int width, int height)
{
    auto* atlas = new SxImageRgbaBytes(width, height);
    atlas->fill(SxImageRgbaBytes::packPixel(10, 20, 30, 40));
    return atlas;
}

TEST(SpriteSheet, DescriptionGivesBoundsAndTextureCoordinates)
{
    juce::StringPairArray pairs;
    pairs.set("count", "2");
    pairs.set("1_name", "wash");
    pairs.set("1_x", "0");
    pairs.set("1_y", "0");
    pairs.set("1_width", "100");
    pairs.set("1_height", "50");
    SpriteSheet sheet;
    sheet.loadSpriteSheetDescription(atlasOf(200, 100), description(pairs), 1.0f);

    // The count key alone decides the number of entries; sprite 2 exists although the text says
    // nothing about it.
    ASSERT_EQ(2, sheet.getEntryCount());
    const SpriteEntry& first = sheet.entries[0];
    EXPECT_EQ(juce::String("wash"), first.name);
    EXPECT_EQ(0.0f, first.left);
    EXPECT_EQ(0.0f, first.top);
    // Right and bottom are the last pixel inside the picture: 0 + 100 - 1 = 99 and 0 + 50 - 1 =
    // 49.
    EXPECT_EQ(99.0f, first.right);
    EXPECT_EQ(49.0f, first.bottom);
    // Corners run left-top, right-top, right-bottom, left-bottom, as x, y pairs. The inclusive
    // edges are divided by the atlas size: 99 / 200 = 0.495 and 49 / 100 = 0.49.
    const float expected[8] = { 0.0f, 0.0f, 0.495f, 0.0f, 0.495f, 0.49f, 0.0f, 0.49f };
    const auto coords = sheet.getTextureCoords(0);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(expected[i], coords[(size_t) i]) << i;

    // Sprite 2 has no keys: the defaults.
    const SpriteEntry& second = sheet.entries[1];
    EXPECT_EQ(0.0f, second.left);
    // A missing width counts as 0, so the inclusive edge becomes 0 + 0 - 1 = -1.
    EXPECT_EQ(-1.0f, second.right);
    EXPECT_EQ(-1.0f, second.bottom);
    EXPECT_EQ(1.0f, second.strokeWidthScale);
    // Each sprite takes four vertices and six indices, so the second one starts at index 6 and its
    // indices refer to vertices from 4 on.
    EXPECT_EQ(6, second.firstIndex);
    ASSERT_EQ(8u, sheet.vertices.size());
    ASSERT_EQ(12u, sheet.indices.size());
    // The quad spans the full width of 100 and height of 50, not the inclusive edges 99 and 49.
    EXPECT_EQ(100.0f, sheet.vertices[1].x);
    EXPECT_EQ(50.0f, sheet.vertices[2].y);
    EXPECT_EQ(4, sheet.indices[6]);
    EXPECT_EQ(4, sheet.indices[11]);

    // The atlas is held as R, G, B, A.
    const uint8_t rgba[4] = { 20, 30, 40, 10 };
    EXPECT_EQ(0, std::memcmp(rgba, sheet.atlas->data, 4));

    Sprite sprite;
    sprite.setSpriteIndex(sheet, 0);
    EXPECT_EQ(0, sprite.spriteIndex);
    EXPECT_FLOAT_EQ(0.495f, sprite.textureCoords[2]);
}

TEST(SpriteSheet, TextThatIsNotXmlKeepsTheAtlasWithoutPictures)
{
    SpriteSheet sheet;
    auto* atlas = atlasOf(8, 8);
    sheet.loadSpriteSheetDescription(atlas, "count = 3", 1.0f);
    EXPECT_EQ(atlas, sheet.atlas);
    EXPECT_EQ(0, sheet.getEntryCount());
    // With no entries to compare, the result is this large value rather than 0.
    EXPECT_EQ(50000.0f, sheet.minFittedSize({ 40.0f, 40.0f }));
}

TEST(SpriteSheet, FittingKeepsTheAspectAndWidensByTheStrokeScale)
{
    juce::StringPairArray pairs;
    pairs.set("count", "2.9");   // truncated to 2
    pairs.set("1_width", "100");
    pairs.set("1_height", "50");
    pairs.set("1_strokeWidthScale", "1.5");
    pairs.set("2_width", "50");
    pairs.set("2_height", "100");
    pairs.set("2_strokeWidthScale", "1.5");
    SpriteSheet sheet;
    sheet.loadSpriteSheetDescription(atlasOf(200, 100), description(pairs), 1.0f);
    ASSERT_EQ(2, sheet.getEntryCount());

    // The 100 x 50 picture shrinks by 0.4 to fit the box, giving 40 x 20; the stroke scale then
    // widens only x, 40 * 1.5 = 60, even past the box. The tall picture goes from 20 x 40 to 30 x
    // 40 in the same way.
    const SxStrokePoint wide = sheet.fitSpriteSize(0, { 40.0f, 40.0f });
    EXPECT_FLOAT_EQ(60.0f, wide.x);
    EXPECT_FLOAT_EQ(20.0f, wide.y);
    const SxStrokePoint tall = sheet.fitSpriteSize(1, { 40.0f, 40.0f });
    EXPECT_FLOAT_EQ(30.0f, tall.x);
    EXPECT_FLOAT_EQ(40.0f, tall.y);
    // The smallest of all fitted sides: 60, 20, 30 and 40 give 20.
    EXPECT_FLOAT_EQ(20.0f, sheet.minFittedSize({ 40.0f, 40.0f }));
}

TEST(SpriteSheet, BorrowedAtlasComesBackInItsOwnOrder)
{
    auto* atlas = atlasOf(4, 2);
    {
        // The inner scope ends the sheet's life before the bytes are compared, because its
        // destruction puts the borrowed atlas back in A, R, G, B order.
        SpriteSheet sheet;
        sheet.setOwnsAtlas(false);
        sheet.setAtlas(atlas, true);
        EXPECT_EQ(20, atlas->data[0]);
    }
    const uint8_t argb[4] = { 10, 20, 30, 40 };
    EXPECT_EQ(0, std::memcmp(argb, atlas->data, 4));
    // The sheet did not own the atlas, so the test still has to release it.
    atlas->release();
}

TEST(SpriteSheetList, EqualizingScalesBoundsWithTheAtlases)
{
    SpriteSheet square, wide;
    juce::StringPairArray pairs;
    pairs.set("count", "1");
    pairs.set("1_x", "10");
    pairs.set("1_y", "20");
    pairs.set("1_width", "30");
    pairs.set("1_height", "40");
    square.loadSpriteSheetDescription(atlasOf(512, 512), description(pairs), 1.0f);
    wide.loadSpriteSheetDescription(atlasOf(1024, 256), description(pairs), 1.0f);

    SpriteSheetList list;
    list.push_back(&square);
    list.push_back(&wide);
    // Both atlases grow to the largest width and the largest height, 1024 x 512. The square one
    // doubles in x only and the wide one in y only.
    list.equalizeAtlasSizes();
    EXPECT_TRUE(list.equalized);
    for (const SpriteSheet* sheet : list)
    {
        EXPECT_EQ(1024, sheet->atlas->width);
        EXPECT_EQ(512, sheet->atlas->height);
    }
    EXPECT_FLOAT_EQ(20.0f, square.entries[0].left);
    // The inclusive edge is what gets scaled: 10 + 30 - 1 = 39, doubled to 78. Below, 20 + 40 - 1
    // = 59 becomes 118.
    EXPECT_FLOAT_EQ(78.0f, square.entries[0].right);
    EXPECT_FLOAT_EQ(20.0f, square.entries[0].top);
    EXPECT_FLOAT_EQ(40.0f, wide.entries[0].top);
    EXPECT_FLOAT_EQ(118.0f, wide.entries[0].bottom);
    EXPECT_FLOAT_EQ(10.0f, wide.entries[0].left);

    list.textureIds = { 7, 8 };
    list.boundIndex = 1;
    // A copy shares the sheets by pointer and keeps the equalized flag, but starts without texture
    // ids or a bound index.
    const SpriteSheetList copy(list);
    EXPECT_TRUE(copy.textureIds.empty());
    EXPECT_EQ(-1, copy.boundIndex);
    EXPECT_TRUE(copy.equalized);
    ASSERT_EQ(2u, copy.size());
    EXPECT_EQ(&square, copy[0]);
    // The ids were filled in by hand and name no real textures, so they are removed before the
    // list is destroyed.
    list.textureIds.clear();
}

TEST(Sprite, StreamFormRoundTripsAndOlderVersionsReadLess)
{
    Sprite sprite;
    sprite.pivotOffsetX = 1.5f;
    sprite.setPosition(10.25f, -3.0f);
    sprite.setRotation(2.0f);
    sprite.originY = 4.0f;
    sprite.setSize(30.0f, 12.0f);
    const uint8_t colour[4] = { 200, 1, 2, 3 };
    const uint8_t colour2[4] = { 100, 4, 5, 6 };
    std::memcpy(sprite.color, colour, 4);
    std::memcpy(sprite.color2, colour2, 4);
    sprite.setOpacity(0.75f);
    sprite.setUserValue(9.0f);
    sprite.setPlacement(SpriteOffset(3.0f, 4.0f));
    sprite.setOptions(0.1f, 0.2f, 0.3f);
    sprite.sheetIndex = 2;
    sprite.spriteIndex = 5;

    juce::MemoryOutputStream out;
    sprite.write(out);
    // 26 values of four bytes, 104 in all. The first colour follows nine values, hence offset 36
    // below, where red (1) comes first although the array in memory starts with alpha (200).
    ASSERT_EQ((size_t) (9 + 4 + 4 + 7 + 2) * 4, out.getDataSize());
    // Colours travel as R, G, B, A ints.
    EXPECT_EQ(1, juce::ByteOrder::littleEndianInt(static_cast<const char*>(out.getData()) + 36));

    Sprite copy;
    juce::MemoryInputStream in(out.getData(), out.getDataSize(), false);
    copy.read(in, 258);
    juce::MemoryOutputStream again;
    copy.write(again);
    // Comparing the rewritten bytes covers every streamed field at once.
    EXPECT_EQ(out.getMemoryBlock(), again.getMemoryBlock());

    Sprite old;
    // Values unlike the streamed 2 and 5, so that indices left alone can be told from indices that
    // were read.
    old.sheetIndex = 11;
    old.spriteIndex = 12;
    juce::MemoryInputStream oldIn(out.getData(), out.getDataSize(), false);
    old.read(oldIn, 255);
    // Version 255 reads 20 values: the second colour (four) and the two indices are left out, 104
    // - 24 = 80 bytes. The second colour then ends up as opaque black.
    EXPECT_EQ(80, oldIn.getPosition());
    EXPECT_EQ(11, old.sheetIndex);
    EXPECT_EQ(12, old.spriteIndex);
    EXPECT_EQ(255, old.color2[0]);
    EXPECT_EQ(0, old.color2[1]);
    EXPECT_EQ(200, old.color[0]);
    EXPECT_EQ(30.0f, old.width);

    sprite.scale(2.0f);
    EXPECT_EQ(20.5f, sprite.positionX);
    EXPECT_EQ(60.0f, sprite.width);
    // Scaling covers position and size, but the pivot offset stays as it was.
    EXPECT_EQ(1.5f, sprite.pivotOffsetX);
    EXPECT_EQ(juce::String("Sprite"), sprite.getTypeName());
}
}

#include "core/ResourceArchive.h"

namespace
{
TEST(SpriteSheet, InkWashAtlasAndDescriptionComeFromTheArchive)
{
    SxImageRgbaBytes* atlas = loadResourceRgbaImage("Sumiko_Brush_Atlas", "Sumiko_Brush_Atlas");
    ASSERT_NE(nullptr, atlas);
    juce::MemoryBlock text;
    loadResourceText("Sumiko_Brush_Atlas", "Sumiko_Color_Brush_Atlas", text);
    ASSERT_GT(text.getSize(), 0u);

    // Opaque multiply factors: white between the marks, pigment in them.
    const uint8_t* corner = atlas->rowPointer(1) + 4;
    const uint8_t* centre = atlas->rowPointer(128) + 4 * 128;
    EXPECT_EQ(SxImageRgbaBytes::packPixel(255, 255, 255, 255), *reinterpret_cast<const uint32_t*>(corner));
    // Byte 0 is still alpha at this point; after loadSpriteSheetDescription it would be red.
    EXPECT_EQ(255, centre[0]);
    EXPECT_LT((int) centre[1] + centre[2] + centre[3], 3 * 230);
    const int atlasWidth = atlas->width, atlasHeight = atlas->height;
    SpriteSheet sheet;
    sheet.loadSpriteSheetDescription(atlas, text.toString(), 1.0f);
    ASSERT_EQ(16, sheet.getEntryCount());
    for (const SpriteEntry& entry : sheet.entries)
    {
        EXPECT_GE(entry.left, 0.0f);
        EXPECT_GE(entry.top, 0.0f);
        // Strictly less, because the right edge is itself a pixel inside the atlas.
        EXPECT_LT(entry.right, (float) atlasWidth);
        EXPECT_LT(entry.bottom, (float) atlasHeight);
        EXPECT_GT(entry.right - entry.left, 100.0f);
        EXPECT_FALSE(entry.name.isEmpty());
    }
}
}
