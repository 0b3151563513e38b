#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A label that can tell how wide its text is.
class SxLabel : public juce::Label
{
public:
    SxLabel(const juce::String& componentName, const juce::String& text);

    virtual void labelHook() {}
    // The width of the text on one line in the label's font (white space
    // included), truncated, plus the label's left border.
    virtual int getTextWidth();
};
