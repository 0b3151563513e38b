/*
 * Tests how the plug-ins carried in the application bundle are checked and copied into Photoshop,
 * Affinity or chosen folders. InstallerFixture is the installer's environment as well as the test
 * fixture: it redirects the system root, home folder, bundle and administrator program into a
 * scratch folder, and its hooks make renames or folder creation fail. CapturedDialogs answers the
 * alerts and panels and keeps them for inspection. Both are registered in SetUp and withdrawn in
 * TearDown. The tests build up from validation, through a single copy and a whole folder with its
 * fallbacks, to the complete dialog and its summary.
 */
#include "outreach/OutreachDialogs.h"
#include "outreach/PluginFolderInstall.h"
#include "outreach/PluginInstaller.h"
#include "outreach/PluginInstallerEnvironment.h"

#include "OutreachTestSupport.h"
#include "common/TestSupport.h"
#include "ui/AppDataTestServices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The prefix comes from the build. Expected identifiers and error domains are formed from it, so
// they follow a changed value.
const juce::String prefix = VARN_BUNDLE_PREFIX;

juce::String plist(const juce::StringPairArray& values)
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // The ampersand is replaced first. The other way round, the ampersand of an already escaped
    // bracket would be escaped again. Keys are written as they are, so they must not need
    // escaping.
    for (const auto& key : values.getAllKeys())
        text << "\t<key>" << key << "</key>\n\t<string>"
             << values[key].replace("&", "&amp;").replace("<", "&lt;") << "</string>\n";
    return text + "</dict>\n</plist>\n";
}

// A plug-in bundle: Contents/Info.plist and an executable Contents/Linux/<name>.
void makePlugin(const juce::File& plugin, const juce::String& identifier, const juce::String& version,
                const juce::String& marker, const juce::String& legacyName = {})
{
    juce::StringPairArray values;
    // An empty identifier leaves the key out, which makes a bundle that can be recognised only by
    // its legacy name.
    if (identifier.isNotEmpty())
        values.set("CFBundleIdentifier", identifier);
    if (legacyName.isNotEmpty())
        values.set("CFBundleName", legacyName);
    values.set("CFBundleShortVersionString", version);
    values.set("CFBundleExecutable", "Filter.so");
    // An ASSERT in a helper returns from the helper only; the calling test goes on with an
    // incomplete bundle.
    ASSERT_TRUE(plugin.getChildFile("Contents/Linux").createDirectory());
    ASSERT_TRUE(plugin.getChildFile("Contents/Info.plist").replaceWithText(plist(values)));
    const juce::File executable = plugin.getChildFile("Contents/Linux/Filter.so");
    // The marker is the whole content of the executable, so a test can tell which copy lies at a
    // place. The mode set below matters, because validation rejects a plug-in whose executable bit
    // is missing.
    ASSERT_TRUE(executable.replaceWithText(marker));
    ::chmod(executable.getFullPathName().toRawUTF8(), 0755);
}

// Gives an empty string when there is no such file, for example when a plain file lies where the
// bundle should be.
juce::String markerOf(const juce::File& plugin)
{
    return plugin.getChildFile("Contents/Linux/Filter.so").loadFileAsString();
}

juce::var entry(const juce::String& filename, const juce::String& identifier, const juce::String& legacyName)
{
    // The var returned below shares ownership of this object by reference count, so nothing has to
    // delete it.
    auto* object = new juce::DynamicObject();
    object->setProperty("filename", filename);
    object->setProperty("identifier", identifier);
    object->setProperty("legacyName", legacyName);
    return juce::var(object);
}

// Hidden installer leftovers in a folder.
juce::StringArray hiddenItems(const juce::File& folder)
{
    juce::StringArray names;
    // The pattern covers both the staged ".VarnPlugin-" copies and the ".VarnPrevious-" copies set
    // aside. The search includes hidden files and does not go into sub-folders.
    for (const auto& item : folder.findChildFiles(juce::File::findFilesAndDirectories, false, ".Varn*"))
        names.add(item.getFileName());
    return names;
}

// Takes the place of the real dialogs. Alerts are answered with a button index by the answer
// function, and folder panels from a queue of prepared folders.
struct CapturedDialogs : OutreachDialogs
{
    struct Alert
    {
        juce::String message, text;
        juce::StringArray buttons;
    };
    juce::Array<Alert> alerts;
    juce::Array<FolderPanel> panels;
    // Index 0 is the first button, which is "Install / Update All" in the installer's main alert.
    std::function<int(const Alert&)> answer = [](const Alert&) { return 0; };
    juce::Array<juce::File> folderAnswers;

