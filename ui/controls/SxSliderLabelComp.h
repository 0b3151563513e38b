#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The text box of a slider that shows one: wheel events neither edit it nor
// reach the slider.
class SxSliderLabelComp : public juce::Label
{
public:
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
};
