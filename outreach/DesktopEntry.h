#pragma once

#include <juce_core/juce_core.h>

// An application's desktop entry (a ".desktop" file of the freedesktop.org
// menu layout): what the send-to search reads to find, name, draw and start
// other applications.
class DesktopEntry
{
public:
    // Reads the "[Desktop Entry]" group of the file; false when it is missing,
    // larger than 64 KiB or has no such group.
    bool read(const juce::File& desktopFile);

    // A visible application ("Type=Application", not "Hidden") whose Exec line
    // takes a file (%f, %F, %u or %U).
    bool opensFiles() const;

    // The program and its arguments for opening one file: the Exec line split
    // by its quoting rules, %f and %F replaced by the path and %u and %U by its
    // file URL, each as one argument, %i by "--icon" and the icon, %c by the
    // name, %k by the entry's path, %% by "%"; other field codes are dropped.
    // Nothing in the path is ever interpreted. Empty without an Exec line.
    juce::StringArray argumentsToOpen(const juce::File& file) const;

    // The icon as a PNG file: an absolute Icon path, else the largest of the
    // usual sizes in the hicolor theme of the icon folders, else the pixmaps
    // folder. File() when there is none.
    juce::File findIconFile() const;

    // The desktop id ("<relative path with / as ->.desktop") of a file in one
    // of the application folders, else its file name.
    static juce::String idOf(const juce::File& desktopFile);
    // The data folders: $XDG_DATA_HOME (~/.local/share), then $XDG_DATA_DIRS
    // (/usr/local/share:/usr/share).
    static juce::Array<juce::File> dataFolders();
    // Every "*.desktop" file of the data folders' "applications" folders; an
    // id met again later is hidden by the first.
    static juce::Array<juce::File> findAllEntries();
    // The entry file of a desktop id, or File().
    static juce::File findEntryById(const juce::String& desktopId);
    // The first installed default application of the MIME type from the
    // mimeapps.list files ([Default Applications]), as a desktop id, or empty.
    static juce::String defaultApplicationFor(const juce::String& mimeType);

    juce::File file;
    juce::String id, name, exec, icon, type;
    bool hidden = false;
    bool noDisplay = false;
};
