#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the main component asks of the preset strip under the photograph. The
// main layout's strip implements it; the main component holds the strip
// through it (null while no strip exists).
class PresetManagerInterface
{
public:
    virtual ~PresetManagerInterface() = default;

    // The strip as a component (for enabling, placing and modal tests).
    virtual juce::Component* getComponent() = 0;

    // Builds the strip, or refreshes its list for the current style's folder.
    virtual void buildUI() = 0;
    // Shows the product's name as the strip's title.
    virtual void setCategoryTitle(const juce::String& name) = 0;
    virtual void selectCategoryTab(int index) = 0;
    // Selects the style tab whose name matches the chosen style's name.
    virtual void selectCategoryByName(const juce::String& name) = 0;
    virtual void layoutPanel() = 0;
    virtual void showPresetStrip() = 0;
    virtual void collapseOnOutsideClick(juce::Component* component) = 0;
    virtual void bringExpandTabToFront() = 0;
    virtual void discardRenderedPreviews() = 0;
    virtual juce::File getEffectPresetFolder() = 0;
    virtual juce::File getEffectPresetsRoot() = 0;
    // The strip's button handler; "randomizeEffectButton" acts as its randomize button.
    virtual void buttonClicked(juce::Button* button) = 0;
};
