#pragma once

#include "ui/controls/SxImageButton.h"

#include <memory>

// The "mainImageButton" of a news entry or a notification: the picture in all
// three states at full opacity, without overlays, rescaled with the button and
// its proportions kept, hit everywhere.
std::unique_ptr<SxImageButton> makeOutreachPictureButton(const juce::Image& picture, juce::Button::Listener* listener);
