#pragma once

#include <juce_events/juce_events.h>

#include <memory>

// Deletes the object once the messages posted so far have run: a component
// that may be the sender of the report being handled outlives that report.
template <typename T>
void deleteWhenMessagesRun(std::unique_ptr<T> object)
{
    if (object == nullptr)
        return;
    std::shared_ptr<T> held(std::move(object));
    juce::MessageManager::callAsync([held] {});
}
