/*
 * Installs the bundled plug-ins into one folder and reports the outcome as a JSON-like object.
 * installPluginsIntoFolder goes through the plug-ins and copies each with installPluginCopy,
 * either directly or through installWithFolderAccess, which can ask the user for another folder.
 * Copies refused for lack of permission can be collected and handed to one administrator run of a
 * fixed shell script. In both ways an existing item is replaced only after it was recognised as
 * the same plug-in, and it is moved aside first so that it can be put back.
 */
#include "outreach/PluginFolderInstall.h"

#include "core/SxAppServices.h"
#include "outreach/OutreachDialogs.h"
#include "outreach/PlistDictionary.h"
#include "outreach/PluginInstaller.h"
#include "outreach/PluginInstallerEnvironment.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>

namespace
{
// The script prints this text followed by the entry's index, counted from 0; the two must change
// together.
const char* const successMarker = "VARN-INSTALLED ";

juce::String text(const char* utf8)
{
    return juce::String(juce::CharPointer_UTF8(utf8));
}

void setError(InstallerError* error, const InstallerError& value)
{
    if (error != nullptr)
        *error = value;
}

// Lets a caller store the error and leave with false in one return statement; a null error is
// allowed.
bool fail(InstallerError* error, const InstallerError& value)
{
    setError(error, value);
    return false;
}

// The random identifier keeps the name from meeting one left by another run, and a prefix with a
// leading dot hides it.
juce::String newHiddenName(const char* prefix, const char* suffix)
{
    return juce::String(prefix) + juce::Uuid().toDashedString().toUpperCase() + suffix;
}

// lstat does not follow links, so a link whose target is gone still counts as an existing item.
bool itemExists(const juce::File& item)
{
    struct stat info {};
    return ::lstat(item.getFullPathName().toRawUTF8(), &info) == 0;
}

// The path must already be resolved. The added slash keeps "/opt/App2/x" from counting as inside
// "/opt/App". An empty File would resolve to "" and match every absolute path, so callers must
// rule it out.
bool liesInside(const juce::String& path, const juce::File& bundle)
{
    return path.startsWith(resolvedRealPath(bundle) + "/");
}

// A property the entry lacks becomes an empty string.
PluginInstallRow rowFor(const PluginInstallerContext& context, const juce::var& entry)
{
    PluginInstallRow row;
    row.applicationName = context.applicationName;
    row.filename = entry["filename"].toString();
    row.identifier = entry["identifier"].toString();
    row.legacyName = entry["legacyName"].toString();
    return row;
}

// Gives an object even when the setting is empty or holds something else, so that callers can use
// getDynamicObject without a null test.
juce::var readBookmarks()
{
    const juce::var parsed = juce::JSON::parse(SxAppServices::get().getSettings().getValue("VarnPluginHostBookmarks"));
    if (parsed.getDynamicObject() != nullptr)
        return parsed;
    return juce::var(new juce::DynamicObject());
}

void writeBookmarks(const juce::var& bookmarks)
{
    auto& settings = SxAppServices::get().getSettings();
    settings.setValue("VarnPluginHostBookmarks", juce::JSON::toString(bookmarks, true));
    settings.saveIfNeeded();
}
}

