#pragma once

#include "outreach/InstallerError.h"
#include "outreach/PluginInstallerContext.h"

// The installer of the carried filter plug-ins: the table of carried plug-ins,
// the check of the carried collection, the dialog with its three choices, the
// host folders and the summary of results. Modal from start to end; it keeps
// only the settings "VarnPluginInstallFolder" and "VarnPluginHostBookmarks"
// (folder paths) between uses.

// The 18 carried plug-ins in order, each {"filename", "identifier", "legacyName"}.
juce::Array<juce::var> getBundledPluginList();

// Runs the whole dialog and shows the summary.
void showPluginInstaller(const PluginInstallerContext& context);

// Whether every carried plug-in is present, intact and of the application's
// version; the first that fails sets the error (when asked for).
bool validateBundledPlugins(const PluginInstallerContext& context, const juce::File& applicationBundle, InstallerError* error);

// The Affinity Photo folders below the home folder, each {"name", "folder"}.
juce::Array<juce::var> detectAffinityPluginFolders(const PluginInstallerContext& context, const juce::File& homeFolder);

// The summary alert of folder results.
void showInstallSummary(const PluginInstallerContext& context, const juce::Array<juce::var>& results);

// Photoshop's shared plug-in folder under the system root.
juce::File photoshopPluginFolder();
