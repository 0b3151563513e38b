/*
 * Makes a button that shows one picture in its normal, hover and pressed states and reports to the
 * given listener, which the button does not own.
 */
#include "outreach/OutreachPictureButton.h"

std::unique_ptr<SxImageButton> makeOutreachPictureButton(const juce::Image& picture, juce::Button::Listener* listener)
{
    auto button = std::make_unique<SxImageButton>("mainImageButton");
    const auto clear = juce::Colours::transparentBlack;
    button->setImages(false, true, true, picture, 1.0f, clear, picture, 1.0f, clear, picture, 1.0f, clear, 0.0f);
    button->addListener(listener);
    return button;
}
