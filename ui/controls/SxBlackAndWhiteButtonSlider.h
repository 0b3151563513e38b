#pragma once

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxColorButton.h"
#include "ui/controls/SxSlider.h"

class SxColorButton;
class SxControlChangedCallback;

// A caption, a slider and a white and a black button (named name + "white"
// and name + "black"), which report to controlCallback. With an empty caption
// text only the slider is there.
class SxBlackAndWhiteButtonSlider : public SxSlider, public juce::Button::Listener
{
public:
    SxBlackAndWhiteButtonSlider(const juce::String& name, juce::Component* popupParent, const juce::String& labelText);
    ~SxBlackAndWhiteButtonSlider() override;

    void buttonClicked(juce::Button* button) override;

    SxColorButton* whiteButton = nullptr;
    SxColorButton* blackButton = nullptr;
    SxControlChangedCallback* controlCallback = nullptr;
};
