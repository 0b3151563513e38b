#pragma once

#include "ui/SxControlChangedCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxAdvertisementCallback;
class SxCallOutBox;
class SxComponent;
class SxSetupVarnNotifications;
class SxVarnNotification;

// Promotional notifications, an invisible component of the main component. A
// check shows a reminder from "RemindNotifications" when there is one, else
// fetches the feed on an SxSetupVarnNotifications thread; a notification not
// shown before appears once, fitted into 512 x 512, in a call-out box at the
// products button. Clicking it opens its page; clicking or dismissing records
// its id in "Notifications/notification.plist".
class SxAdvertisementClass : public juce::Component,
                             public juce::Button::Listener,
                             public juce::AsyncUpdater,
                             public SxControlChangedCallback
{
public:
    SxAdvertisementClass();
    ~SxAdvertisementClass() override;

    // The completion of a check: shows the current notification when it qualifies.
    void handleAsyncUpdate() override;
    // Every "*.varnNotification" file in the reminder folder and its subfolders.
    virtual juce::Array<juce::File> findReminderFiles();
    virtual void loadReminders();
    virtual void showNotification(SxVarnNotification* notification);
    virtual juce::String getNotificationText() { return {}; }
    virtual void notificationHook1() {}
    virtual void notificationHook2() {}
    virtual bool usesNotifications() { return true; }
    // Ignored while a check runs or a notification is on screen.
    virtual void startNotificationCheck();
    virtual void deleteNotificationHolder();
    virtual void closeNotification();
    // Records the current notification as shown and closes its box.
    void buttonClicked(juce::Button* button) override;
    // The call-out box reports its dismissal here.
    void controlChanged(juce::Component* component) override;
    virtual bool wasNotificationShown(SxVarnNotification* notification);
    virtual void markNotificationShown(SxVarnNotification* notification);
    // The feed address (setting "notificationFeedAddress").
    virtual juce::String getNotificationFeedURL();

    // The size a w x h picture is shown at: fitted into 512 x 512, proportions
    // kept, in integer arithmetic.
    static juce::Point<int> fittedSize(int width, int height);

    juce::File getReminderFolder() const { return dataFolder.getChildFile("RemindNotifications"); }
    juce::File getShownRecordFile() const { return dataFolder.getChildFile("Notifications/notification.plist"); }

    SxAdvertisementCallback* callback = nullptr;
    std::unique_ptr<SxVarnNotification> currentNotification;
    juce::OwnedArray<SxVarnNotification> reminders;
    bool remindersLoaded = false;
    SxSetupVarnNotifications* checkThread = nullptr;
    SxComponent* notificationHolder = nullptr;
    SxCallOutBox* calloutBox = nullptr;
    // The application's bundle identifier, read once at construction.
    juce::String bundleIdentifier;

private:
    void deleteReminderFiles(const juce::String& notificationID);
    // The box's parent may delete it first (the main component at quit).
    juce::Component::SafePointer<juce::Component> shownBox;
    void stopCheckThread();

    juce::File dataFolder;
};
