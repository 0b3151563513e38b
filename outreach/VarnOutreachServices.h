#pragma once

#include "outreach/OutreachServices.h"

// The application's outreach controllers: the real news feed, notifications,
// share panel and send-to controller.
class VarnOutreachServices : public OutreachServices
{
public:
    SxNewsController* createNewsController(SxNewsControllerCallback* callback) override;
    SxAdvertisementClass* createAdvertisementController(SxAdvertisementCallback* callback) override;
    SxProShareController* createShareController(SxProShareDialogCallback* owner) override;
    SxProShareSendToAppController* createSendToController(OutreachAppServices* owner) override;
};