    int runAlert(const juce::String& message, const juce::String& text, const juce::StringArray& buttons) override
    {
        // Stored before it is answered, so even an alert the test did not expect can be examined
        // afterwards.
        alerts.add({ message, text, buttons });
        return answer(alerts.getLast());
    }
    // Warnings join the same list, with "OK" as their button, so the order of alerts and warnings
    // is kept.
    void showWarning(const juce::String& message, const juce::String& text) override { alerts.add({ message, text, { "OK" } }); }
    juce::File chooseFolder(const FolderPanel& panel) override
    {
        panels.add(panel);
        // Each panel uses up one prepared folder, oldest first. With none left it returns an empty
        // File, which the installer takes as a cancelled panel.
        return folderAnswers.isEmpty() ? juce::File() : folderAnswers.removeAndReturn(0);
    }
};

// A temporary system root and home folder, an application bundle of the
// carried plug-ins (the table's names) with the value reader, a fake
// administrator program, and renames that can be made to fail.
struct InstallerFixture : ::testing::Test, PluginInstallerEnvironment
{
    AppDataTestServices services { "Installer" };
    CapturedDialogs dialogs;
    // The folders below are derived from this one in their initialisers, so it has to be declared
    // before them.
    juce::File scratch = testsupport::makeScratchFolder("PluginInstaller");
    juce::File root = scratch.getChildFile("root");
    juce::File home = scratch.getChildFile("home");
    juce::File bundle = scratch.getChildFile("bundle");
    juce::File administrator = scratch.getChildFile("fake-pkexec");
    PluginInstallerContext context { "Varn Pack", getBundledPluginList() };
    // Both hooks return an errno value to fail with, or 0 to let the real operation go ahead. An
    // unset hook changes nothing.
    std::function<int(const juce::File&, const juce::File&)> renameHook;
    std::function<int(const juce::File&)> createHook;

    void SetUp() override
    {
        root.createDirectory();
        home.createDirectory();
        bundle.createDirectory();
        // The application's version. Validation wants the carried plug-ins to have the same one,
        // so the loop below uses 1.2.23 too.
        bundle.getChildFile("Info.plist").replaceWithText(plist(outreachtest::pairs({ { "CFBundleShortVersionString", "1.2.23" } })));
        for (const auto& plugin : context.plugins)
            makePlugin(bundle.getChildFile("PlugIns").getChildFile(plugin["filename"].toString()),
                       plugin["identifier"].toString(), "1.2.23", "new");
        // The value reader has to lie inside the bundle and be executable, which a copy alone
        // would not guarantee.
        ASSERT_TRUE(juce::File(VARN_PLIST_READER).copyFileTo(bundle.getChildFile("varn-plist-value")));
        ::chmod(bundle.getChildFile("varn-plist-value").getFullPathName().toRawUTF8(), 0755);
        // Runs the command it is given with its arguments untouched, so the administrator step
        // works here without any authentication.
        setAdministratorScript("exec \"$@\"");
        PluginInstallerEnvironment::setInstance(this);
        OutreachDialogs::setInstance(&dialogs);
    }
    void TearDown() override
    {
        // Both registrations point into this fixture, so they are withdrawn before it is
        // destroyed.
        OutreachDialogs::setInstance(nullptr);
        PluginInstallerEnvironment::setInstance(nullptr);
        scratch.deleteRecursively();
    }

    void setAdministratorScript(const juce::String& body)
    {
        // The explicit line ending matters: with a carriage return after "/bin/sh" the script's
        // interpreter would not be found.
        administrator.replaceWithText("#!/bin/sh\n" + body + "\n", false, false, "\n");
        ::chmod(administrator.getFullPathName().toRawUTF8(), 0755);
    }

    juce::File getSystemRoot() override { return root; }
    juce::File getHomeFolder() override { return home; }
    juce::File getRunningApplicationBundle() override { return bundle; }
    juce::String getAdministratorProgram() override { return administrator.getFullPathName(); }
    int renameItem(const juce::File& from, const juce::File& to) override
    {
        // A failure from the hook is returned without touching any file, so the items stay as a
        // refused rename would leave them.
        if (renameHook)
            if (const int e = renameHook(from, to); e != 0)
                return e;
        return PluginInstallerEnvironment::renameItem(from, to);
    }
    int createFolders(const juce::File& folder) override
    {
        if (createHook)
            if (const int e = createHook(folder); e != 0)
                return e;
        return PluginInstallerEnvironment::createFolders(folder);
    }