// Works on copies staged in a temporary directory. is_plugin compares the bundle identifier, and
// turns to the bundle name only when the reader exits with 1. The destination is checked before
// staging and again just before it is moved aside. The exit trap puts the previous plug-in back if
// the destination is empty; if it cannot, it keeps the stage and prints where the old copy is. mv
// -T stops a move from landing inside an existing directory. The marker is printed only after an
// entry's subshell has succeeded.
const char* pluginAdministratorScript()
{
    // $1 folder, $2 value reader, then source, identifier, legacy name and file
    // name per entry. Each entry runs in its own subshell under set -e: the
    // first failure ends the script, and the entries before it stay installed.
    return R"SCRIPT(set -eu
folder=$1
reader=$2
shift 2
umask 022
case $folder in
    /*) ;;
    *) echo "Unsupported Photoshop installation folder." >&2; exit 1 ;;
esac
p=$folder
while :; do
    if [ -L "$p" ]; then
        printf 'Plugin folder contains an alias: %s\n' "$p" >&2
        exit 1
    fi
    [ "$p" = / ] && break
    p=${p%/*}
    [ -n "$p" ] || p=/
done
/bin/mkdir -p -- "$folder"
cd -- "$folder"
is_plugin() {
    [ ! -L "$1" ] && [ -d "$1" ] || return 1
    status=0
    value=$("$reader" "$1/Contents/Info.plist" CFBundleIdentifier 2>/dev/null) || status=$?
    if [ "$status" -eq 0 ]; then
        [ "$value" = "$2" ]
        return
    fi
    [ "$status" -eq 1 ] || return 1
    status=0
    value=$("$reader" "$1/Contents/Info.plist" CFBundleName 2>/dev/null) || status=$?
    [ "$status" -eq 0 ] && [ "$value" = "$3" ]
}
index=0
while [ "$#" -ge 4 ]; do
    (
        set -eu
        source=$1
        expected_id=$2
        expected_name=$3
        plugin_filename=$4
        case $plugin_filename in
            ''|.|..|*/*) echo "The bundled plugin is invalid." >&2; exit 1 ;;
        esac
        destination=$folder/$plugin_filename
        if { [ -e "$destination" ] || [ -L "$destination" ]; } && ! is_plugin "$destination" "$expected_id" "$expected_name"; then
            echo "The destination contains a different item or alias." >&2
            exit 1
        fi
        stage=$(/usr/bin/mktemp -d /tmp/VarnPluginInstall.XXXXXXXX)
        finish() {
            status=$?
            if [ -e "$stage/previous.plugin" ] || [ -L "$stage/previous.plugin" ]; then
                if [ ! -e "$destination" ] && [ ! -L "$destination" ]; then
                    /bin/mv -T -- "$stage/previous.plugin" "$destination" || true
                fi
                if [ -e "$stage/previous.plugin" ] || [ -L "$stage/previous.plugin" ]; then
                    printf 'Previous plugin retained at %s\n' "$stage/previous.plugin" >&2
                    exit 1
                fi
            fi
            /bin/rm -rf -- "$stage"
            exit "$status"
        }
        trap finish EXIT
        /bin/cp -a -- "$source" "$stage/$plugin_filename"
        if ! is_plugin "$stage/$plugin_filename" "$expected_id" "$expected_name"; then
            echo "The bundled plugin is invalid." >&2
            exit 1
        fi
        /bin/chmod -R a+rX -- "$stage/$plugin_filename"
        if [ -e "$destination" ] || [ -L "$destination" ]; then
            if ! is_plugin "$destination" "$expected_id" "$expected_name"; then
                echo "The destination changed during installation." >&2
                exit 1
            fi
            /bin/mv -T -- "$destination" "$stage/previous.plugin"
        fi
        /bin/mv -T -- "$stage/$plugin_filename" "$destination"
        /bin/rm -rf -- "$stage/previous.plugin"
    )
    printf 'VARN-INSTALLED %s\n' "$index"
    index=$((index + 1))
    shift 4
done
)SCRIPT";
}

// Starts from an empty error, so no path or underlying error of an earlier failure remains;
// returns false for use in a return statement.
bool makeInstallerError(InstallerError* error, const juce::String& message)
{
    if (error != nullptr)
    {
        *error = {};
        error->domain = InstallerError::installerDomain();
        error->code = 1;
        error->description = message;
    }
    return false;
}

// realpath fails on a path that does not exist yet, so trailing names are taken off until the rest
// resolves and are then put back. With /a/link pointing to /b, /a/link/new/x becomes /b/new/x,
// although new does not exist.
juce::String resolvedRealPath(const juce::File& file)
{
    // juce::File has already made the path absolute and standard.
    juce::String path = file.getFullPathName();
    juce::StringArray dropped;
    while (path.isNotEmpty())
    {
        char resolved[PATH_MAX];
        if (::realpath(path.toRawUTF8(), resolved) != nullptr)
        {
            path = juce::String::fromUTF8(resolved);
            break;
        }
        if (path == "/")
            break;
        // Names are collected from the end: for the example above first x, then new.
        dropped.add(path.fromLastOccurrenceOf("/", false, false));
        path = path.upToLastOccurrenceOf("/", false, false);
        if (path.isEmpty())
            path = "/";
    }
    // Runs backwards to restore the order; the slash test avoids a double slash when only the root
    // resolved.
    for (int i = dropped.size(); --i >= 0;)
        path = (path.endsWithChar('/') ? path : path + "/") + dropped[i];
    return path;
}

