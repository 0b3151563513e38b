#pragma once

#include "outreach/SendToControllerInterface.h"
#include "outreach/ShareControllerInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxAdvertisementCallback;
class SxNewsControllerCallback;
class SxProShareDialogCallback;

// The outreach features the main component starts: the filter plug-in
// installer, the invisible news and notification controllers, the
// save-and-share panel and the send-to controller. The outreach library
// registers its implementation at start-up; until then the defaults apply: no
// plug-ins to install, no dialog, no controllers and no share panel.
class OutreachServices
{
public:
    virtual ~OutreachServices() = default;

    // The application's filter plug-ins, one entry each with the keys
    // "filename", "identifier" and "legacyName".
    virtual juce::Array<juce::var> getPluginInstallList() { return {}; }

    // Shows the dialog that installs or updates the listed plug-ins.
    virtual void showPluginInstaller(const juce::String& applicationName, const juce::Array<juce::var>& plugins) {}

    // The news controller reporting to callback (owned by the caller), or null.
    virtual juce::Component* createNewsController(SxNewsControllerCallback* callback) { return nullptr; }
    // Starts the news download.
    virtual void startNewsFeed(juce::Component* newsController) {}
    // The news button was clicked: opens the news pop-over at it.
    virtual void newsButtonClicked(juce::Component* newsController, juce::Button* newsButton) {}
    // The notification controller reporting to callback (owned by the caller), or null.
    virtual juce::Component* createAdvertisementController(SxAdvertisementCallback* callback) { return nullptr; }
    // Shows a pending reminder or starts the notification download.
    virtual void startAdvertisementCheck(juce::Component* advertisementController) {}

    // A new save-and-share panel reporting to the callback (the caller owns
    // it), or null when there is none.
    virtual ShareControllerInterface* createShareController(SxProShareDialogCallback* callback) { return nullptr; }

    // A new send-to controller (the caller owns it), or null when there is none.
    virtual SendToControllerInterface* createSendToController() { return nullptr; }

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
