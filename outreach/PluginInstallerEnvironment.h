#pragma once

#include "core/SxServiceSlot.h"

#include <juce_core/juce_core.h>

// Where the plug-in installer works and how it touches files: the system root
// under which the host folders lie, the home folder, the running application's
// bundle (the folder holding "Info.plist", "PlugIns" and the value reader
// "varn-plist-value"), the program that runs the administrator step, and the
// file operations, each answering 0 or an errno. Tests register their own to
// work in a temporary root or to make an operation fail.
class PluginInstallerEnvironment
{
public:
    virtual ~PluginInstallerEnvironment() = default;

    virtual juce::File getSystemRoot() { return juce::File("/"); }
    virtual juce::File getHomeFolder() { return juce::File::getSpecialLocation(juce::File::userHomeDirectory); }
    // The installed tree next to the executable, else the build tree.
    virtual juce::File getRunningApplicationBundle();
    // Runs the administrator step's argument list ("pkexec").
    virtual juce::String getAdministratorProgram() { return "pkexec"; }
    juce::File getPlistReader() { return getRunningApplicationBundle().getChildFile("varn-plist-value"); }

    // Makes the folder and its missing parents.
    virtual int createFolders(const juce::File& folder);
    // Copies a file, link or folder tree (modes kept, links not followed) to a
    // place that does not exist yet.
    virtual int copyItem(const juce::File& source, const juce::File& destination);
    // rename(2).
    virtual int renameItem(const juce::File& from, const juce::File& to);
    // Removes a file, link or folder tree.
    virtual int removeItem(const juce::File& item);

    // The registered environment, or the default one. Never null.
    static PluginInstallerEnvironment& get() { return SxServiceSlot<PluginInstallerEnvironment>::get(); }

    // Registers an environment (null restores the default). The caller keeps ownership.
    static void setInstance(PluginInstallerEnvironment* environment)
    {
        SxServiceSlot<PluginInstallerEnvironment>::set(environment);
    }
};
