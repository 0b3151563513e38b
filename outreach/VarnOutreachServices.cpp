/*
 * Creates the controllers for news, notifications, sharing and sending to applications, and hands
 * each one out as a plain pointer without keeping it.
 */
#include "outreach/VarnOutreachServices.h"

#include "outreach/SxAdvertisementClass.h"
#include "outreach/SxNewsController.h"
#include "outreach/SxProShareController.h"
#include "outreach/SxProShareSendToAppController.h"

SxNewsController* VarnOutreachServices::createNewsController(SxNewsControllerCallback* callback)
{
    auto* controller = new SxNewsController();
    // Set after construction, so the constructor cannot use the callback yet.
    controller->callback = callback;
    return controller;
}

SxAdvertisementClass* VarnOutreachServices::createAdvertisementController(SxAdvertisementCallback* callback)
{
    auto* controller = new SxAdvertisementClass();
    controller->callback = callback;
    return controller;
}

SxProShareController* VarnOutreachServices::createShareController(SxProShareDialogCallback* owner)
{
    return new SxProShareController(owner);
}

SxProShareSendToAppController* VarnOutreachServices::createSendToController(OutreachAppServices* owner)
{
    // Creating this controller already starts its search for applications.
    return new SxProShareSendToAppController(owner);
}
