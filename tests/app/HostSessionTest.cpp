/*
 * Checks how the application works out which host started it and where the two exchange files.
 * HostSession gets a FakeProcesses object where a test needs a chosen parent or set of running
 * programs, while folders and files are real ones on disk. A host code leads to an exchange
 * folder, the folder to file paths, and the paths to a request that is read from them. Two tests
 * change environment variables of the whole process and undo that before they end, so their order
 * of steps matters. The last test works on the live process table with a spawned child.
 */
#include "HostSessionTestSupport.h"
#include "common/TestSupport.h"
#include "app/LaunchArguments.h"
#include "core/SxAppServices.h"
#include "plugin/ExchangeFiles.h"
#include "common/Waits.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hosttest;

extern char** environ;

TEST(HostSession, HostCodesAnswerTheirKinds)
{
    struct Case
    {
        int32_t code;
        std::vector<int> kinds; // kinds answered true among 0 to 11
    };
    // Code 5 is the odd one: it answers kinds 5 and 7 but not kind 1, which each of the other
    // nonzero codes here answers besides its own number.
    const Case cases[] = {
        { 0, { 0 } },     { 2, { 1, 2 } },  { 3, { 1, 3 } },   { 4, { 1, 4 } },   { 5, { 5, 7 } },
        { 8, { 1, 8 } },  { 9, { 1, 9 } },  { 10, { 1, 10 } }, { 11, { 1, 11 } },
    };
    for (const auto& c : cases)
        for (int kind = 0; kind <= 11; ++kind)
        {
            // Kinds left out of a row must answer false, so code 2 is also tested against 0 and 3
            // to 11.
            const bool expected = std::find(c.kinds.begin(), c.kinds.end(), kind) != c.kinds.end();
            EXPECT_EQ(HostSession::isHostedBy(c.code, kind), expected) << "code " << c.code << " kind " << kind;
        }
}

