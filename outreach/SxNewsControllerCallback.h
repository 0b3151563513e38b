#pragma once

#include <juce_core/juce_core.h>

// How the news controller reports to the main component: the number of news
// entries and how many of them the user has not viewed (the news button shows
// while there is one, with the unviewed count as its badge), and the page of
// a chosen entry.
class SxNewsControllerCallback
{
public:
    virtual ~SxNewsControllerCallback() = default;

    virtual void newsCountChanged(int count, int unviewedCount) = 0;
    virtual void openNewsURL(const juce::String& address) = 0;
};