    // The installer writes the path of a retained backup into the row, so tests make a new row for
    // each installation.
    PluginInstallRow rowFor(int index) const
    {
        const auto& plugin = context.plugins.getReference(index);
        return { context.applicationName, plugin["filename"].toString(), plugin["identifier"].toString(),
                 plugin["legacyName"].toString(), {} };
    }
    juce::File source(int index) const
    {
        return bundle.getChildFile("PlugIns").getChildFile(context.plugins[index]["filename"].toString());
    }
    // A Photoshop folder below the scratch root. The administrator step accepts it, while it
    // refuses the scratch folder itself.
    juce::File photoshop() const { return root.getChildFile("Library/Application Support/Adobe/Plug-Ins/CC"); }
};
}

TEST(PluginInstaller, BundledListHoldsTheEighteenCarriedPlugins)
{
    const auto list = getBundledPluginList();
    // An ASSERT, since the indexes used below need the full list.
    ASSERT_EQ(list.size(), 18);
    EXPECT_EQ(list[0]["filename"].toString(), "RinsewellPlugin.plugin");
    // The ampersand stays in the file name and the legacy name, while the identifier spells it
    // "And".
    EXPECT_EQ(list[3]["filename"].toString(), "StormtoneB&WPlugin.plugin");
    EXPECT_EQ(list[3]["identifier"].toString(), prefix + ".VarnPack.Plugin.StormtoneBAndW");
    EXPECT_EQ(list[3]["legacyName"].toString(), "StormtoneB&WPlugin");
    EXPECT_EQ(list[17]["identifier"].toString(), prefix + ".VarnPack.Plugin.Yesterview");
}

// Works without the fixture on the bundle the build has produced, so it fails if a plug-in is
// missing there or has the wrong version.
TEST(PluginInstaller, TheBuiltApplicationCarriesAValidCollection)
{
    PluginInstallerContext context { "Varn Pack", getBundledPluginList() };
    InstallerError error;
    EXPECT_TRUE(validateBundledPlugins(context, juce::File(VARN_BUILD_BUNDLE), &error)) << error.description;
}

