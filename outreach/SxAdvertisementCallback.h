#pragma once

#include <juce_core/juce_core.h>

// How the notification controller reports to its owner.
class SxAdvertisementCallback
{
public:
    virtual ~SxAdvertisementCallback() = default;

    // Whether notifications may be shown now.
    virtual bool canShowAdvertisement() { return false; }
    // A notification's link was chosen.
    virtual void openAdvertisementAddress(const juce::String& address) {}
};
