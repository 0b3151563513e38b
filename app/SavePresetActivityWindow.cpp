/*
 * Hands the preset name and flag, copied at construction, to the owner's savePreset on the
 * activity window's thread.
 */
#include "app/SavePresetActivityWindow.h"

#include "app/GenericAppComponent.h"

SavePresetActivityWindow::SavePresetActivityWindow(const juce::String& message, int stopTimeoutMs,
                                                   GenericAppComponent* ownerComponent, const juce::String& name,
                                                   bool layerPresetFlag)
    : ThreadedActivityWindow(message, stopTimeoutMs), owner(ownerComponent), presetName(name), layerPreset(layerPresetFlag)
{
}

// The owner is held by a plain pointer, so it has to outlive this call.
void SavePresetActivityWindow::run()
{
    if (owner != nullptr)
        owner->savePreset(presetName, layerPreset);
}
