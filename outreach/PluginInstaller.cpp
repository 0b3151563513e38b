/*
 * Checks the plug-ins carried inside the application bundle, asks the user where they should go
 * and hands the whole set to installPluginsIntoFolder once per host folder. showPluginInstaller
 * drives this: validation comes first and ends the run when it fails, then the button index
 * selects between the known host folders and one chosen folder. Each folder installation returns a
 * result dictionary, and showInstallSummary turns the collected results into a single alert. The
 * carried entries travel in the context as juce::var dictionaries, so the keys written by
 * makeEntry must stay the same as the keys read later.
 */
#include "outreach/PluginInstaller.h"

#include "core/SxAppServices.h"
#include "outreach/OutreachDialogs.h"
#include "outreach/PlistDictionary.h"
#include "outreach/PluginFolderInstall.h"
#include "outreach/PluginInstallerEnvironment.h"

#include <unistd.h>
#include <sys/stat.h>

#ifndef VARN_BUNDLE_PREFIX
// The build may define another prefix. It has to agree with the identifiers inside the carried
// plug-ins, because validateBundledPlugins compares the two exactly.
#define VARN_BUNDLE_PREFIX "com.varnolt"
#endif

namespace
{
// Decodes explicitly as UTF-8, since the plain const char* constructor of juce::String expects
// ASCII and the dash, quotes and ellipsis used below are not.
juce::String text(const char* utf8)
{
    return juce::String(juce::CharPointer_UTF8(utf8));
}

// The var shares ownership of the new object by reference count, so nothing deletes it by hand.
// With the default prefix, the suffix ".VarnPack.Plugin.Oil" gives the identifier
// "com.varnolt.VarnPack.Plugin.Oil".
juce::var makeEntry(const char* filename, const char* suffix, const char* legacyName)
{
    auto* entry = new juce::DynamicObject();
    entry->setProperty("filename", juce::String(filename));
    entry->setProperty("identifier", juce::String(VARN_BUNDLE_PREFIX) + suffix);
    entry->setProperty("legacyName", juce::String(legacyName));
    return juce::var(entry);
}

juce::String plistValue(const PlistDictionary& dictionary, const char* key)
{
    return juce::String::fromUTF8(dictionary.get(key).c_str());
}

// The regular-file test is needed because folders usually carry the execute bit too and would pass
// access alone. stat follows symbolic links, so a link to an executable file is accepted.
bool isExecutableFile(const juce::File& file)
{
    struct stat info {};
    const auto path = file.getFullPathName();
    return ::stat(path.toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.toRawUTF8(), X_OK) == 0;
}

struct AffinityCandidate
{
    const char* name;
    // Relative to the home folder. The existence of this folder is what marks the host as present.
    const char* base;
    // Relative to base; it need not exist when the host is detected.
    const char* pluginFolder;
};

const AffinityCandidate affinityCandidates[] = {
    { "Affinity V3", "Library/Application Support/Affinity", "Plugins/Varnolt" },
    { "Affinity Photo 1 (App Store)", "Library/Containers/com.seriflabs.affinityphoto",
      "Data/Library/Application Support/Plugins/Varnolt" },
    { "Affinity Photo 2 (App Store)", "Library/Containers/com.seriflabs.affinityphoto2",
      "Data/Library/Application Support/Plugins/Varnolt" },
    { "Affinity Photo 1 (website)", "Library/Application Support/Affinity Photo", "Plugins/Varnolt" },
    { "Affinity Photo 2 (website)", "Library/Application Support/Affinity Photo 2", "Plugins/Varnolt" },
};
}

juce::Array<juce::var> getBundledPluginList()
{
    // The ampersand of StormtoneB&W stays in the file and legacy names but is spelled BAndW in the
    // identifier, as bundle identifiers admit only letters, digits, hyphens and periods.
    return {
        makeEntry("RinsewellPlugin.plugin", ".VarnPack.Plugin.Rinsewell", "RinsewellPlugin"),
        makeEntry("ZinglinePlugin.plugin", ".VarnPack.Plugin.Zingline", "ZinglinePlugin"),
        makeEntry("SlatewisePlugin.plugin", ".VarnPack.Plugin.Slatewise", "SlatewisePlugin"),
        makeEntry("StormtoneB&WPlugin.plugin", ".VarnPack.Plugin.StormtoneBAndW", "StormtoneB&WPlugin"),
        makeEntry("GrimewellPlugin.plugin", ".VarnPack.Plugin.Grimewell", "GrimewellPlugin"),
        makeEntry("SumikoPlugin.plugin", ".VarnPack.Plugin.Sumiko", "SumikoPlugin"),
        makeEntry("BlokkiaPhotoPlugin.plugin", ".VarnPack.Plugin.BlokkiaPhoto", "BlokkiaPhotoPlugin"),
        makeEntry("CarvoPrentPlugin.plugin", ".VarnPack.Plugin.CarvoPrent", "CarvoPrentPlugin"),
        makeEntry("GlowchromePlugin.plugin", ".VarnPack.Plugin.Glowchrome", "GlowchromePlugin"),
        makeEntry("OilPlugin.plugin", ".VarnPack.Plugin.Oil", "OilPlugin"),
        makeEntry("BenzikComicsPlugin.plugin", ".VarnPack.Plugin.BenzikComics", "BenzikComicsPlugin"),
        makeEntry("LikenistaPlugin.plugin", ".VarnPack.Plugin.Likenista", "LikenistaPlugin"),
        makeEntry("DrizzlonPlugin.plugin", ".VarnPack.Plugin.Drizzlon", "DrizzlonPlugin"),
        makeEntry("SoftheartPlugin.plugin", ".VarnPack.Plugin.Softheart", "SoftheartPlugin"),
        makeEntry("ToneforgePlugin.plugin", ".VarnPack.Plugin.Toneforge", "ToneforgePlugin"),
        makeEntry("SketchPlugin.plugin", ".VarnPack.Plugin.Sketch", "SketchPlugin"),
        makeEntry("FlurrionPlugin.plugin", ".VarnPack.Plugin.Flurrion", "FlurrionPlugin"),
        makeEntry("YesterviewPlugin.plugin", ".VarnPack.Plugin.Yesterview", "YesterviewPlugin"),
    };
}

