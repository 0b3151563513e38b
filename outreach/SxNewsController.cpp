/*
 * Merges cached and downloaded news entries into one list and reports its counts through callback.
 * startNewsFeed shows the cache first, then starts a thread that is given pointers to
 * downloadedNewsObjects and listedNewsNumbers. handleAsyncUpdate ends that thread before it reads
 * either, then rebuilds newsObjects. The pop-over's rows follow the order of newsObjects, which is
 * how a chosen index finds its entry. Viewed marks are kept in a separate record under the entry
 * name plus "Viewed".
 */
#include "outreach/SxNewsController.h"

#include "core/SxAppServices.h"
#include "core/SxPropertySet.h"
#include "outreach/OutreachAppServices.h"
#include "outreach/OutreachEndpoints.h"
#include "outreach/OutreachFetch.h"
#include "outreach/OutreachFileNames.h"
#include "outreach/OutreachRecords.h"
#include "outreach/SxNewsControllerCallback.h"
#include "outreach/SxNewsObject.h"
#include "outreach/SxNewsPopoverComboBox.h"
#include "outreach/SxSetupNewsObjects.h"
#include "ui/SxMainComponentServices.h"

SxNewsController::SxNewsController()
    : bundleIdentifier(OutreachAppServices::get().getBundleIdentifier()),
      cacheFolder(SxAppServices::get().getApplicationDataFolder().getChildFile("News"))
{
}

SxNewsController::~SxNewsController()
{
    // The thread goes first because it holds pointers to members of this object; -1 waits without
    // a time limit. Cancelling the update comes after that, since the thread could still trigger
    // one until it ended.
    if (setupThread != nullptr)
    {
        setupThread->signalThreadShouldExit();
        setupThread->stopThread(-1);
        delete setupThread;
        setupThread = nullptr;
    }
    cancelPendingUpdate();
    popover.reset();
    closeOverlay();
}

juce::String SxNewsController::getNewsListURL()
{
    return OutreachEndpoints::newsList().getAddress();
}

juce::Array<juce::File> SxNewsController::findCachedNewsFiles()
{
    return cacheFolder.findChildFiles(juce::File::findFiles, true, "*.newsObject");
}

void SxNewsController::loadCachedNews()
{
    for (const auto& file : findCachedNewsFiles())
    {
        SxPropertySet set;
        if (! OutreachRecords::read(file, set))
            continue;
        // The address is empty because the record supplies newsURL. An entry that gets no button
        // is deleted with its unique_ptr; the others pass into the array's ownership.
        auto entry = std::make_unique<SxNewsObject>(juce::String(), callback, this);
        entry->loadFromPropertySet(set);
        entry->prepareButton();
        if (entry->button != nullptr)
            newsObjects.add(entry.release());
    }
}

void SxNewsController::startNewsFeed()
{
    loadCachedNews();
    const juce::String address = getNewsListURL();
    // A thread that is still set means its completion has not been handled yet, so no second one
    // is started.
    if (address.isEmpty() || setupThread != nullptr)
        return;
    setupThread = new SxSetupNewsObjects(address, &downloadedNewsObjects, &listedNewsNumbers, this);
    setupThread->startThread();
}

bool SxNewsController::isNewsCached(const juce::String& name)
{
    return OutreachFileNames::isSafeFileName(name) && cacheFolder.getChildFile(name + ".newsObject").existsAsFile();
}

void SxNewsController::saveNewsToCache(SxNewsObject* entry)
{
    const juce::String name = entry->getEntryName();
    if (! OutreachFileNames::isSafeFileName(name))
        return;
    const juce::File file = cacheFolder.getChildFile(name + ".newsObject");
    if (file.exists())
        return;
    SxPropertySet set;
    entry->saveToPropertySet(set);
    OutreachRecords::write(file, set);
}

void SxNewsController::sortNewsObjects()
{
    // Descending order, so IDs 3, 7, 5 become 7, 5, 3. Entries with equal IDs keep their order,
    // cached ones before downloaded ones.
    std::stable_sort(newsObjects.begin(), newsObjects.end(),
                     [](const SxNewsObject* a, const SxNewsObject* b) { return a->newsID > b->newsID; });
}

