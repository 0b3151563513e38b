/*
 * Delivers a posted text to a single callback shared by all observed names; a lock guards both the
 * callback and the name list.
 */
#include "core/NotificationsManager.h"

NotificationsManager& NotificationsManager::sharedInstance()
{
    static NotificationsManager instance;
    return instance;
}

void NotificationsManager::registerForNotificationName(const juce::String& name, Callback newCallback)
{
    const juce::ScopedLock sl(lock);
    // Replaces the callback for names registered earlier as well.
    currentCallback = newCallback;
    observedNames.addIfNotAlreadyThere(name);
}

void NotificationsManager::postNotificationWithName(const juce::String& name, const juce::String& userData)
{
    // Copied under the lock but called after its release, so a slow callback does not block other
    // threads.
    Callback target = nullptr;
    {
        const juce::ScopedLock sl(lock);
        if (observedNames.contains(name))
            target = currentCallback;
    }
    if (target != nullptr)
        target(userData);
}

NotificationsManager::Callback NotificationsManager::callback() const
{
    const juce::ScopedLock sl(lock);
    return currentCallback;
}

void NotificationsManager::setCallback(Callback newCallback)
{
    const juce::ScopedLock sl(lock);
    currentCallback = newCallback;
}
