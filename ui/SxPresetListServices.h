#pragma once

#include "core/SxServiceSlot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetImageListCallback;

// What an effect page asks of the preset library, which lives beside the
// effects: a preset thumbnail list of its own. The application registers its
// implementation at start-up; without it (and in tests) no list is made.
class SxPresetListServices
{
public:
    virtual ~SxPresetListServices() = default;

    // How the list is set up before its first rebuild.
    struct ListSettings
    {
        juce::String name;
        bool vertical = false;
        int columns = 1;
        bool showsSelectionBorder = true;
        bool hoverLabelsEnabled = true;
        PresetImageListCallback* callback = nullptr;
        juce::String bounds;
        juce::String styleFolder;
    };

    // A new thumbnail list inside parent (which owns it), set up and rebuilt.
    // Null without a preset library.
    virtual juce::Component* createPresetImageList(juce::Component& parent, const ListSettings& settings)
    {
        return nullptr;
    }

    // The registered services, or the default ones. Never null.
    static SxPresetListServices& get() { return SxServiceSlot<SxPresetListServices>::get(); }

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(SxPresetListServices* services) { SxServiceSlot<SxPresetListServices>::set(services); }
};
