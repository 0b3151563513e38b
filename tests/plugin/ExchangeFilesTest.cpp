/*
 * Pins down what the two sides of the file exchange have to agree on: how paths are joined, which
 * folder is used for a host, how counted blocks, flags and texts are laid out, and where the
 * application's path is recorded. The tests write into a scratch home folder and compare exact
 * bytes or paths, so a change in the layout shows up here. The reading tests feed damaged counts
 * to the same readers that take the good files.
 */
#include "PluginTestSupport.h"
#include "plugin/ApplicationRecord.h"
#include "plugin/ExchangeFile.h"
#include "plugin/ExchangeFiles.h"
#include "plugin/VarnFilterHost.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace plugintest;

TEST(ExchangeFiles, RelativeNamesJoinTheFolderByTheStoredRule)
{
    struct Case
    {
        const char* folder;
        const char* name;
        const char* expected;
    };
    // One leading slash merges with the folder's, so "/a/" and "//x" keep a double slash. A
    // leading dot is dropped without adding a separator, hence "/a/Docsx". "..\x" removes the last
    // folder, but a single top folder such as "/c" stays. Backslashes become slashes, and a
    // doubled one counts once.
    const Case cases[] = {
        { "/h/.config/VarnoltCommon/", "/.VarnImg.dat", "/h/.config/VarnoltCommon/.VarnImg.dat" },
        { "/h/Documents", "/.VarnFlag.dat", "/h/Documents/.VarnFlag.dat" },
        { "/h/.config/VarnoltCommon/", ".\\.VarnData.dat", "/h/.config/VarnoltCommon/.VarnData.dat" },
        { "/a/b/c/", "..\\x", "/a/b/x" },
        { "/a/b/c//", "../x", "/a/b/x" },
        { "/c", "..\\x", "/c/x" },
        { "/a/", ".x", "/a/x" },
        { "/a/Docs", ".x", "/a/Docsx" },
        { "/a", "x\\\\y\\z", "/a/x/y/z" },
        { "/a/", "//x", "/a//x" },
        { "", "x", "x" },
    };
    for (const auto& c : cases)
    {
        std::string path = c.name;
        FrRelativeToAbsolutePath(path, c.folder);
        EXPECT_EQ(path, c.expected) << c.folder << " + " << c.name;
    }
}

TEST(ExchangeFiles, FolderIsTheCommonFolderOrASandboxedHostsDocuments)
{
    ScratchHome home;
    const uint32_t affinity = VARN_FOUR_CHAR_CODE('A', 'f', 'f', 'P');
    EXPECT_EQ(exchangeFolderForHost(VARN_FOUR_CHAR_CODE('8', 'B', 'I', 'M')), home.path() + "/.config/VarnoltCommon/");
    EXPECT_EQ(exchangeFolderForHost(affinity), home.path() + "/.config/VarnoltCommon/");

    ::setenv("APP_SANDBOX_CONTAINER_ID", "container", 1);
    // The container variable alone is not enough: this host moves to the documents folder, while
    // host 0 keeps the common one.
    EXPECT_EQ(exchangeFolderForHost(affinity), home.path() + "/Documents");
    EXPECT_EQ(exchangeFolderForHost(0), home.path() + "/.config/VarnoltCommon/");

    // The user's folder entries count only when they name an existing folder.
    std::filesystem::create_directories(home.path() + "/.config");
    std::filesystem::create_directories(home.path() + "/My Papers");
    // The first entry names a folder created above and is used with $HOME expanded. The second
    // names a missing one, so the configuration folder stays at its default.
    const std::string lines = "XDG_DOCUMENTS_DIR=\"$HOME/My Papers\"\nXDG_CONFIG_HOME=\"$HOME/missing\"\n";
    writeFile(home.path() + "/.config/user-dirs.dirs", Bytes(lines.begin(), lines.end()));
    EXPECT_EQ(exchangeFolderForHost(affinity), home.path() + "/My Papers");
    EXPECT_EQ(userApplicationDataFolder(), home.path() + "/.config");
    ::unsetenv("APP_SANDBOX_CONTAINER_ID");
}

