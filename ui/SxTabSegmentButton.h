#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One tab of the tab row: an image button with normal, pressed and selected
// pictures and the title shown in the bubble when it is clicked.
class SxTabSegmentButton : public juce::ImageButton
{
public:
    SxTabSegmentButton() : juce::ImageButton(juce::String()) {}

    // Normal and over show the normal picture, down the pressed one.
    void showNormalImages(float normalOpacity);
    // All three states show the selected picture.
    void showSelectedImages();

    juce::Image normalImage, pressedImage, selectedImage;
    juce::String title;
};
