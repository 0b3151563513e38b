#pragma once

#include <juce_core/juce_core.h>

// How the notification controller reaches the main component.
class SxAdvertisementCallback
{
public:
    virtual ~SxAdvertisementCallback() = default;

    // Whether notifications may be shown; nothing asks it.
    virtual bool canShowAdvertisement() = 0;
    // Opens the page of a clicked notification.
    virtual void openAdvertisementURL(const juce::String& address) = 0;
};
