#pragma once

#include <juce_core/juce_core.h>

// Process-local notification centre: one callback slot; posting a name that
// the instance observes delivers the "UserData" text to the callback at once.
class NotificationsManager
{
public:
    using Callback = void (*)(const juce::String& userData);

    static NotificationsManager& sharedInstance();
    // Lets sharedInstance()->... read like a call through a pointer.
    NotificationsManager* operator->() { return this; }

    void registerForNotificationName(const juce::String& name, Callback callback);
    void postNotificationWithName(const juce::String& name, const juce::String& userData);

    Callback callback() const;
    void setCallback(Callback newCallback);

private:
    NotificationsManager() = default;

    mutable juce::CriticalSection lock;
    juce::StringArray observedNames;
    Callback currentCallback = nullptr;
};
