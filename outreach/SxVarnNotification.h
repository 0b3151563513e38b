#pragma once

#include "core/SxPropertySet.h"
#include "ui/controls/SxImageButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxAdvertisementCallback;
class SxAdvertisementClass;

// One promotional notification: the feed address it was made for (or a
// reminder's), its record, its picture and the button that shows it.
class SxVarnNotification : public juce::Button::Listener
{
public:
    SxVarnNotification(const juce::String& address, SxAdvertisementCallback* owner, SxAdvertisementClass* notifications);
    ~SxVarnNotification() override;

    // Opens the page, then has the controller close the notification.
    void buttonClicked(juce::Button* button) override;

    // A reminder record: "notificationID", the picture from "image" (when the
    // id is set), "blacklist" (no items are made of it), "notificationURL",
    // "imageURL", "navigateToURL" and "productID".
    virtual void loadFromPropertySet(const SxPropertySet& set);

    // Reads the feed at notificationURL (http or https only; 256 KiB at most).
    void fetchFeed();
    // The steps before a button: not blacklisted, not shown before, and a
    // picture (downloaded from imageURL when missing). False when it stops.
    bool prepareImage();
    // prepareImage, then the "mainImageButton". Message thread only.
    void prepareButton();

    bool isBlacklisted();

    juce::String notificationURL;
    juce::String notificationID, imageURL, navigateToURL, productID, blacklistString;
    juce::StringArray blacklistEntries;
    juce::Image image;
    std::unique_ptr<SxImageButton> button;
    SxAdvertisementCallback* callback;
    SxAdvertisementClass* controller;
};