TEST(HostSession, TheHostComesFromTheParentTheRunningProcessesAndTheFirstArgument)
{
    const juce::File documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // The request files of some rows are written here, so the folder has to exist first.
    documents.createDirectory();
    const juce::File exchange = testsupport::makeScratchFolder("VarnoltCommon");
    // The host word and the folder path form one argument with nothing between them, as in
    // "Photoshop/tmp/.../VarnoltCommon/".
    const juce::String plugInArgument = "Photoshop" + exchange.getFullPathName() + "/";

    struct Case
    {
        const char* name;
        bool parentReadable;
        const char* parent;
        juce::StringArray running;
        bool requestInDocuments;
        juce::StringArray arguments;
        int32_t code;
    };
    // Only the first argument counts, and its case matters: "Photoshop" gives 2, "photoshop" gives
    // 0. PHOTOS as first argument yields 0 even under a Lightroom parent. Affinity needs both the
    // running program and the request files in the documents folder, and an unreadable parent
    // gives 0 although both are there.
    const Case cases[] = {
        { "plug-in folder", true, "bash", {}, false, { plugInArgument }, 2 },
        { "bare word", true, "bash", {}, false, { "Photoshop" }, 2 },
        { "lower-case word", true, "bash", {}, false, { "photoshop" }, 0 },
        { "file with the word", true, "bash", {}, false, { "/tmp/Photoshop exports/a.jpg" }, 0 },
        { "word not first", true, "bash", {}, false, { "/tmp/a.jpg", "Photoshop" }, 0 },
        { "Lightroom parent", true, "com.adobe.Lightroom6", {}, false, {}, 4 },
        { "Photos cancels", true, "com.adobe.lightroom", {}, false, { "PHOTOS" }, 0 },
        { "Affinity with a request", true, "bash", { "com.seriflabs.affinityphoto" }, true, {}, 10 },
        { "Affinity without", true, "bash", { "com.seriflabs.affinityphoto" }, false, {}, 0 },
        { "Affinity 2 with a request", true, "bash", { "com.seriflabs.affinityphoto2" }, true, {}, 11 },
        { "parent unreadable", false, "", { "com.seriflabs.affinityphoto" }, true, {}, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Rows share one documents folder. Without this, the files of "Affinity with a request"
        // would still be there for "Affinity without", which expects 0.
        documents.getChildFile(".VarnImg.dat").deleteFile();
        documents.getChildFile(".VarnFlag.dat").deleteFile();
        if (c.requestInDocuments)
        {
            documents.getChildFile(".VarnImg.dat").replaceWithText("x");
            documents.getChildFile(".VarnFlag.dat").replaceWithText("x");
        }
        FakeProcesses processes;
        processes.parentReadable = c.parentReadable;
        processes.parent = c.parent;
        processes.running = c.running;
        EXPECT_EQ(HostSession::detectHostCode(0, processes, c.arguments), c.code);
    }
    // The last rows leave their request behind, and a later test or run would find it in the
    // documents folder.
    documents.getChildFile(".VarnImg.dat").deleteFile();
    documents.getChildFile(".VarnFlag.dat").deleteFile();

    // This check is looser about case than the detection above: "photoshop" is a host word here,
    // yet it gives host code 0.
    for (const juce::String word : { "Photoshop", "photoshop", "PHOTOS", "lightroom", "paintShop", "Affinity", "Affinity2" })
        EXPECT_TRUE(LaunchArguments::isHostWord(word)) << word;
    // A path may follow the word, but not just any: the scratch exchange folder is accepted,
    // /no/such/folder is not.
    EXPECT_TRUE(LaunchArguments::isHostWord(plugInArgument));
    EXPECT_FALSE(LaunchArguments::isHostWord("Photoshop/no/such/folder"));
    EXPECT_FALSE(LaunchArguments::isHostWord("~/Photoshop exports/a.jpg"));
    EXPECT_FALSE(LaunchArguments::isHostWord("Affinity3"));
}

TEST(HostSession, ExchangePathsTakeTheCommonFolderOrTheArgumentsExchangeFolder)
{
    // Folders are compared as exact strings, so the closing slash belongs to the expected value.
    const juce::String common = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getFullPathName()
                                + "/VarnoltCommon/";
    // An argument's folder is taken when it is called VarnoltCommon and holds the request flag.
    // This one meets both conditions, "other" has only the flag and "empty" only the name, so
    // those two fall back to the common folder.
    const juce::File named = testsupport::makeScratchFolder("elsewhere").getChildFile("VarnoltCommon");
    named.createDirectory();
    named.getChildFile(".VarnFlag.dat").replaceWithText("x");
    const juce::File other = testsupport::makeScratchFolder("other");
    other.getChildFile(".VarnFlag.dat").replaceWithText("x");
    const juce::File empty = testsupport::makeScratchFolder("empty").getChildFile("VarnoltCommon");
    empty.createDirectory();

    struct Case
    {
        const char* name;
        int32_t code;
        juce::StringArray arguments;
        juce::String folder; // empty: paths keep their relative names
    };
    // Code 10 finds its folder with no argument at all, while code 2 without one gets none. Code 0
    // gets none even when the argument names a host.
    const Case cases[] = {
        { "common folder", 2, { "Photoshop" }, common },
        { "the plug-in's folder", 2, { "Photoshop" + named.getFullPathName() + "/" }, named.getFullPathName() + "/" },
        { "not an exchange folder", 2, { "Photoshop" + other.getFullPathName() }, common },
        { "no request there", 2, { "Photoshop" + empty.getFullPathName() }, common },
        { "Affinity without arguments", 10, {}, HostSession::containerDocumentsFolder("com.seriflabs.affinityphoto") },
        { "no arguments", 2, {}, "" },
        { "no host", 0, { "Photoshop" }, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeProcesses processes;
        const juce::String folder = HostSession::exchangeFolderFor(c.code, processes, c.arguments);
        EXPECT_EQ(folder, c.folder);
        if (folder.isEmpty())
            continue;
        // Trimming the expected folder first means exactly one slash must stand before the file
        // name, whether or not the folder ended in one.
        EXPECT_EQ(HostSession::exchangeFilePath(folder, FxImageFile), c.folder.trimCharactersAtEnd("/") + "/.VarnImg.dat");
        // A name that starts with ".\" must lose that prefix; otherwise the backslash would become
        // part of the file name on this platform.
        EXPECT_EQ(HostSession::exchangeFilePath(folder, ".\\.VarnActionData.dat"),
                  c.folder.trimCharactersAtEnd("/") + "/.VarnActionData.dat");
    }
}

TEST(HostSession, APluginRequestIsReadWhenBothFilesOpenAndItsCountsFit)
{
    const juce::File folder = testsupport::makeScratchFolder("request");
    const juce::String flag = folder.getChildFile(".VarnFlag.dat").getFullPathName();
    const juce::String image = folder.getChildFile(".VarnImg.dat").getFullPathName();
    Request request;
    request.settings = "<recorded/>";
    juce::String name;
    // No valid count is negative, so a length that was never filled in can't pass for a real one.
    int32_t length = -1;

    juce::File(flag).replaceWithText("x");
    writeBytes(juce::File(image), request.bytes());
    ASSERT_TRUE(HostSession::readPluginRequest(flag, image, name, length));
    EXPECT_EQ(name, "Stormtone");
    // "<recorded/>" has 11 characters and the count includes the closing zero, which makes 12.
    EXPECT_EQ(length, (int32_t) request.settings.size() + 1);

    // A length that runs past the file.
    Bytes cut = request.bytes();
    // The name block takes 14 bytes: 4 for the count, 9 for "Stormtone" and 1 for the zero. Six
    // more bytes hold the settings count and only 2 of the 12 bytes it promises.
    cut.resize(14 + 6);
    writeBytes(juce::File(image), cut);
    EXPECT_FALSE(HostSession::readPluginRequest(flag, image, name, length));

    // Without the request flag.
    writeBytes(juce::File(image), request.bytes());
    // The image file is whole again at this point, so the missing flag alone must cause the
    // refusal.
    juce::File(flag).deleteFile();
    EXPECT_FALSE(HostSession::readPluginRequest(flag, image, name, length));
}

TEST(HostSession, ThePlugInFindsTheFoldersTheFrameworkFinds)
{
    const juce::String previous = juce::SystemStats::getEnvironmentVariable("HOME", "");
    const juce::File home = testsupport::makeScratchFolder("home");
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    // JUCE's answer is the reference, and the plug-in's own lookup must give the same string.
    // EXPECT doesn't leave the test on a mismatch, so HOME is still restored at the end.
    const auto same = [] {
        EXPECT_EQ(juce::String(userApplicationDataFolder()),
                  juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getFullPathName());
        EXPECT_EQ(juce::String(userDocumentsFolder()),
                  juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName());
    };
    // With no user-dirs.dirs yet, both sides must agree on the default folders.
    same();
    // JUCE takes a folder from user-dirs.dirs only if it exists, so the folders are made before
    // the file names them.
    home.getChildFile(".config").createDirectory();
    home.getChildFile("Papers").createDirectory();
    home.getChildFile("Settings").createDirectory();
    // A comment line, leading spaces and both kinds of quotes test the plug-in's parsing against
    // JUCE's.
    home.getChildFile(".config/user-dirs.dirs")
        .replaceWithText("# dirs\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n  XDG_CONFIG_HOME='$HOME/Settings'\n");
    same();
    // Papers still exists but the entry now names a missing folder, so both sides must fall back
    // in the same way.
    home.getChildFile(".config/user-dirs.dirs").replaceWithText("XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n");
    same();
    setenv("HOME", previous.toRawUTF8(), 1);
}

TEST(HostSession, TheTemporaryFolderIsPerProcessOnlyForSiblingsInAPlugInSession)
{
    const juce::File base = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Varn Pack");
    unsetenv("VARN_STAMPIRA_PLUGIN_SESSION");
    // A sibling product without the session variable stays in the shared folder.
    EXPECT_EQ(HostSession::getTemporaryFolder("Varn Pack", "com.x.StampiraStudioMac", "com.x"), base);
    setenv("VARN_STAMPIRA_PLUGIN_SESSION", "", 1);
    // The variable alone isn't enough: the VarnPackMac id keeps the shared folder, while
    // MosaikonPro2MAS below gets one of its own.
    EXPECT_EQ(HostSession::getTemporaryFolder("Varn Pack", "com.x.VarnPackMac", "com.x"), base);
    const juce::File session = HostSession::getTemporaryFolder("Varn Pack", "com.x.MosaikonPro2MAS", "com.x");
    EXPECT_EQ(session, base.getChildFile("Plugin Sessions").getChildFile(juce::String((int) getpid())));
    // The call creates the folder as well as naming it.
    EXPECT_TRUE(session.isDirectory());
    unsetenv("VARN_STAMPIRA_PLUGIN_SESSION");
    EXPECT_TRUE(base.isDirectory());
    EXPECT_EQ(SxAppServices::get().getTemporaryFolder(), base);
}

TEST(HostSession, ProcessesAreKnownByTheirSandboxIdOrExecutableName)
{
    EXPECT_EQ(ProcessTable::identifierOf((int) getpid()),
              juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileName());
    ProcessTable table;
    juce::String parent;
    EXPECT_TRUE(table.parentIdentifier(parent));
    EXPECT_TRUE(parent.isNotEmpty());
    EXPECT_FALSE(table.isRunning("no-such-process-here"));

    // A child in a sandbox carries its application id.
    const char* argv[] = { "/bin/sleep", "10", nullptr };
    // The child gets this list as its whole environment and inherits nothing from the test, so its
    // application id comes from here.
    const char* envp[] = { "FLATPAK_ID=com.seriflabs.affinityphoto2", nullptr };
    pid_t child = -1;
    // ASSERT is fine here because a failed spawn leaves no child. The checks after it use EXPECT,
    // so the kill and the wait below are reached.
    ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, const_cast<char**>(argv), const_cast<char**>(envp)), 0);
    // The new program's environment shows in /proc a moment after the spawn returns.
    testsupport::waitUntil([&] { return ProcessTable::identifierOf((int) child) != "sleep"; });
    EXPECT_EQ(ProcessTable::identifierOf((int) child), "com.seriflabs.affinityphoto2");
    EXPECT_TRUE(table.isRunning("com.seriflabs.affinityphoto2"));
    kill(child, SIGKILL);
    // A killed child keeps its entry in the process table until its parent waits for it.
    waitpid(child, nullptr, 0);
}
