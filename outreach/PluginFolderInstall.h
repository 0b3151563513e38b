#pragma once

#include "outreach/InstallerError.h"
#include "outreach/PluginInstallRow.h"
#include "outreach/PluginInstallerContext.h"

// Installing the carried plug-ins into one host folder. Each plug-in is copied
// next to its destination under a hidden name (".VarnPlugin-<uuid>.plugin")
// and moved into place; a replaced copy waits under ".VarnPrevious-<uuid>"
// until the new one is in place, so that a failure never leaves the folder
// without the previous plug-in. Errors go to the error argument when one is
// given (null: not asked for).

// Installs every entry of the context into the folder and reports the folder
// result {"name", "folder" (the folder finally used), "count", "backups",
// "failures" (message lines)}. withFolderAccess asks for access to a folder
// that refuses writing; withAdministratorFallback runs the entries refused
// for lack of permission through the administrator step.
juce::var installPluginsIntoFolder(const PluginInstallerContext& context, const juce::File& applicationBundle,
                                   const juce::File& folder, const juce::String& name, bool withFolderAccess,
                                   bool withAdministratorFallback);

// Copies one carried plug-in into the folder; otherBundle (when not File()) is
// a second bundle the destination must lie outside of.
bool installPluginCopy(PluginInstallRow& row, const juce::File& source, const juce::File& folder, InstallerError* error,
                       const juce::File& otherBundle);

// Whether the destination is free or holds the same plug-in (its identifier,
// or an older build's bundle name without identifier).
bool checkInstallDestination(const PluginInstallRow& row, const juce::File& destination, InstallerError* error);

// installPluginCopy through the folder remembered for the folder's path under
// "VarnPluginHostBookmarks"; on a permission error the user is asked for the
// folder, which is then remembered. folder becomes the folder that worked.
bool installWithFolderAccess(PluginInstallRow& row, const juce::File& source, juce::File& folder, InstallerError* error,
                             const juce::File& otherBundle);

// Installs the entries into Photoshop's shared folder (or its "Varnolt_Plugins"
// sub-folder) with administrator rights: `pkexec /bin/sh -c <fixed script> sh
// <folder> <value reader> then <source> <identifier> <legacy name> <file name>
// per entry`; no value is ever part of the script. The script prints one
// success marker per installed entry; installedCount (when given) receives
// their number, also on failure. True when every entry was installed.
bool installPhotoshopPluginsAsAdministrator(const PluginInstallerContext& context, const juce::Array<juce::var>& entries,
                                            const juce::File& applicationBundle, const juce::File& folder,
                                            InstallerError* error, int* installedCount = nullptr);

// Sets the error (when asked for) to an installer error with the message; false.
bool makeInstallerError(InstallerError* error, const juce::String& message);

// The real path of a file or folder that may not exist yet: the existing part
// resolved (every symbolic link), the rest appended.
juce::String resolvedRealPath(const juce::File& file);

// The fixed administrator script.
const char* pluginAdministratorScript();