bool SxNewsController::isViewed(const SxPropertySet& viewedRecord, const SxNewsObject& entry) const
{
    return viewedRecord.getBoolValue(entry.getEntryName() + "Viewed", false);
}

// The order of the steps matters: the thread must be gone before its results are read, and pruning
// must precede loading so that dropped entries do not return. "12.newsObject" stays while 12 is
// listed. "News.plist" does not match the pattern, so the viewed marks survive.
void SxNewsController::handleAsyncUpdate()
{
    // 1. The thread has ended (it triggers this as its last step).
    if (setupThread != nullptr)
    {
        setupThread->stopThread(-1);
        delete setupThread;
        setupThread = nullptr;
    }

    // 2. The list is rebuilt from the cache and the downloads.
    newsObjects.clear();

    // 3. Cache files of entries the last list no longer names go.
    for (const auto& file : cacheFolder.findChildFiles(juce::File::findFiles, true, "*.news*"))
        if (! listedNewsNumbers.contains(file.getFileNameWithoutExtension().getIntValue()))
            file.deleteFile();

    // 4. Cached entries, then the downloaded ones (their buttons made here).
    loadCachedNews();
    // Ownership moves out of the download array one entry at a time, and an entry without a button
    // is deleted at the end of its turn.
    while (! downloadedNewsObjects.isEmpty())
    {
        std::unique_ptr<SxNewsObject> entry(downloadedNewsObjects.removeAndReturn(0));
        entry->callback = callback;
        entry->prepareButton();
        if (entry->button != nullptr)
            newsObjects.add(entry.release());
    }

    // 5.-6. Largest newsID first; each cached once; the unviewed counted.
    sortNewsObjects();
    SxPropertySet viewed;
    OutreachRecords::read(getViewedRecordFile(), viewed);
    int unviewed = 0;
    for (auto* entry : newsObjects)
    {
        saveNewsToCache(entry);
        // A name missing from the record counts as unviewed: three entries with two marked report
        // 3 and 1.
        if (! isViewed(viewed, *entry))
            ++unviewed;
    }

    // 7.
    if (callback != nullptr)
        callback->newsCountChanged(newsObjects.size(), unviewed);
}

void SxNewsController::controlChanged(juce::Component* component)
{
    if (component != nullptr && component->getName() == "newsButton")
        openPopover(component);
}

void SxNewsController::openPopover(juce::Component* newsButton)
{
    sortNewsObjects();
    popover.reset();
    popover = std::make_unique<SxNewsPopoverComboBox>("newsPopoverBox", 375, 450, false);
    popover->callback = this;
    popover->setRowHeight(127);
    // Copies of the pictures let the pop-over keep drawing even if the entries are replaced while
    // it is open.
    for (auto* entry : newsObjects)
        popover->addImageItem({}, entry->image.createCopy());
    markAllNewsViewed();
    popover->showPopover(newsButton);
}

void SxNewsController::markAllNewsViewed()
{
    SxPropertySet viewed;
    // The old record is read first, so marks of entries outside the current list are carried over.
    OutreachRecords::read(getViewedRecordFile(), viewed);
    for (auto* entry : newsObjects)
        viewed.setBool(entry->getEntryName() + "Viewed", true);
    getViewedRecordFile().deleteFile();
    OutreachRecords::write(getViewedRecordFile(), viewed);
}

void SxNewsController::popoverItemChosen(SxPopoverComboBox*, int index)
{
    // An index outside the list yields null and opens no page, but the counts are still reported.
    // Unviewed is 0 because openPopover has marked the whole list.
    if (auto* entry = newsObjects[index])
        if (callback != nullptr && OutreachFetch::isWebAddress(entry->navigateToURL))
            callback->openNewsURL(entry->navigateToURL);
    if (callback != nullptr)
        callback->newsCountChanged(newsObjects.size(), 0);
}

void SxNewsController::popoverControlChanged(SxPopoverComboBox*, juce::Component*)
{
    if (callback != nullptr)
        callback->newsCountChanged(newsObjects.size(), 0);
}

void SxNewsController::closeOverlay()
{
    if (overlay == nullptr)
        return;
    SxMainComponentServices::get().dismissModalOverlay(overlay);
    delete overlay;
    overlay = nullptr;
}

void SxNewsController::buttonClicked(juce::Button*)
{
    closeOverlay();
}
