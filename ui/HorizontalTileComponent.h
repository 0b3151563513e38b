#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A stretchable strip of three double-density slices: the caps are drawn at
// half their pixel width, the middle is stretched between them.
class HorizontalTileComponent : public juce::Component
{
public:
    HorizontalTileComponent(const juce::Image& left, const juce::Image& middle, const juce::Image& right);

    void paint(juce::Graphics& g) override;

    juce::Image leftCap, middle, rightCap;
};
