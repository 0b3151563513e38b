#pragma once

#include <juce_core/juce_core.h>

// How the news controller reports to its owner: the badge of the news button
// and the links of news entries.
class SxNewsControllerCallback
{
public:
    virtual void newsBadgeChanged(bool show, int count) {}
    virtual void openNewsAddress(const juce::String& address) {}

protected:
    ~SxNewsControllerCallback() = default;
};
