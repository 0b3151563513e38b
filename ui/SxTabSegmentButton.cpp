/*
 * Swaps a tab's pictures without resizing the button, so its place in the row holds.
 */
#include "ui/SxTabSegmentButton.h"

void SxTabSegmentButton::showNormalImages(float normalOpacity)
{
    // Only the normal state takes normalOpacity; the transparent overlay colours leave the
    // pictures untinted.
    setImages(false, true, true, normalImage, normalOpacity, juce::Colours::transparentBlack, normalImage, 1.0f,
              juce::Colours::transparentBlack, pressedImage, 1.0f, juce::Colours::transparentBlack);
}

void SxTabSegmentButton::showSelectedImages()
{
    setImages(false, true, true, selectedImage, 1.0f, juce::Colours::transparentBlack, selectedImage, 1.0f,
              juce::Colours::transparentBlack, selectedImage, 1.0f, juce::Colours::transparentBlack);
}