juce::File photoshopPluginFolder()
{
    return PluginInstallerEnvironment::get().getSystemRoot().getChildFile("Library/Application Support/Adobe/Plug-Ins/CC");
}

// An empty plug-in list also gives false but leaves the error untouched; showPluginInstaller
// recognises that case by the empty description. The check stops at the first plug-in that does
// not match, so later ones are not examined.
bool validateBundledPlugins(const PluginInstallerContext& context, const juce::File& applicationBundle, InstallerError* error)
{
    // 1.
    PlistDictionary application;
    application.read(applicationBundle.getChildFile("Info.plist").getFullPathName().toStdString());
    const juce::String version = plistValue(application, "CFBundleShortVersionString");
    // Both sides of the containment test below are resolved paths, so a plug-in that is a symbolic
    // link to a place outside the bundle is refused.
    const juce::String bundlePath = resolvedRealPath(applicationBundle);

    // 2.
    for (const auto& entry : context.plugins)
    {
        const juce::String filename = entry["filename"].toString();
        const juce::File plugin = applicationBundle.getChildFile("PlugIns").getChildFile(filename);
        PlistDictionary info;
        const bool readable = info.read(plugin.getChildFile("Contents/Info.plist").getFullPathName().toStdString());
        const juce::String executable = plistValue(info, "CFBundleExecutable");
        // The slash after bundlePath matters: without it a bundle at /opt/varn would also accept a
        // plug-in under /opt/varn-old. The executable name may not contain a slash either, so it
        // can only name something directly inside Contents/Linux.
        const bool intact = readable && plistValue(info, "CFBundleIdentifier") == entry["identifier"].toString()
                            && plistValue(info, "CFBundleShortVersionString") == version
                            && resolvedRealPath(plugin).startsWith(bundlePath + "/") && executable.isNotEmpty()
                            && ! executable.containsChar('/')
                            && isExecutableFile(plugin.getChildFile("Contents/Linux").getChildFile(executable));
        if (! intact)
        {
            if (error != nullptr)
                *error = InstallerError::collection("The included " + filename
                                                    + " is missing or mismatched. Reinstall the complete application.");
            return false;
        }
    }

    // 3.
    return ! context.plugins.isEmpty();
}

// Tests only the base folder, so a host that has no plug-in folder yet is still found. Several
// candidates can match; the results keep the table's order, and the first one becomes the fallback
// start folder for Choose Folder.
juce::Array<juce::var> detectAffinityPluginFolders(const PluginInstallerContext&, const juce::File& homeFolder)
{
    juce::Array<juce::var> found;
    for (const auto& candidate : affinityCandidates)
    {
        const juce::File base = homeFolder.getChildFile(candidate.base);
        if (! base.isDirectory())
            continue;
        auto* target = new juce::DynamicObject();
        target->setProperty("name", juce::String(candidate.name));
        target->setProperty("folder", base.getChildFile(candidate.pluginFolder).getFullPathName());
        found.add(juce::var(target));
    }
    return found;
}

