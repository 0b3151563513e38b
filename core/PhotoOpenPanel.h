#pragma once

#include <juce_core/juce_core.h>

// The modal file panel behind openImageWithPanel and chooseImagePathWithPanel.
// The default shows a juce::FileChooser; tests register their own.
class PhotoOpenPanel
{
public:
    virtual ~PhotoOpenPanel() = default;

    // Lets the user pick one file matching the patterns (";"-separated
    // wildcards), starting in the folder. The chosen file, or File() on cancel.
    virtual juce::File browseForFile(const juce::File& startFolder, const juce::String& wildcardPatterns) = 0;

    // The registered panel, or the default one. Never null.
    static PhotoOpenPanel& get();

    // Registers a panel (null restores the default). The caller keeps ownership.
    static void setInstance(PhotoOpenPanel* panel);
};
