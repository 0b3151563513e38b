#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A caption inside an image button: plain light text of height 12 (250, 250,
// 250), 190 x 23 and centred on the point at 50 % of the button's width and
// centreY of its height, letting clicks through. The button owns it.
juce::Label* addButtonCaption(juce::Component& button, const juce::String& name, const juce::String& text,
                              float centreY = 0.45f);
