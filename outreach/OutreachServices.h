#pragma once

class OutreachAppServices;
class SxAdvertisementCallback;
class SxAdvertisementClass;
class SxNewsController;
class SxNewsControllerCallback;
class SxProShareController;
class SxProShareDialogCallback;
class SxProShareSendToAppController;

// Makes the outreach controllers the main component holds: the news feed, the
// notifications, the share panel and the send-to controller. The application
// registers VarnOutreachServices at start-up; until then (in tests of the main
// component) the defaults make none, so that nothing reaches a server or
// searches the system.
class OutreachServices
{
public:
    virtual ~OutreachServices() = default;

    // Each new object is owned by the caller; null when there is none.
    virtual SxNewsController* createNewsController(SxNewsControllerCallback* callback) { return nullptr; }
    virtual SxAdvertisementClass* createAdvertisementController(SxAdvertisementCallback* callback) { return nullptr; }
    virtual SxProShareController* createShareController(SxProShareDialogCallback* owner) { return nullptr; }
    virtual SxProShareSendToAppController* createSendToController(OutreachAppServices* owner) { return nullptr; }

    // The registered services, or the default ones. Never null.
    static OutreachServices& get()
    {
        static OutreachServices defaults;
        return registered != nullptr ? *registered : defaults;
    }

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(OutreachServices* services) { registered = services; }

private:
    static inline OutreachServices* registered = nullptr;
};