TEST_F(InstallerFixture, ValidationNamesTheFirstMismatchedPlugin)
{
    InstallerError error;
    // The undamaged bundle has to pass first, so that the failures below can be put down to the
    // damage.
    EXPECT_TRUE(validateBundledPlugins(context, bundle, &error));

    struct Case
    {
        const char* what;
        std::function<void(const juce::File&)> damage;
    };
    const Case cases[] = {
        { "other version", [&](const juce::File& p) { makePlugin(p, context.plugins[4]["identifier"].toString(), "1.0", "x"); } },
        { "other identifier", [](const juce::File& p) { makePlugin(p, "com.other.Filter", "1.2.23", "x"); } },
        { "missing", [](const juce::File& p) { p.deleteRecursively(); } },
        { "not executable",
          [](const juce::File& p) { ::chmod(p.getChildFile("Contents/Linux/Filter.so").getFullPathName().toRawUTF8(), 0644); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Index 4 is the Grimewell plug-in named in the expected message; the plug-ins before it
        // are intact.
        const juce::File plugin = source(4);
        const juce::File saved = scratch.getChildFile("saved.plugin");
        ASSERT_TRUE(plugin.copyDirectoryTo(saved));
        c.damage(plugin);
        // Cleared so that a message left from the previous case cannot satisfy the checks.
        error = {};
        EXPECT_FALSE(validateBundledPlugins(context, bundle, &error));
        EXPECT_EQ(error.description, "The included GrimewellPlugin.plugin is missing or mismatched. Reinstall the complete application.");
        EXPECT_EQ(error.domain, prefix + ".PluginCollection");
        EXPECT_EQ(error.code, 1);
        plugin.deleteRecursively();
        // Moved and not copied, which restores the bundle and also frees the name for the next
        // case.
        ASSERT_TRUE(saved.moveFileTo(plugin));
    }

    // A plug-in folder that is a link out of the bundle does not count as carried.
    const juce::File outside = scratch.getChildFile("outside.plugin");
    ASSERT_TRUE(source(0).moveFileTo(outside));
    // The link has the right name and leads to a complete plug-in, so only its being a link can
    // make the validation fail.
    ASSERT_TRUE(outside.createSymbolicLink(source(0), false));
    EXPECT_FALSE(validateBundledPlugins(context, bundle, nullptr));

    PluginInstallerContext empty { "Varn Pack", {} };
    error = {};
    // An empty list is refused as well, but with no description, as there is no plug-in to name.
    EXPECT_FALSE(validateBundledPlugins(empty, bundle, &error));
    EXPECT_TRUE(error.description.isEmpty());
}

TEST_F(InstallerFixture, CopyReplacesTheSamePluginAndRefusesUnrelatedItems)
{
    const juce::File folder = scratch.getChildFile("host");
    const juce::File destination = folder.getChildFile("RinsewellPlugin.plugin");
    const juce::String unrelated = "An unrelated item or alias already exists at " + destination.getFullPathName()
                                   + ". Move it aside before installing.";
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        bool installs;
    };
    // What may be replaced is decided by identity and not by file name. A bundle counts as the
    // same plug-in through its identifier or, if it has none, through the legacy name; its version
    // does not matter. A link is refused even when the bundle behind it is the right one.
    const Case cases[] = {
        { "free place", [] {}, true },
        { "same plug-in, older version", [&] { makePlugin(destination, rowFor(0).identifier, "0.9", "old"); }, true },
        { "older build with the legacy name", [&] { makePlugin(destination, {}, "0.9", "old", "RinsewellPlugin"); }, true },
        { "another plug-in", [&] { makePlugin(destination, "com.other.Plugin", "1.2.23", "old"); }, false },
        { "plain file", [&] { folder.createDirectory(); destination.replaceWithText("old"); }, false },
        { "link to the same plug-in",
          [&] {
              makePlugin(scratch.getChildFile("elsewhere.plugin"), rowFor(0).identifier, "0.9", "old");
              folder.createDirectory();
              scratch.getChildFile("elsewhere.plugin").createSymbolicLink(destination, true);
          },
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts without the host folder. For "free place" nothing makes it again, so
        // the installer has to create it.
        folder.deleteRecursively();
        c.prepare();
        PluginInstallRow row = rowFor(0);
        InstallerError error;
        EXPECT_EQ(installPluginCopy(row, source(0), folder, &error, {}), c.installs);
        // Neither a staged copy nor an old one may be left behind, whether the installation
        // succeeded or was refused.
        EXPECT_TRUE(hiddenItems(folder).isEmpty()) << hiddenItems(folder).joinIntoString(", ");
        EXPECT_TRUE(row.backupPath.isEmpty());
        if (c.installs)
        {
            EXPECT_TRUE(error.description.isEmpty());
            EXPECT_EQ(markerOf(destination), "new");
        }
        else
        {
            EXPECT_EQ(error.description, unrelated);
            EXPECT_EQ(error.domain, prefix + ".PluginInstaller");
            // For the link this reads through to the bundle behind it, so it also shows that the
            // target was not overwritten.
            EXPECT_NE(markerOf(destination), "new");
        }
    }

    // Never into the application's own bundle, also through a link.
    PluginInstallRow row = rowFor(0);
    InstallerError error;
    // The link lies outside the bundle and only its target is inside, so comparing the paths as
    // written would miss it.
    const juce::File link = scratch.getChildFile("into-bundle");
    ASSERT_TRUE(bundle.getChildFile("Extras").createDirectory());
    ASSERT_TRUE(bundle.getChildFile("Extras").createSymbolicLink(link, true));
    EXPECT_FALSE(installPluginCopy(row, source(0), link, &error, {}));
    EXPECT_EQ(error.description, "Choose a plugin folder outside the application bundle.");
    EXPECT_FALSE(bundle.getChildFile("Extras/RinsewellPlugin.plugin").exists());
}

// A replacement takes several renames: the old copy is moved aside, the staged new copy is moved
// in and, if that fails, the old copy is moved back. The cases let different steps fail and check
// what remains in the folder.
TEST_F(InstallerFixture, FailedRenamesKeepThePreviousPlugin)
{
    const juce::File folder = scratch.getChildFile("host");
    const juce::File destination = folder.getChildFile("RinsewellPlugin.plugin");
    struct Case
    {
        const char* what;
        bool failMoveAside, failRestore;
        const char* expectedMarker;
        bool backupRetained;
    };
    const Case cases[] = {
        { "moving the old copy aside fails", true, false, "old", false },
        { "moving the new copy in fails", false, false, "old", false },
        { "moving in and restoring fail", false, true, nullptr, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        folder.deleteRecursively();
        makePlugin(destination, rowFor(0).identifier, "0.9", "old");
        // Tells the steps apart by the item being moved: the destination itself is the old copy
        // going aside, ".VarnPlugin-" is the new copy going in and ".VarnPrevious-" is the old
        // copy coming back. EXDEV is the error for a rename across file systems.
        renameHook = [&](const juce::File& from, const juce::File& to) {
            if (from == destination)
                return c.failMoveAside ? EXDEV : 0;
            if (from.getFileName().startsWith(".VarnPlugin-"))
                return EXDEV;
            if (from.getFileName().startsWith(".VarnPrevious-") && c.failRestore)
                return EXDEV;
            juce::ignoreUnused(to);
            return 0;
        };
        PluginInstallRow row = rowFor(0);
        InstallerError error;
        EXPECT_FALSE(installPluginCopy(row, source(0), folder, &error, {}));
        // The hook refers to locals of this loop round, so it is taken away before they end.
        renameHook = nullptr;
        // The third case has no expected marker, because nothing is left at the destination.
        if (c.expectedMarker != nullptr)
            EXPECT_EQ(markerOf(destination), c.expectedMarker);
        if (c.backupRetained)
        {
            EXPECT_FALSE(destination.exists());
            ASSERT_TRUE(row.backupPath.isNotEmpty());
            EXPECT_EQ(markerOf(juce::File(row.backupPath)), "old");
            EXPECT_EQ(error.description, "Installation failed. The previous plugin is retained at " + row.backupPath + ".");
            // The backup is the only hidden item, so the staged new copy was cleaned up even
            // though the restore failed.
            EXPECT_EQ(hiddenItems(folder), juce::StringArray(juce::File(row.backupPath).getFileName()));
        }
        else
        {
            // When the old copy is back in place, the caller gets the error of the failed rename
            // and the path of the destination.
            EXPECT_EQ(error.domain, InstallerError::posixDomain);
            EXPECT_EQ(error.code, EXDEV);
            EXPECT_EQ(error.filePath, destination.getFullPathName());
            EXPECT_TRUE(row.backupPath.isEmpty());
            EXPECT_TRUE(hiddenItems(folder).isEmpty());
        }
    }

    // A retained backup is counted in the folder result.
    folder.deleteRecursively();
    makePlugin(destination, rowFor(0).identifier, "0.9", "old");
    // Refuses any rename that ends at this one destination, so both moving in and restoring fail
    // for it. Moving the old copy aside has another target and works.
    renameHook = [&](const juce::File&, const juce::File& to) { return to == destination ? EXDEV : 0; };
    const juce::var result = installPluginsIntoFolder(context, bundle, folder, "Selected folder", false, false);
    renameHook = nullptr;
    // One of the 18 fails and the other 17 are still installed, so a failure does not stop the
    // folder.
    EXPECT_EQ((int) result["count"], 17);
    EXPECT_EQ((int) result["backups"], 1);
    ASSERT_EQ(result["failures"].size(), 1);
    EXPECT_TRUE(result["failures"][0].toString().startsWith("RinsewellPlugin: Installation failed. The previous plugin is retained at "));
}

TEST_F(InstallerFixture, AdministratorStepPassesValuesOnlyAsArguments)
{
    // Every value an argument: quotes, "$( )" and newlines reach the script
    // as text and run nothing.
    const juce::String odd = "It's \"$(touch PWNED)\"\nx`touch PWNED2`";
    // photoshop() is derived from root, so from here on the target path contains the odd text as
    // well.
    root = scratch.getChildFile("root " + odd);
    root.createDirectory();
    // The odd text is used as file name and legacy name, and the identifier has a quote and a
    // command substitution of its own. The entry goes first, so the ordinary ones must still work
    // after it.
    PluginInstallerContext oddContext { "Varn Pack", { entry(odd + ".plugin", prefix + ".Odd'$(id)", odd) } };
    makePlugin(bundle.getChildFile("PlugIns").getChildFile(odd + ".plugin"), prefix + ".Odd'$(id)", "1.2.23", "new");
    for (const auto& plugin : context.plugins)
        oddContext.plugins.add(plugin);

    InstallerError error;
    int installed = -1;
    EXPECT_TRUE(installPhotoshopPluginsAsAdministrator(oddContext, oddContext.plugins, bundle, photoshop(), &error, &installed))
        << error.description;
    // The odd entry and the 18 carried plug-ins make 19.
    EXPECT_EQ(installed, 19);
    EXPECT_EQ(markerOf(photoshop().getChildFile(odd + ".plugin")), "new");
    EXPECT_EQ(markerOf(photoshop().getChildFile("YesterviewPlugin.plugin")), "new");
    // An executed "touch" would leave its file in the script's working folder, so the scratch tree
    // and the test's own folder are both searched.
    EXPECT_TRUE(scratch.findChildFiles(juce::File::findFilesAndDirectories, true, "PWNED*").isEmpty());
    EXPECT_TRUE(juce::File::getCurrentWorkingDirectory().findChildFiles(juce::File::findFiles, false, "PWNED*").isEmpty());
    EXPECT_TRUE(hiddenItems(photoshop()).isEmpty());

    // An unrelated item stops the script at that entry; the entries before it stay installed.
    photoshop().getChildFile("ZinglinePlugin.plugin").deleteRecursively();
    photoshop().getChildFile("ZinglinePlugin.plugin").replaceWithText("mine");
    // Removed so that finding it again below proves this second run installed it.
    photoshop().getChildFile("RinsewellPlugin.plugin").deleteRecursively();
    EXPECT_FALSE(installPhotoshopPluginsAsAdministrator(context, context.plugins, bundle, photoshop(), &error, &installed));
    // Entry 0 was copied before the script reached the unrelated item at entry 1, and the count
    // says so although the call failed.
    EXPECT_EQ(installed, 1);
    EXPECT_EQ(error.description, "The destination contains a different item or alias.");
    EXPECT_EQ(photoshop().getChildFile("ZinglinePlugin.plugin").loadFileAsString(), "mine");
    EXPECT_EQ(markerOf(photoshop().getChildFile("RinsewellPlugin.plugin")), "new");

    // Any other folder is refused before anything runs.
    EXPECT_FALSE(installPhotoshopPluginsAsAdministrator(context, context.plugins, bundle, scratch, &error, &installed));
    EXPECT_EQ(error.description, "Unsupported Photoshop installation folder.");
    EXPECT_EQ(error.domain, prefix + ".PluginCollection");
}

TEST_F(InstallerFixture, AdministratorScriptRefusesALinkedFolder)
{
    const juce::File real = scratch.getChildFile("real");
    real.createDirectory();
    // Only the parent folders are real; the last part, "CC", becomes the link.
    root.getChildFile("Library/Application Support/Adobe/Plug-Ins").createDirectory();
    ASSERT_TRUE(real.createSymbolicLink(photoshop(), true));
    InstallerError error;
    int installed = -1;
    EXPECT_FALSE(installPhotoshopPluginsAsAdministrator(context, context.plugins, bundle, photoshop(), &error, &installed));
    // The -1 from above was overwritten, so the count is set on failure too.
    EXPECT_EQ(installed, 0);
    EXPECT_EQ(error.description, "Plugin folder contains an alias: " + photoshop().getFullPathName());
    EXPECT_EQ(real.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(InstallerFixture, RefusedPhotoshopFolderGoesThroughTheAdministratorStep)
{
    // The application may not make the folder; the administrator step installs everything.
    createHook = [&](const juce::File& folder) { return folder == photoshop() ? EACCES : 0; };
    // The last two flags choose the fallback for a refused folder: the first lets an Affinity
    // folder be asked for in a panel, the second allows the administrator step. The hook affects
    // only the application's own attempt, so the script can still make the folder.
    juce::var result = installPluginsIntoFolder(context, bundle, photoshop(), "Photoshop CC", false, true);
    EXPECT_EQ((int) result["count"], 18);
    EXPECT_EQ(result["failures"].size(), 0);
    EXPECT_EQ(markerOf(photoshop().getChildFile("SketchPlugin.plugin")), "new");

    // A dismissed authentication reports every pending entry with the cancel text.
    setAdministratorScript("exit 126");
    // The folder exists by now, but the hook goes on refusing it, so the administrator step is
    // tried again. 126 is the status pkexec gives for a dismissed authentication dialog.
    result = installPluginsIntoFolder(context, bundle, photoshop(), "Photoshop CC", false, true);
    EXPECT_EQ((int) result["count"], 0);
    ASSERT_EQ(result["failures"].size(), 18);
    EXPECT_EQ(result["failures"][2].toString(),
              "SlatewisePlugin: Administrator installation was cancelled. Some filters may have updated; run Install / "
              "Update All again.");

    // Without the fallback the permission error is reported per entry.
    result = installPluginsIntoFolder(context, bundle, photoshop(), "Photoshop CC", false, false);
    ASSERT_EQ(result["failures"].size(), 18);
    // Each line is the plug-in's name, a colon and the system's own text for the error.
    EXPECT_EQ(result["failures"][0].toString(), "RinsewellPlugin: " + juce::String(std::strerror(EACCES)));
}

TEST_F(InstallerFixture, RefusedAffinityFolderAsksOnceAndRemembersTheChosenFolder)
{
    const juce::File detected = home.getChildFile("Library/Application Support/Affinity Photo 2/Plugins/Varnolt");
    const juce::File chosen = scratch.getChildFile("granted");
    chosen.createDirectory();
    // Refuses only the detected folder, so the installation can succeed in the chosen one.
    createHook = [&](const juce::File& folder) { return folder == detected ? EACCES : 0; };
    dialogs.folderAnswers.add(chosen);

    const juce::var result = installPluginsIntoFolder(context, bundle, detected, "Affinity Photo 2 (website)", true, false);
    EXPECT_EQ((int) result["count"], 18);
    // The result names the folder that was really used and not the detected one.
    EXPECT_EQ(result["folder"].toString(), chosen.getFullPathName());
    ASSERT_EQ(dialogs.panels.size(), 1);
    EXPECT_EQ(dialogs.panels[0].buttonText, "Install Here");
    EXPECT_EQ(dialogs.panels[0].message,
              juce::String(juce::CharPointer_UTF8(u8"Affinity\u2019s plugin folder was detected at ")) + detected.getFullPathName()
                  + ". Select this folder to allow Varn Pack to install its plugin. No administrator access is requested.");
    EXPECT_EQ(markerOf(chosen.getChildFile("YesterviewPlugin.plugin")), "new");
    // The setting holds a JSON object that maps a detected path to the folder chosen in its place.
    const juce::var bookmarks = juce::JSON::parse(services.getSettings().getValue("VarnPluginHostBookmarks"));
    EXPECT_EQ(bookmarks[juce::Identifier(detected.getFullPathName())].toString(), chosen.getFullPathName());

    // Next time the remembered folder is used without asking; a cancelled panel ends the folder.
    EXPECT_EQ((int) installPluginsIntoFolder(context, bundle, detected, "Affinity", true, false)["count"], 18);
    // Still the one panel from the first call. The queue of answers is empty, so a second panel
    // would have been cancelled and the count would not be 18.
    EXPECT_EQ(dialogs.panels.size(), 1);
    // With the remembered folder gone the panel is needed again, and the empty queue makes it a
    // cancelled one.
    services.getSettings().removeValue("VarnPluginHostBookmarks");
    const juce::var cancelled = installPluginsIntoFolder(context, bundle, detected, "Affinity", true, false);
    EXPECT_EQ((int) cancelled["count"], 0);
    // The first entry meets the cancelled panel and reports it. The others are listed as not
    // updated, without asking again.
    ASSERT_EQ(cancelled["failures"].size(), 18);
    EXPECT_EQ(cancelled["failures"][0].toString(),
              "RinsewellPlugin: Folder access was cancelled; this Affinity plugin was not updated.");
    EXPECT_EQ(cancelled["failures"][17].toString(), "YesterviewPlugin: not updated because folder access was not granted.");
}

TEST_F(InstallerFixture, InstallAllChoosesTheTargetsAndSummarises)
{
    // Earlier copies in the sub-folder: it is updated; one Affinity folder is detected.
    const juce::File own = photoshop().getChildFile("Varnolt_Plugins");
    // This old copy steers the choice of target: because of it the installer works in
    // "Varnolt_Plugins" and leaves the CC folder itself alone, which is checked further down.
    makePlugin(own.getChildFile("OilPlugin.plugin"), context.plugins[9]["identifier"].toString(), "1.0", "old");
    // An empty container folder is enough for Affinity to be detected; the plug-in folders inside
    // it are made by the installation.
    home.getChildFile("Library/Containers/com.seriflabs.affinityphoto2").createDirectory();
    dialogs.answer = [](const CapturedDialogs::Alert&) { return 0; };
    showPluginInstaller(context);

    // The main alert and the summary. A successful run does not go back to the main alert.
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts[0].message, "Varn Pack Photoshop/Affinity Plugins");
    EXPECT_EQ(dialogs.alerts[0].buttons,
              juce::StringArray("Install / Update All", juce::CharPointer_UTF8(u8"Choose Folder\u2026"), "Done"));
    EXPECT_TRUE(dialogs.alerts[0].text.startsWith("Install / Update All installs all 18 included filters"));
    EXPECT_EQ(dialogs.alerts[1].message, "Plugins installed");
    const juce::File affinity = home.getChildFile("Library/Containers/com.seriflabs.affinityphoto2/Data/Library/"
                                                  "Application Support/Plugins/Varnolt");
    const juce::String dash = juce::CharPointer_UTF8(u8" \u2014 ");
    EXPECT_TRUE(dialogs.alerts[1].text.startsWith("Photoshop CC" + dash + "18 of 18 filters installed\n" + own.getFullPathName()
                                                  + "\n\nAffinity Photo 2 (App Store)" + dash + "18 of 18 filters installed\n"
                                                  + affinity.getFullPathName() + "\n\nRestart Photoshop or Affinity."))
        << dialogs.alerts[1].text;
    EXPECT_EQ(markerOf(own.getChildFile("OilPlugin.plugin")), "new");
    EXPECT_FALSE(photoshop().getChildFile("OilPlugin.plugin").exists());

    // "Choose Folder…" remembers the folder only after an installation.
    dialogs.alerts.clear();
    // Three buttons mean the main alert, where index 1 is "Choose Folder…"; any other alert gets
    // its first button.
    dialogs.answer = [](const CapturedDialogs::Alert& alert) { return alert.buttons.size() == 3 ? 1 : 0; };
    const juce::File blocked = scratch.getChildFile("blocked");
    // A plain file cannot take plug-ins, so every copy fails and the choice must not be
    // remembered.
    blocked.replaceWithText("a file, not a folder");
    dialogs.folderAnswers.add(blocked);
    showPluginInstaller(context);
    // Nothing is remembered yet, so the panel starts at the detected Affinity folder.
    EXPECT_EQ(dialogs.panels.getLast().startFolder, juce::File(home.getChildFile(
        "Library/Containers/com.seriflabs.affinityphoto2/Data/Library/Application Support/Plugins/Varnolt")));
    EXPECT_EQ(dialogs.alerts.getLast().message, "Plugin installation results");
    EXPECT_FALSE(services.getSettings().containsKey("VarnPluginInstallFolder"));

    const juce::File custom = scratch.getChildFile("custom");
    custom.createDirectory();
    dialogs.folderAnswers.add(custom);
    showPluginInstaller(context);
    EXPECT_EQ(services.getSettings().getValue("VarnPluginInstallFolder"), custom.getFullPathName());
    // An empty File is a cancelled panel. The panel is recorded all the same, which lets the next
    // check see that it started at the remembered folder.
    dialogs.folderAnswers.add({});
    showPluginInstaller(context);
    EXPECT_EQ(dialogs.panels.getLast().startFolder, custom);

    // A broken collection stops everything.
    source(2).deleteRecursively();
    dialogs.alerts.clear();
    showPluginInstaller(context);
    // The single alert is the error, so the main alert with its install button did not appear.
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].message, "Plugin collection is incomplete");
    EXPECT_EQ(dialogs.alerts[0].text, "The included SlatewisePlugin.plugin is missing or mismatched. Reinstall the complete application.");
}

TEST_F(InstallerFixture, SummaryListsThreeFailuresAndCountsTheRest)
{
    // Builds a result with the same properties that installPluginsIntoFolder returns, so the
    // summary can be tested with chosen numbers and no copying.
    auto resultWith = [](int failures, int backups) {
        juce::Array<juce::var> lines;
        for (int i = 1; i <= failures; ++i)
            lines.add("F" + juce::String(i));
        auto* object = new juce::DynamicObject();
        object->setProperty("name", "Selected folder");
        object->setProperty("folder", "/x");
        object->setProperty("count", 18 - failures);
        object->setProperty("backups", backups);
        object->setProperty("failures", lines);
        return juce::var(object);
    };
    const juce::String dash = juce::CharPointer_UTF8(u8" \u2014 ");
    // With 5 failures the count is 18 - 5 = 13, three lines are listed and the last line covers
    // the other 2. With exactly 3 there is no such line, and with 0 backups the line about older
    // copies is left out.
    showInstallSummary(context, { resultWith(5, 2), resultWith(3, 0) });
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].message, "Plugin installation results");
    EXPECT_EQ(dialogs.alerts[0].buttons, juce::StringArray("OK"));
    EXPECT_TRUE(dialogs.alerts[0].text.startsWith(
        "Selected folder" + dash + "13 of 18 filters installed\n/x\n2 older copies retained in hidden backup folders.\nF1\nF2\nF3\n"
        "2 additional failures.\n\nSelected folder" + dash + "15 of 18 filters installed\n/x\nF1\nF2\nF3\n\nRestart"))
        << dialogs.alerts[0].text;
    EXPECT_TRUE(dialogs.alerts[0].text.endsWith("Run Install / Update All again after updating Varn Pack."));

    showInstallSummary(context, { resultWith(0, 0) });
    // A summary without failures gets the other heading.
    EXPECT_EQ(dialogs.alerts[1].message, "Plugins installed");
}

TEST(PluginInstaller, RealPathOfAPlaceThatDoesNotExistYet)
{
    const juce::File scratch = testsupport::makeScratchFolder("RealPath");
    const juce::File real = scratch.getChildFile("real");
    real.createDirectory();
    real.createSymbolicLink(scratch.getChildFile("link"), true);
    char resolved[PATH_MAX];
    // The scratch folder may itself lie behind a link, so the expected path is taken from the
    // system and not from the name used here.
    ASSERT_NE(::realpath(real.getFullPathName().toRawUTF8(), resolved), nullptr);
    // The existing part, "link", is resolved to "real", and the missing "a/b.plugin" is appended
    // unchanged.
    EXPECT_EQ(resolvedRealPath(scratch.getChildFile("link/a/b.plugin")), juce::String(resolved) + "/a/b.plugin");
    EXPECT_EQ(resolvedRealPath(scratch.getChildFile("link")), juce::String(resolved));
    // Nothing of this path exists below the root, so it comes back as it was given.
    EXPECT_EQ(resolvedRealPath(juce::File("/nonexistent-varn/x")), "/nonexistent-varn/x");
    scratch.deleteRecursively();
}