// True when nothing is at the destination or when it holds this plug-in; anything else there is
// refused with an error. It changes nothing on disk, so it can be repeated just before the
// replacement.
bool checkInstallDestination(const PluginInstallRow& row, const juce::File& destination, InstallerError* error)
{
    // 1.-2. The item's own attributes; a link is not followed.
    struct stat info {};
    if (::lstat(destination.getFullPathName().toRawUTF8(), &info) != 0)
    {
        // A missing item is the normal first installation, not a failure.
        const auto failure = InstallerError::posix(errno, destination.getFullPathName());
        return failure.isNoSuchFile() ? true : fail(error, failure);
    }

    // 3. The same plug-in, or an older build of it.
    if (S_ISDIR(info.st_mode))
    {
        const juce::File plist = destination.getChildFile("Contents/Info.plist");
        PlistDictionary dictionary;
        int readError = 0;
        if (dictionary.read(plist.getFullPathName().toStdString(), &readError))
        {
            // An identifier that is present decides alone. The legacy name counts only for a
            // bundle without one, so another maker's bundle of the same name is not replaced.
            if (dictionary.contains("CFBundleIdentifier"))
            {
                if (juce::String::fromUTF8(dictionary.get("CFBundleIdentifier").c_str()) == row.identifier)
                    return true;
            }
            else if (juce::String::fromUTF8(dictionary.get("CFBundleName").c_str()) == row.legacyName)
            {
                return true;
            }
        }
        else if (const auto failure = InstallerError::posix(readError, plist.getFullPathName()); failure.isPermissionError())
        {
            // Reported as a permission error, because the callers answer that with the folder
            // panel or the administrator run; other unreadable bundles count as unrelated items.
            return fail(error, failure);
        }
    }

    // 4.
    return makeInstallerError(error, "An unrelated item or alias already exists at " + destination.getFullPathName()
                                         + ". Move it aside before installing.");
}

bool installPluginCopy(PluginInstallRow& row, const juce::File& source, const juce::File& folder, InstallerError* error,
                       const juce::File& otherBundle)
{
    auto& environment = PluginInstallerEnvironment::get();

    // 1.-2.
    row.backupPath = {};
    setError(error, {});
    const juce::File destination = folder.getChildFile(source.getFileName());

    // 3.-4.
    if (! checkInstallDestination(row, destination, error))
        return false;
    // Links are resolved first, so that a folder which merely points into an application bundle is
    // recognised too.
    const juce::String realDestination = resolvedRealPath(destination);
    if (liesInside(realDestination, environment.getRunningApplicationBundle())
        || (otherBundle != juce::File() && liesInside(realDestination, otherBundle)))
        return makeInstallerError(error, "Choose a plugin folder outside the application bundle.");

    // 5.
    if (const int e = environment.createFolders(folder); e != 0)
        return fail(error, InstallerError::posix(e, folder.getFullPathName()));

    // 6.
    const juce::File temporary = folder.getChildFile(newHiddenName(".VarnPlugin-", ".plugin"));
    bool result = false;
    // The destination is checked again after the copy, which may have taken long enough for the
    // item there to change.
    if (const int e = environment.copyItem(source, temporary); e != 0)
        setError(error, InstallerError::posix(e, temporary.getFullPathName()));
    else if (checkInstallDestination(row, destination, error))
    {
        // 7.
        const juce::File backup = folder.getChildFile(newHiddenName(".VarnPrevious-", ""));
        const bool existed = itemExists(destination);
        int moveAside = 0;
        // If the old plug-in cannot be moved aside, it stays where it is and the new copy is
        // discarded below.
        if (existed && (moveAside = environment.renameItem(destination, backup)) != 0)
        {
            setError(error, InstallerError::posix(moveAside, destination.getFullPathName()));
        }
        else if (const int e = environment.renameItem(temporary, destination); e == 0)
        {
            // 8. In place.
            result = true;
            // A backup that cannot be removed does not undo the success; its path is only passed
            // on.
            if (existed && environment.removeItem(backup) != 0)
                row.backupPath = backup.getFullPathName();
        }
        else if (existed && environment.renameItem(backup, destination) != 0)
        {
            // Both the installation and the way back failed, so the message has to tell the user
            // where the old plug-in is.
            row.backupPath = backup.getFullPathName();
            makeInstallerError(error, "Installation failed. The previous plugin is retained at " + backup.getFullPathName() + ".");
        }
        else
        {
            // e is still the error of the failed rename into place; the old plug-in is back, or
            // there was none.
            setError(error, InstallerError::posix(e, destination.getFullPathName()));
        }
    }

    // 9.
    environment.removeItem(temporary);
    return result;
}

