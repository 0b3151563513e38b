#pragma once

#include <juce_core/juce_core.h>

class SxAdvertisementClass;
class SxVarnNotification;

// A notification check: reads the feed into the notification, fetches its
// picture when it may be shown, and hands it to the controller's asynchronous
// update.
class SxSetupVarnNotifications : public juce::Thread
{
public:
    SxSetupVarnNotifications(SxVarnNotification* notification, SxAdvertisementClass* controller);
    ~SxSetupVarnNotifications() override;

    void run() override;

    SxVarnNotification* notification;
    SxAdvertisementClass* controller;
};
