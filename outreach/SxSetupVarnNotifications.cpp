/*
 * Fills one notification on a background thread, first its record and then its picture, and
 * afterwards wakes the controller, even when there is no picture to show.
 */
#include "outreach/SxSetupVarnNotifications.h"

#include "outreach/SxAdvertisementClass.h"
#include "outreach/SxVarnNotification.h"

SxSetupVarnNotifications::SxSetupVarnNotifications(SxVarnNotification* toFill, SxAdvertisementClass* owner)
    : juce::Thread({}), notification(toFill), controller(owner)
{
}

SxSetupVarnNotifications::~SxSetupVarnNotifications()
{
    stopThread(-1);
}

void SxSetupVarnNotifications::run()
{
    notification->fetchFeed();
    if (threadShouldExit())
        return;
    notification->prepareImage();
    controller->triggerAsyncUpdate();
}
