#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The application's main look-and-feel. The application frame gives it its
// skin; the component library derives from it where a control must keep that
// skin with a small change.
class SxMainLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxMainLookAndFeel() = default;
};
