/*
 * Saves into real scratch folders and checks two things after each save: the bytes of the target,
 * and the exact list of file names around it. The folders are seeded with half-written temporary
 * files and lookalikes, so the name list shows which ones a save removes. The same checks cover
 * single saves, a writer that fails, an image file and a batch across two folders. A last test
 * compares the state of the shared random generator before and after saving.
 */
#include "common/TestSupport.h"
#include "core/ImageCodec.h"
#include "core/SafeFileWrite.h"
#include "core/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

namespace
{
// Lists the files directly in the folder, dot names included and subfolders left out. Array
// equality depends on order and a directory scan promises none, so the names are sorted with case
// counting; expected lists must follow the same order.
juce::StringArray namesIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        names.add(entry.getFile().getFileName());
    names.sort(false);
    return names;
}
}

TEST(SafeFileWrite, SavesReplaceTheFileAndClearTheirOwnLeftovers)
{
    const juce::File folder = testsupport::makeScratchFolder("safe-write");
    const juce::File target = folder.getChildFile("photo.jpg");
    ASSERT_TRUE(target.replaceWithText("old"));
    // Left by saves that were killed, and files that only look alike.
    const char* leftovers[] = { ".photo.jpg.varn-save-0123abcd", ".photo.jpg.varn-save-ffffffff" };
    // Each name misses the leftover pattern in one way: another target's name, no marker, nine
    // digits instead of eight, capital hex digits, letters outside hex, no leading dot.
    const char* others[] = { ".other.jpg.varn-save-0123abcd", "photo_temp12ab34cd.jpg", ".photo.jpg.varn-save-0123abcde",
                             ".photo.jpg.varn-save-0123ABCD", ".photo.jpg.varn-save-xyz01234", "photo.jpg.varn-save-0123abcd" };
    for (const char* name : leftovers)
        ASSERT_TRUE(folder.getChildFile(name).replaceWithText("half"));
    for (const char* name : others)
        ASSERT_TRUE(folder.getChildFile(name).replaceWithText("keep"));

    ASSERT_TRUE(replaceFileWithData(target, "new bytes", 9));
    EXPECT_EQ(target.loadFileAsString(), "new bytes");
    // Six lookalikes plus the target make seven names; the two leftovers must be missing.
    juce::StringArray expected(others, (int) std::size(others));
    expected.add("photo.jpg");
    expected.sort(false);
    EXPECT_EQ(namesIn(folder), expected);

    // A failed write leaves the old file whole and no temporary file.
    EXPECT_FALSE(replaceFileWithWriter(target, [](juce::OutputStream& out) { return out.writeText("part", false, false, nullptr) && false; }));
    // The writer puts out "part" and then returns false whatever writeText gave, so the failure
    // comes after bytes were written.
    EXPECT_EQ(target.loadFileAsString(), "new bytes");
    EXPECT_EQ(namesIn(folder), expected);

    // The codec layer's files go the same way.
    ASSERT_TRUE(folder.getChildFile(".image.png.varn-save-00000001").replaceWithText("half"));
    SxImageRgbaBytes image(4, 3);
    ImageCodec::WriteOptions options;
    options.format = ImageCodec::Format::png;
    ASSERT_TRUE(ImageCodec::writeFile(image, folder.getChildFile("image.png"), options));
    EXPECT_FALSE(folder.getChildFile(".image.png.varn-save-00000001").exists());
    EXPECT_TRUE(folder.getChildFile("image.png").existsAsFile());
    folder.deleteRecursively();
}

TEST(SafeFileWrite, ABatchWritesEveryFileAsOneSaveWould)
{
    const juce::File folder = testsupport::makeScratchFolder("safe-write-batch");
    const juce::File other = testsupport::makeScratchFolder("safe-write-batch-other");
    const juce::File kept = folder.getChildFile("a.pre");
    ASSERT_TRUE(kept.replaceWithText("old"));
    ASSERT_TRUE(folder.getChildFile(".a.pre.varn-save-0123abcd").replaceWithText("half"));
    ASSERT_TRUE(folder.getChildFile(".z.pre.varn-save-0123abcd").replaceWithText("keep"));
    ASSERT_TRUE(folder.getChildFile("sub").createDirectory());

    // Sizes are stated because content may hold a zero byte, as the second entry does; null with
    // size 0 stands for an empty file.
    const std::vector<FileContent> files = {
        { kept, "replaced", 8 },
        { folder.getChildFile("b.jpg"), "\xff\xd8\x00\x01", 4 },
        { folder.getChildFile("empty.pre"), nullptr, 0 },
        { other.getChildFile("c.pre"), "elsewhere", 9 },
        { folder.getChildFile("sub"), "a folder", 8 }, // refused; the others still go
    };
    // One refused entry makes the whole result false, though the other four are written.
    EXPECT_FALSE(replaceFilesWithData(files));
    EXPECT_EQ(kept.loadFileAsString(), "replaced");
    juce::MemoryBlock jpeg;
    ASSERT_TRUE(folder.getChildFile("b.jpg").loadFileAsData(jpeg));
    EXPECT_EQ(jpeg, juce::MemoryBlock("\xff\xd8\x00\x01", 4));
    EXPECT_EQ(folder.getChildFile("empty.pre").getSize(), 0);
    EXPECT_EQ(other.getChildFile("c.pre").loadFileAsString(), "elsewhere");
    // Checked by itself, since namesIn leaves folders out.
    EXPECT_TRUE(folder.getChildFile("sub").isDirectory());
    // The targets' leftovers are gone and no temporary file stays.
    EXPECT_EQ(namesIn(folder), juce::StringArray({ ".z.pre.varn-save-0123abcd", "a.pre", "b.jpg", "empty.pre" }));
    EXPECT_EQ(namesIn(other), juce::StringArray({ "c.pre" }));

    EXPECT_TRUE(replaceFilesWithData({ { kept, "again", 5 } }));
    EXPECT_EQ(kept.loadFileAsString(), "again");
    folder.deleteRecursively();
    other.deleteRecursively();
}

TEST(SafeFileWrite, SavesLeaveTheProcessWideGeneratorAlone)
{
    // Renders draw their sequences from it, on other threads than saves.
    const juce::File folder = testsupport::makeScratchFolder("safe-write-random");
    // Each draw from a juce::Random changes its seed, so an equal seed afterwards means that
    // nothing was drawn.
    const juce::int64 before = juce::Random::getSystemRandom().getSeed();
    ASSERT_TRUE(replaceFileWithData(folder.getChildFile("one.txt"), "1", 1));
    ASSERT_TRUE(replaceFilesWithData({ { folder.getChildFile("two.txt"), "2", 1 }, { folder.getChildFile("three.txt"), "3", 1 } }));
    EXPECT_EQ(juce::Random::getSystemRandom().getSeed(), before);
}
