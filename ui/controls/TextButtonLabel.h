#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The centred caption of the library's text buttons: named after the button
// with "label" appended, light text of height 12, filling the button and
// letting clicks through. The button adds it as a visible child.
juce::Label* makeTextButtonLabel(juce::Component& button, const juce::String& name, const juce::String& text);
