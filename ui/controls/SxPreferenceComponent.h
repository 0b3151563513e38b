#pragma once

#include "ui/SxColorPickerCallback.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxCheckbox.h"

class SxCheckbox;

// The preferences panel: where the save panel starts ("useImageLocation"),
// whether tooltips show ("showToolTips"), the document background colour
// ("backgroundColor.red", ".green", ".blue", ".alpha") and a button that
// rebuilds the factory presets. Every change is stored in the application's
// settings and saved at once.
class SxPreferenceComponent : public SxComponent,
                              public juce::Button::Listener,
                              public SxControlChangedCallback,
                              public SxColorPickerCallback
{
public:
    SxPreferenceComponent();
    ~SxPreferenceComponent() override;

    void buttonClicked(juce::Button* button) override;
    void controlChanged(juce::Component* component) override;
    // The colour arrives through the colour row's controlChanged.
    void colorPickerChanged(juce::Component*, juce::uint32) override {}

    juce::uint32 backgroundColour = 0;
    SxCheckbox* useImageLocationBox = nullptr;
    SxCheckbox* useSaveLocationBox = nullptr;
    SxCheckbox* showTooltipsBox = nullptr;

private:
    juce::Label* rebuildCaption = nullptr;
};
