#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The interface pictures carried inside the program, drawn at build time by
// scripts/artwork. Most are double-density pictures drawn at half size.
namespace BuiltInArtwork
{
// The decoded picture, through the framework's image cache; a null image for
// an unknown name.
juce::Image getImage(const juce::String& name);

// The PNG bytes of a picture; false for an unknown name.
bool getData(const juce::String& name, const void*& data, size_t& size);

// Gives a button the picture's plain form for its normal and hover states and
// its "Pressed" form (the name with "Pressed" added) for the pressed state.
void setButtonImages(juce::ImageButton& button, const juce::String& name, bool keepProportions);
}
