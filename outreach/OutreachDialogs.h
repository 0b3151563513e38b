#pragma once

#include "core/SxServiceSlot.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The alerts and the folder panel of the outreach features. The default shows
// framework alert windows over the main component in the application's
// look-and-feel and a framework folder chooser; tests register their own.
class OutreachDialogs
{
public:
    virtual ~OutreachDialogs() = default;

    // A modal alert with a message, an informative text and the buttons in
    // order (the first answers Return, the last Escape when there are two or
    // more). The index of the chosen button.
    virtual int runAlert(const juce::String& message, const juce::String& informativeText, const juce::StringArray& buttons);

    // A warning with one "OK" button; returns at once.
    virtual void showWarning(const juce::String& message, const juce::String& informativeText);

    struct FolderPanel
    {
        juce::String title, buttonText, message;
        juce::File startFolder;
    };
    // A modal panel that chooses one folder (new folders may be made); File()
    // when cancelled.
    virtual juce::File chooseFolder(const FolderPanel& panel);

    // The registered dialogs, or the default ones. Never null.
    static OutreachDialogs& get() { return SxServiceSlot<OutreachDialogs>::get(); }

    // Registers dialogs (null restores the default). The caller keeps ownership.
    static void setInstance(OutreachDialogs* dialogs) { SxServiceSlot<OutreachDialogs>::set(dialogs); }
};
