#pragma once

#include <juce_graphics/juce_graphics.h>

// How the preset strip reports to its owner (the main component): choosing a
// product or style, loading a preset, and the preview timer.
class PresetManagerCallback
{
public:
    virtual bool isRendering() { return false; }
    virtual void loadPreset(const juce::File& presetFile) {}
    virtual void restartPresetPreviewTimer() {}
    virtual void randomizeCurrentEffect() {}
    virtual void selectEffectAndRefresh(int styleIndex) {}
    virtual juce::Array<juce::Image> getCategoryIcons() { return {}; }
    virtual juce::StringArray getCategoryNames() { return {}; }
    virtual void selectCategoryByName(const juce::String& name, int styleIndex, bool immediate) {}
    virtual void selectCategory(int index, int styleIndex, bool immediate) {}
    virtual void restartPresetPreviewTimerSoon() {}

protected:
    ~PresetManagerCallback() = default;
};
