#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small tab above a docked preset panel that shows more or fewer presets:
// a light tab, rounded at the top, with an upward (show more) or downward chevron.
class SxExpandTabButton : public juce::Button
{
public:
    explicit SxExpandTabButton(const juce::String& name);

    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    bool showMore = true;
};
