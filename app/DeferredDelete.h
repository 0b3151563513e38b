#pragma once

#include <juce_events/juce_events.h>

#include <memory>

// Deletes the object once the messages posted so far have run: a component
// that may be the sender of the report being handled outlives that report.
// When the message loop ends first the object is left alone (its parents may
// be gone by then).
template <typename T>
void deleteWhenMessagesRun(std::unique_ptr<T> object)
{
    if (object == nullptr)
        return;
    juce::MessageManager::callAsync([held = object.release()] { std::unique_ptr<T> owned(held); });
}