// folder goes in as the detected folder and comes out as the one used, but only after success, so
// that the caller's next plug-in starts there. At most two attempts are made, the second in the
// folder the user picked.
bool installWithFolderAccess(PluginInstallRow& row, const juce::File& source, juce::File& folder, InstallerError* error,
                             const juce::File& otherBundle)
{
    // 1.-3. The remembered folder when it still resolves.
    juce::var bookmarks = readBookmarks();
    // The detected folder stays the key even when another one is chosen, so a later run that
    // detects it finds the choice.
    const juce::String key = folder.getFullPathName();
    juce::File target = folder;
    if (auto* remembered = bookmarks.getDynamicObject(); remembered != nullptr && remembered->hasProperty(key))
    {
        const juce::String path = remembered->getProperty(key).toString();
        // A remembered folder that has since been removed is passed over and the detected one is
        // tried.
        if (juce::File::isAbsolutePath(path) && juce::File(path).isDirectory())
            target = juce::File(path);
    }
    InstallerError copyError;
    if (installPluginCopy(row, source, target, &copyError, otherBundle))
    {
        // 4.
        folder = target;
        setError(error, {});
        return true;
    }
    // Choosing a folder can only help against a refused permission; an unrelated item or a failed
    // copy is reported at once.
    if (! copyError.isPermissionError())
        return fail(error, copyError);

    // 5. The user grants a folder.
    OutreachDialogs::FolderPanel panel;
    panel.title = text(u8"Allow Access to Affinity\u2019s Plugin Folder");
    panel.message = text(u8"Affinity\u2019s plugin folder was detected at ") + key + ". Select this folder to allow "
                    + row.applicationName + " to install its plugin. No administrator access is requested.";
    panel.buttonText = "Install Here";
    panel.startFolder = folder;
    const juce::File chosen = OutreachDialogs::get().chooseFolder(panel);
    if (chosen == juce::File())
    {
        InstallerError cancelled;
        // This domain and code make isUserCancelled true, by which installPluginsIntoFolder stops
        // asking for the remaining plug-ins.
        cancelled.domain = InstallerError::cocoaDomain;
        cancelled.code = InstallerError::userCancelledCode;
        cancelled.description = "Folder access was cancelled; this Affinity plugin was not updated.";
        return fail(error, cancelled);
    }
    const bool ok = installPluginCopy(row, source, chosen, error, otherBundle);
    if (ok)
    {
        // Remembered only after an installation there has worked, so a wrong choice is not used
        // again.
        bookmarks.getDynamicObject()->setProperty(key, chosen.getFullPathName());
        writeBookmarks(bookmarks);
        folder = chosen;
    }
    return ok;
}

