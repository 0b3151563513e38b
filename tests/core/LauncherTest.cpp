/*
 * Checks that SxLauncher hands addresses and files to desktop programs as plain arguments that no
 * shell interprets. FakePrograms puts its scripts first on PATH, and the tests read back what
 * those scripts recorded. Started programs run on their own, so waitForStartedPrograms must come
 * before a look at the records. PATH and the working folder belong to the whole process; the
 * fixture changes them when built and restores them when destroyed.
 */
#include "common/TestSupport.h"
#include "core/SxLauncher.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Stand-ins for xdg-open and lp on PATH that record their arguments, one per
// line, in "<name>.args" in the working folder.
class FakePrograms
{
public:
    FakePrograms() : folder(testsupport::makeScratchFolder("launcher"))
    {
        for (const char* name : { "xdg-open", "lp" })
        {
            const auto script = folder.getChildFile("bin").getChildFile(name);
            script.create();
            // The redirection empties the file first, so a record holds the latest run only. Line
            // ends are forced to LF because a CR would become part of the interpreter's name.
            script.replaceWithText(juce::String("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"")
                                   + folder.getChildFile(juce::String(name) + ".args").getFullPathName() + "\"\n", false, false, "\n");
            script.setExecutePermission(true);
        }
        oldPath = std::getenv("PATH");
        setenv("PATH", (folder.getChildFile("bin").getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
        oldFolder = juce::File::getCurrentWorkingDirectory();
        // With the scratch folder as working folder, a "touch f" that did reach a shell would
        // leave its file where the tests look for it.
        folder.setAsCurrentWorkingDirectory();
    }
    ~FakePrograms()
    {
        setenv("PATH", oldPath.toRawUTF8(), 1);
        oldFolder.setAsCurrentWorkingDirectory();
        folder.deleteRecursively();
    }

    juce::StringArray argumentsOf(const juce::String& name) const
    {
        juce::StringArray lines;
        folder.getChildFile(name + ".args").readLines(lines);
        // Drops the empty entry after the last line break, and with it any argument that was
        // itself empty.
        lines.removeEmptyStrings();
        return lines;
    }

    juce::File folder;
    juce::String oldPath;
    juce::File oldFolder;
};
}

TEST(Launcher, AnAddressReachesTheOpenerAsOneArgumentAndNeverAShell)
{
    FakePrograms fakes;
    ASSERT_TRUE(SxLauncher::openUrl("https://x/a;touch f"));
    SxLauncher::waitForStartedPrograms();
    EXPECT_EQ(fakes.argumentsOf("xdg-open"), juce::StringArray("https://x/a;touch f"));
    EXPECT_FALSE(fakes.folder.getChildFile("f").exists());
}

TEST(Launcher, OnlyWebAndFileAddressesAreOpened)
{
    FakePrograms fakes;
    struct Case
    {
        const char* address;
        bool opened;
    };
    for (const Case& c : { Case { "http://example.org/", true }, Case { "HTTPS://example.org/a b", true },
                           Case { "file:///tmp/a.jpg", true }, Case { "javascript:alert(1)", false },
                           Case { "ftp://example.org/", false }, Case { "/etc/passwd", false },
                           Case { "--help", false }, Case { "", false } })
    {
        // Removes the record of the case before, so that its existence speaks for this address
        // alone.
        fakes.folder.getChildFile("xdg-open.args").deleteFile();
        EXPECT_EQ(SxLauncher::openUrl(c.address), c.opened) << c.address;
        SxLauncher::waitForStartedPrograms();
        EXPECT_EQ(fakes.folder.getChildFile("xdg-open.args").exists(), c.opened) << c.address;
    }
}

TEST(Launcher, RevealOpensTheFolderAndPrintHandsTheFileToLp)
{
    FakePrograms fakes;
    // The name starts with a dash, but the full path passed to lp starts with a slash and cannot
    // be taken for an option.
    const auto photo = fakes.folder.getChildFile("shots").getChildFile("-n a.jpg");
    ASSERT_TRUE(photo.create());

    ASSERT_TRUE(SxLauncher::revealInFileManager(photo));
    ASSERT_TRUE(SxLauncher::printFile(photo, { "-t", "a;b $(touch f)" }));
    SxLauncher::waitForStartedPrograms();
    EXPECT_EQ(fakes.argumentsOf("xdg-open"), juce::StringArray(photo.getParentDirectory().getFullPathName()));
    EXPECT_EQ(fakes.argumentsOf("lp"), juce::StringArray(juce::String("-t"), juce::String("a;b $(touch f)"), photo.getFullPathName()));
    EXPECT_FALSE(fakes.folder.getChildFile("f").exists());

    EXPECT_FALSE(SxLauncher::printFile(fakes.folder.getChildFile("missing.jpg")));
    EXPECT_FALSE(SxLauncher::revealInFileManager(fakes.folder.getChildFile("missing")));
    EXPECT_FALSE(SxLauncher::startProgram({}));
    EXPECT_FALSE(SxLauncher::startProgram({ "no-such-program-anywhere" }));
    // runProgram waits and answers the exit code, or -1 when nothing could be started.
    EXPECT_EQ(SxLauncher::runProgram({ "no-such-program-anywhere" }), -1);
    EXPECT_EQ(SxLauncher::runProgram({ "sh", "-c", "exit 3" }), 3);
}