void showInstallSummary(const PluginInstallerContext& context, const juce::Array<juce::var>& results)
{
    // 1.
    juce::StringArray lines;
    // Decides only the alert's title; one failure in one folder is enough to change it.
    bool anyFailure = false;
    for (const auto& result : results)
    {
        lines.add(result["name"].toString() + text(u8" \u2014 ") + juce::String((int) result["count"]) + " of "
                  + juce::String(context.plugins.size()) + " filters installed");
        lines.add(result["folder"].toString());
        if ((int) result["backups"] != 0)
            lines.add(juce::String((int) result["backups"]) + " older copies retained in hidden backup folders.");
        // getArray gives null when the value is not an array, which is counted as no failures.
        const auto* failures = result["failures"].getArray();
        const int failureCount = failures != nullptr ? failures->size() : 0;
        anyFailure = anyFailure || failureCount > 0;
        // Lists at most three messages per folder to keep the alert short. With five failures,
        // three are shown and the next line reports 2 additional failures; with exactly three,
        // that extra line is left out.
        for (int i = 0; i < juce::jmin(3, failureCount); ++i)
            lines.add(failures->getReference(i).toString());
        if (failureCount > 3)
            lines.add(juce::String(failureCount - 3) + " additional failures.");
        lines.add({});
    }

    // 2.
    lines.add(text(u8"Restart Photoshop or Affinity. In Affinity\u2019s Photoshop Plugins settings, enable "
                   u8"\u2018Allow Unknown plugins to be used\u2019 if needed. Run Install / Update All again after "
                   u8"updating ")
              + context.applicationName + ".");

    // 3.
    OutreachDialogs::get().runAlert(anyFailure ? "Plugin installation results" : "Plugins installed",
                                    lines.joinIntoString("\n"), { "OK" });
}

void showPluginInstaller(const PluginInstallerContext& context)
{
    auto& environment = PluginInstallerEnvironment::get();
    auto& dialogs = OutreachDialogs::get();
    const juce::File bundle = environment.getRunningApplicationBundle();

    // 1.
    InstallerError error;
    // No host folder has been touched at this point, so a collection that fails the check leaves
    // every existing plug-in as it was.
    if (! validateBundledPlugins(context, bundle, &error))
    {
        dialogs.runAlert("Plugin collection is incomplete",
                         error.description.isNotEmpty() ? error.description : juce::String("No plugins are included."),
                         { "OK" });
        return;
    }

    // 2.
    const int count = context.plugins.size();
    // The answer is a button index: 0 installs everywhere, 1 asks for a folder, and any other
    // value ends without installing.
    const int choice = dialogs.runAlert(
        context.applicationName + " Photoshop/Affinity Plugins",
        "Install / Update All installs all " + juce::String(count)
            + " included filters into Photoshop and detected Affinity plugin folders. Linux may request administrator "
              "access for Photoshop or folder access for Affinity. Choose Folder supports custom locations.",
        { "Install / Update All", text(u8"Choose Folder\u2026"), "Done" });
    // Needed by both installing choices: as targets for the first, as a possible start folder for
    // the second.
    const auto affinity = detectAffinityPluginFolders(context, environment.getHomeFolder());

    // 4.
    if (choice == 0)
    {
        const juce::File shared = photoshopPluginFolder();
        const juce::File ownFolder = shared.getChildFile("Varnolt_Plugins");
        bool earlierCopies = false;
        // A single carried file name found in the sub-folder sends the whole set there, so the
        // update meets the earlier copies instead of placing second ones in the shared folder.
        for (const auto& entry : context.plugins)
            earlierCopies = earlierCopies || ownFolder.getChildFile(entry["filename"].toString()).exists();
        // Photoshop's shared folder uses the administrator fallback and no folder request; the
        // Affinity folders below use the reverse.
        juce::Array<juce::var> results {
            installPluginsIntoFolder(context, bundle, earlierCopies ? ownFolder : shared, "Photoshop CC", false, true)
        };
        for (const auto& target : affinity)
            results.add(installPluginsIntoFolder(context, bundle, juce::File(target["folder"].toString()),
                                                 target["name"].toString(), true, false));
        showInstallSummary(context, results);
        return;
    }

    // 3. "Done".
    if (choice != 1)
        return;

    // 5. "Choose Folder…".
    auto& settings = SxAppServices::get().getSettings();
    OutreachDialogs::FolderPanel panel;
    panel.title = "Install All " + context.applicationName + " Plugins";
    panel.buttonText = "Install All Here";
    panel.message = text(u8"Choose the host\u2019s plugin folder. All ") + juce::String(count)
                    + " filters will be installed or updated. Restart the host afterwards.";
    const juce::String remembered = settings.getValue("VarnPluginInstallFolder");
    // The remembered folder may have been removed since, and juce::File expects an absolute path,
    // so both are tested before it is used. With neither a remembered nor a detected folder, the
    // panel keeps its default start.
    if (juce::File::isAbsolutePath(remembered) && juce::File(remembered).isDirectory())
        panel.startFolder = juce::File(remembered);
    else if (! affinity.isEmpty())
        panel.startFolder = juce::File(affinity.getFirst()["folder"].toString());
    const juce::File chosen = dialogs.chooseFolder(panel);
    if (chosen == juce::File())
        return;
    // Neither folder access nor the administrator step is requested here, so a refused write shows
    // up in the summary as a failure.
    const juce::var result = installPluginsIntoFolder(context, bundle, chosen, "Selected folder", false, false);
    // The folder is remembered as soon as one plug-in was installed, even if others failed. A
    // folder where nothing could be installed does not replace the earlier setting.
    if ((int) result["count"] != 0)
    {
        settings.setValue("VarnPluginInstallFolder", chosen.getFullPathName());
        settings.saveIfNeeded();
    }
    showInstallSummary(context, { result });
}
