#pragma once

#include "ui/ThreadedActivityWindow.h"

class GenericAppComponent;

// Writes a preset on the activity window's thread (layer-stack mode).
class SavePresetActivityWindow : public ThreadedActivityWindow
{
public:
    SavePresetActivityWindow(const juce::String& message, int stopTimeoutMs, GenericAppComponent* owner,
                             const juce::String& presetName, bool layerPreset);

    // Calls the owner's savePreset with the name and the layer-preset flag.
    void run() override;

    GenericAppComponent* owner;
    juce::String presetName;
    bool layerPreset;
};