// Runs one script for all entries, so the user authenticates once. installedCount is also valid on
// failure, since entries finished before it stay installed.
bool installPhotoshopPluginsAsAdministrator(const PluginInstallerContext& context, const juce::Array<juce::var>& entries,
                                            const juce::File& applicationBundle, const juce::File& folder,
                                            InstallerError* error, int* installedCount)
{
    if (installedCount != nullptr)
        *installedCount = 0;

    // 1.
    const juce::File photoshop = photoshopPluginFolder();
    // Only the Photoshop folder and its one named subfolder are accepted, compared before any
    // program is started.
    if (folder != photoshop && folder != photoshop.getChildFile("Varnolt_Plugins"))
        return fail(error, InstallerError::collection("Unsupported Photoshop installation folder."));

    // 2. The values only as arguments of the fixed script.
    auto& environment = PluginInstallerEnvironment::get();
    // The "sh" after the script text becomes $0, which makes the folder $1 and the value reader
    // $2.
    juce::StringArray arguments { environment.getAdministratorProgram(), "/bin/sh", "-c", pluginAdministratorScript(),
                                  "sh", folder.getFullPathName(), environment.getPlistReader().getFullPathName() };
    for (const auto& entry : entries)
    {
        const auto row = rowFor(context, entry);
        // Four values per entry, in the order the script reads and shifts them. Two entries give
        // ten positional arguments with the folder and the reader.
        arguments.addArray({ applicationBundle.getChildFile("PlugIns").getChildFile(row.filename).getFullPathName(),
                             row.identifier, row.legacyName, row.filename });
    }

    // 3.-4. The user authenticates in the program's own dialog.
    juce::ChildProcess process;
    juce::String output;
    // Stays at -1 when the program could not be started, which is neither success nor a cancel.
    int exitCode = -1;
    if (process.start(arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        // Output is read to its end before waiting; a child blocked on a full pipe would otherwise
        // never finish.
        output = process.readAllProcessOutput();
        process.waitForProcessToFinish(-1);
        exitCode = (int) process.getExitCode();
    }

    // One marker per installed entry, in order.
    juce::StringArray lines, messages;
    lines.addLines(output);
    int installed = 0;
    for (const auto& line : lines)
    {
        // Only the next expected index counts. With installed at 1, "VARN-INSTALLED 1" raises it
        // to 2, while any other non-blank line becomes part of the error message.
        if (line == successMarker + juce::String(installed))
            ++installed;
        else if (line.trim().isNotEmpty())
            messages.add(line.trim());
    }
    if (installedCount != nullptr)
        *installedCount = installed;
    // Both must hold: a clean exit and a marker for every entry.
    if (exitCode == 0 && installed == entries.size())
        return true;

    // 5. The program's dismissed dialog (126) is the user's cancel.
    juce::String description;
    if (exitCode == 126)
        description = "Administrator installation was cancelled. Some filters may have updated; run Install / Update All again.";
    else if (! messages.isEmpty())
        description = messages.joinIntoString(" ");
    else
        description = "Photoshop installation failed. Some filters may have updated; run Install / Update All again.";
    return fail(error, InstallerError::collection(description));
}

// Tries every plug-in where it can and never fails as a whole; the returned object carries the
// folder used, the counts and one text per plug-in that was not installed.
juce::var installPluginsIntoFolder(const PluginInstallerContext& context, const juce::File& applicationBundle,
                                   const juce::File& folder, const juce::String& name, bool withFolderAccess,
                                   bool withAdministratorFallback)
{
    // 1.
    juce::Array<juce::var> failures, pending;
    int installed = 0, backups = 0;
    // May be changed by installWithFolderAccess; the later plug-ins, the administrator run and the
    // result then use the new folder.
    juce::File target = folder;

    // 2.
    for (int i = 0; i < context.plugins.size(); ++i)
    {
        const auto& entry = context.plugins.getReference(i);
        PluginInstallRow row = rowFor(context, entry);
        const juce::File source = applicationBundle.getChildFile("PlugIns").getChildFile(row.filename);
        InstallerError error;
        const bool ok = withFolderAccess ? installWithFolderAccess(row, source, target, &error, applicationBundle)
                                         : installPluginCopy(row, source, target, &error, applicationBundle);
        // Counted before the outcome is looked at, because a failed installation can leave a
        // backup too.
        if (row.backupPath.isNotEmpty())
            ++backups;
        if (ok)
        {
            ++installed;
            continue;
        }
        // Refused entries wait for the single administrator run and are not failures yet.
        if (withAdministratorFallback && error.isPermissionError())
            pending.add(entry);
        else
            failures.add(error.description.isNotEmpty() ? row.legacyName + ": " + error.description
                                                        : juce::String("Installation failed."));
        // Without access the rest would fail alike and open the panel again. Of five plug-ins with
        // a cancel at index 1, that one gets its own message and 2 to 4 get the one below.
        if (withFolderAccess && (error.isUserCancelled() || error.isPermissionError()))
        {
            for (int j = i + 1; j < context.plugins.size(); ++j)
                failures.add(context.plugins[j]["legacyName"].toString()
                             + ": not updated because folder access was not granted.");
            break;
        }
    }

    // 3.
    if (! pending.isEmpty())
    {
        InstallerError error;
        int done = 0;
        // The returned bool is not needed, since done tells which entries succeeded.
        installPhotoshopPluginsAsAdministrator(context, pending, applicationBundle, target, &error, &done);
        installed += done;
        // The script works in order and stops at the first failure, so the first done entries are
        // installed. With three pending and done at 1, entries 1 and 2 are listed with the same
        // error.
        for (int i = done; i < pending.size(); ++i)
            failures.add(pending[i]["legacyName"].toString() + ": " + error.description);
    }

    // 4.
    auto* result = new juce::DynamicObject();
    result->setProperty("name", name);
    result->setProperty("folder", target.getFullPathName());
    result->setProperty("count", installed);
    result->setProperty("backups", backups);
    result->setProperty("failures", failures);
    // The var shares ownership of the reference-counted object, so nobody has to delete it.
    return juce::var(result);
}
