#pragma once

#include "core/SxPropertySet.h"
#include "ui/controls/SxImageButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxNewsController;
class SxNewsControllerCallback;

// One news entry: its address, its record (newsID, picture address, page,
// black- and whitelist of bundle-identifier fragments), its picture and the
// button that shows it. Fetching runs on the download thread; the button is
// made on the message thread.
class SxNewsObject : public juce::Button::Listener
{
public:
    SxNewsObject(const juce::String& address, SxNewsControllerCallback* owner, SxNewsController* newsController);
    ~SxNewsObject() override;

    // Opens the entry's page, then has the controller close its overlay.
    void buttonClicked(juce::Button* button) override;

    // The cache record: the six text keys, then "image" (JPEG at quality 0.8 in
    // the memory-block text form) when there is a picture.
    virtual void loadFromPropertySet(const SxPropertySet& set);
    virtual void saveToPropertySet(SxPropertySet& set) const;

    // Reads the record at newsURL (http or https only; 256 KiB at most). A
    // failure leaves the fields as they were.
    void fetchEntry();
    // For an eligible entry without a picture, downloads and decodes imageURL.
    void prepareImage();
    // prepareImage, then the "mainImageButton" of an eligible entry with a
    // picture. Message thread only.
    void prepareButton();

    bool isBlacklisted();
    bool isWhitelisted();
    // Not blacklisted, whitelisted, and both newsURL and imageURL set.
    bool isEligible();
    // Eligible and holding a picture: what a button needs.
    bool hasShowableImage();

    // The last path element of newsURL without its extension, and that name's
    // leading digits as a number (0 without digits).
    juce::String getEntryName() const;
    static juce::String entryNameOf(const juce::String& address);
    static int entryNumberOf(const juce::String& name);

    juce::String newsURL;
    int newsID = 0;
    juce::String imageURL, navigateToURL, blacklistString, whitelistString;
    juce::StringArray blacklistEntries, whitelistEntries;
    juce::Image image;
    std::unique_ptr<SxImageButton> button;
    SxNewsControllerCallback* callback;
    SxNewsController* controller;

private:
    juce::String bundleIdentifier() const;
};
