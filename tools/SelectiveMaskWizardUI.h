#pragma once

#include "ui/SxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxBrushSizeLabelSlider;
class SxComponent;
class SxImageButton;
class SxScroller;

// The option panel of the selective-mask wizard: a column scrolling
// vertically with two rows of tool and action buttons (reset, randomize,
// invert, info) and a brush-size slider. It reports every button press and
// slider change to its owner callback; the owner puts its two brush tools into
// "scrollerInsideComponent".
class SelectiveMaskWizardUI : public SxUIComponent, public juce::Slider::Listener, public juce::Button::Listener
{
public:
    // 253 x 456.
    SelectiveMaskWizardUI();
    ~SelectiveMaskWizardUI() override;

    // Also reaches the slider inside the scrolling content.
    void updateFromModel() override;
    void paint(juce::Graphics& g) override {}
    void resized() override;
    // "brushSizeSlider" reaches the owner's controlChanged.
    void sliderValueChanged(juce::Slider* slider) override;
    // "resetButton", "infoButton", "invertButton", "randomizeButton".
    void buttonClicked(juce::Button* button) override;

    juce::Component* mainTab = nullptr;
    SxScroller* scroller = nullptr;
    SxComponent* scrollerInsideComponent = nullptr;
    SxImageButton* resetButton = nullptr;
    SxImageButton* randomizeButton = nullptr;
    SxImageButton* invertButton = nullptr;
    SxImageButton* infoButton = nullptr;
    SxBrushSizeLabelSlider* brushSizeSlider = nullptr;
};
