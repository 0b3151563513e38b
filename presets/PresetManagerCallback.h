#pragma once

#include <juce_graphics/juce_graphics.h>

// How the preset panel reaches its host, the main component: applying a
// preset, choosing a product or style, randomising and the preview timer.
class PresetManagerCallback
{
public:
    virtual bool isRendering() { return false; }
    // Loads and applies the preset file.
    virtual void loadPreset(const juce::File& presetFile) {}
    // Stops a running preview render and restarts preview rendering later.
    virtual void restartPresetPreviewTimer() {}
    virtual void randomizeCurrentEffect() {}
    // Switches to that style of the current product and re-renders.
    virtual void selectEffectAndRefresh(int styleIndex) {}
    virtual juce::Array<juce::Image> getCategoryIcons() { return {}; }
    // One name per product, in product order.
    virtual juce::StringArray getCategoryNames() { return {}; }
    virtual void selectCategoryByName(const juce::String& name) {}
    // Makes the product current (unless it is already) and selects its style.
    virtual void selectCategory(int index, int styleIndex, bool immediate) {}
    // As restartPresetPreviewTimer, sooner; the arguments are not used.
    virtual void restartPresetPreviewTimerSoon(int, int, int) {}

protected:
    ~PresetManagerCallback() = default;
};
