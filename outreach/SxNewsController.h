#pragma once

#include "ui/SxControlChangedCallback.h"
#include "ui/SxPopoverComboBoxCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxNewsControllerCallback;
class SxNewsObject;
class SxNewsPopoverComboBox;
class SxPropertySet;
class SxSetupNewsObjects;

// The news feed, an invisible component of the main component. At start it
// shows the cached entries, then downloads the news list and the entries it
// has not cached on an SxSetupNewsObjects thread; the completion step (on the
// message thread) rebuilds the list, prunes and fills the cache folder
// "News" and reports the count and the unviewed count. The news button opens
// a pop-over of the entry pictures, which marks every entry viewed.
class SxNewsController : public juce::Component,
                         public juce::Button::Listener,
                         public juce::AsyncUpdater,
                         public SxControlChangedCallback,
                         public SxPopoverComboBoxCallback
{
public:
    SxNewsController();
    ~SxNewsController() override;

    // The completion of a download.
    void handleAsyncUpdate() override;
    // Every "*.newsObject" file in the cache folder and its subfolders.
    virtual juce::Array<juce::File> findCachedNewsFiles();
    // Appends every cache file's entry that gets a button to newsObjects.
    virtual void loadCachedNews();
    virtual bool usesNewsFeed() { return true; }
    // Loads the cache, then starts the download of the list (when it has an address).
    virtual void startNewsFeed();
    virtual void newsFeedHook() {}
    // Dismisses and deletes the controller's own overlay; none is ever set.
    virtual void closeOverlay();
    void buttonClicked(juce::Button* button) override;
    // The news button ("newsButton") opens the pop-over.
    void controlChanged(juce::Component* component) override;
    void popoverItemChosen(SxPopoverComboBox* popover, int index) override;
    void popoverControlChanged(SxPopoverComboBox* popover, juce::Component* control) override;
    // Whether "<name>.newsObject" exists in the cache folder.
    virtual bool isNewsCached(const juce::String& name);
    // Writes the entry's cache file once; an existing file is never rewritten.
    virtual void saveNewsToCache(SxNewsObject* entry);
    // The news list address (setting "newsListAddress").
    virtual juce::String getNewsListURL();

    // "<user data folder>/<application folder>/News".
    juce::File getCacheFolder() const { return cacheFolder; }
    // The viewed record "News.plist" in the cache folder.
    juce::File getViewedRecordFile() const { return cacheFolder.getChildFile("News.plist"); }

    SxNewsControllerCallback* callback = nullptr;
    SxSetupNewsObjects* setupThread = nullptr;
    juce::OwnedArray<SxNewsObject> newsObjects;
    juce::OwnedArray<SxNewsObject> downloadedNewsObjects;
    juce::Array<int> listedNewsNumbers;
    std::unique_ptr<SxNewsPopoverComboBox> popover;
    juce::Component* overlay = nullptr;
    // The application's bundle identifier, read once at construction.
    juce::String bundleIdentifier;

private:
    void sortNewsObjects();
    bool isViewed(const SxPropertySet& viewedRecord, const SxNewsObject& entry) const;
    void markAllNewsViewed();
    void openPopover(juce::Component* newsButton);

    juce::File cacheFolder;
};