TEST(ExchangeFiles, BlocksAndFlagsHoldTheirCountsAndValues)
{
    ScratchHome home;
    const std::string path = home.path() + "/blocks";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(WriteData(file, "ab", 2));
    EXPECT_TRUE(WriteData(file, nullptr, 0));
    EXPECT_FALSE(WriteData(file, "ab", -1));
    std::fclose(file);
    // A block is a four-byte count, lowest byte first, followed by its bytes. The empty block is a
    // count alone, and the refused count of -1 leaves no trace: 6 + 4 = 10 bytes.
    EXPECT_EQ(readFile(path), (Bytes { 2, 0, 0, 0, 'a', 'b', 0, 0, 0, 0 }));

    EXPECT_TRUE(writeExchangeFlagFile(home.path() + "/flag"));
    EXPECT_EQ(readFile(home.path() + "/flag"), (Bytes { 32, 0, 0, 0 }));
    // The missing folder is not created on the way; the write just fails.
    EXPECT_FALSE(writeExchangeFlagFile(home.path() + "/missing/flag"));

    ExchangeFile out(home.path() + "/text", "wb");
    EXPECT_TRUE(writeExchangeString(out, "Varn Pack"));
    // Closed before the file is read back, so that buffered bytes are on disk.
    EXPECT_TRUE(out.close());
    Bytes expected;
    putText(expected, "Varn Pack");
    EXPECT_EQ(readFile(home.path() + "/text"), expected);
}

TEST(ExchangeFiles, ReadersRefuseCountsTheFileDoesNotHold)
{
    ScratchHome home;
    const std::string path = home.path() + "/counts";
    struct Case
    {
        Bytes bytes;
        bool readable;
        std::string text;
    };
    const Case cases[] = {
        { { 5, 0, 0, 0, 'a', 'b', 0, 'c', 'd' }, true, "ab" },          // cut at the first NUL
        { { 3, 0, 0, 0, 'a', 'b', 'c' }, true, "abc" },                  // no NUL at all
        { { 0, 0, 0, 0 }, true, "" },                                     // empty
        { { 100, 0, 0, 0, 'a', 'b', 'c' }, false, "" },                  // longer than the file
        { { 0xFF, 0xFF, 0xFF, 0xFF, 'a' }, false, "" },                  // negative
        { { 1, 0, 0 }, false, "" },                                       // short count
    };
    for (const auto& c : cases)
    {
        writeFile(path, c.bytes);
        ExchangeFile file(path, "rb");
        std::string text = "unchanged";
        EXPECT_EQ(readExchangeString(file, text), c.readable);
        // The text is compared only after a successful read; a refused read makes no promise about
        // it here.
        if (c.readable)
        {
            EXPECT_EQ(text, c.text);
        }
    }

    // A text above the limit is refused even when the bytes are there.
    writeFile(path, { 4, 0, 0, 0, 'a', 'b', 'c', 'd' });
    ExchangeFile file(path, "rb");
    std::string text;
    // The count of 4 exceeds the limit of 3.
    EXPECT_FALSE(readExchangeString(file, text, 3));

    // The header needs all fourteen values.
    writeFile(path, Bytes(55, 1));
    // Fourteen values of four bytes take 56 bytes, so 55 is one short.
    ExchangeFile shortHeader(path, "rb");
    HostImageDescription description;
    EXPECT_FALSE(readExchangeHeader(shortHeader, description));
}

TEST(ExchangeFiles, ApplicationRecordKeepsAnAbsolutePathUnderASafeIdentifier)
{
    ScratchHome home;
    EXPECT_TRUE(recordApplicationPath("com.example.VarnPackMac", "/opt/varn/bin/varn-pack"));
    EXPECT_EQ(findRecordedApplication("com.example.VarnPackMac"), "/opt/varn/bin/varn-pack");
    EXPECT_EQ(applicationRecordPath("com.example.VarnPackMac"),
              home.path() + "/.config/VarnoltCommon/Applications/com.example.VarnPackMac");

    EXPECT_FALSE(recordApplicationPath("com.example.Other", "relative/varn-pack"));
    // The identifier becomes a file name under Applications, so empty names, "..", slashes and
    // spaces are refused for writing as well as for lookup. A failed lookup gives an empty string.
    for (const char* identifier : { "", "..", "a/b", "a b" })
    {
        EXPECT_FALSE(recordApplicationPath(identifier, "/bin/true")) << identifier;
        EXPECT_EQ(findRecordedApplication(identifier), "") << identifier;
    }
    EXPECT_EQ(findRecordedApplication("com.example.Missing"), "");
}
