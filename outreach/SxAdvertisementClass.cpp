/*
 * Picks one notification, shows it in a call-out box and records that it was seen.
 * startNotificationCheck takes a saved reminder or starts the fetch thread; handleAsyncUpdate ends
 * that thread, drops a notification that was seen or is incomplete, and shows the rest. A click,
 * closeNotification and a dismissed box all lead to buttonClicked, which writes the record and
 * takes the box down. currentNotification owns the button that the holder displays, so the button
 * is taken out before a holder is deleted.
 */
#include "outreach/SxAdvertisementClass.h"

#include "core/SxAppServices.h"
#include "core/SxPropertySet.h"
#include "outreach/OutreachAppServices.h"
#include "outreach/OutreachEndpoints.h"
#include "outreach/OutreachFetch.h"
#include "outreach/OutreachFileNames.h"
#include "outreach/OutreachRecords.h"
#include "outreach/SxSetupVarnNotifications.h"
#include "outreach/SxVarnNotification.h"
#include "ui/SxComponent.h"
#include "ui/SxMainComponentServices.h"
#include "ui/lists/SxCallOutBox.h"

SxAdvertisementClass::SxAdvertisementClass()
    : bundleIdentifier(OutreachAppServices::get().getBundleIdentifier()),
      dataFolder(SxAppServices::get().getApplicationDataFolder())
{
}

SxAdvertisementClass::~SxAdvertisementClass()
{
    // The thread goes first because it works on currentNotification; an update triggered while it
    // was stopping is then cancelled too.
    stopCheckThread();
    cancelPendingUpdate();
    // shownBox turns null when the box was deleted elsewhere; calloutBox would then point at
    // nothing, so it is cleared instead of deleted.
    if (shownBox == nullptr)
        calloutBox = nullptr;
    if (calloutBox != nullptr)
    {
        // Cleared before the dismissal, so that the box cannot report back to an object being
        // destroyed.
        calloutBox->callback = nullptr;
        SxMainComponentServices::get().dismissModalOverlay(calloutBox);
        delete calloutBox;
        calloutBox = nullptr;
    }
    deleteNotificationHolder();
}

void SxAdvertisementClass::stopCheckThread()
{
    if (checkThread == nullptr)
        return;
    checkThread->signalThreadShouldExit();
    // Waits without a time limit, as a thread must have ended before it is deleted.
    checkThread->stopThread(-1);
    delete checkThread;
    checkThread = nullptr;
}

juce::String SxAdvertisementClass::getNotificationFeedURL()
{
    return OutreachEndpoints::notificationFeed().getAddress();
}

juce::Array<juce::File> SxAdvertisementClass::findReminderFiles()
{
    return getReminderFolder().findChildFiles(juce::File::findFiles, true, "*.varnNotification");
}

void SxAdvertisementClass::loadReminders()
{
    for (const auto& file : findReminderFiles())
    {
        SxPropertySet set;
        if (! OutreachRecords::read(file, set))
            continue;
        auto* reminder = new SxVarnNotification(juce::String(), callback, this);
        reminder->loadFromPropertySet(set);
        // The array takes ownership, so reminders never taken are deleted along with this object.
        reminders.add(reminder);
    }
}

void SxAdvertisementClass::deleteReminderFiles(const juce::String& notificationID)
{
    // The id becomes part of a path, so one that fails the file name check deletes nothing.
    if (! OutreachFileNames::isSafeFileName(notificationID))
        return;
    getReminderFolder().getChildFile(notificationID + ".varnPicture").deleteFile();
    getReminderFolder().getChildFile(notificationID + ".varnNotification").deleteFile();
}

void SxAdvertisementClass::startNotificationCheck()
{
    if (checkThread != nullptr || calloutBox != nullptr)
        return;

    // 1. Reminders are read on the first check only.
    if (! remindersLoaded)
    {
        loadReminders();
        // Set even when no reminder was found, so this object reads the folder once.
        remindersLoaded = true;
    }

    // 2.-3.
    const juce::String feed = getNotificationFeedURL();
    // An empty address holds back reminders as well, since this return comes before one is taken.
    if (feed.isEmpty())
        return;
    currentNotification = std::make_unique<SxVarnNotification>(feed, callback, this);

    // 4. A reminder first, consumed as it is taken.
    if (! reminders.isEmpty())
    {
        // Takes the last reminder and its ownership from the list, replacing the feed notification
        // made above. With three loaded, index 2 goes first.
        currentNotification.reset(reminders.removeAndReturn(reminders.size() - 1));
        const juce::String id = currentNotification->notificationID;
        if (OutreachFileNames::isSafeFileName(id))
        {
            const juce::File picture = getReminderFolder().getChildFile(id + ".varnPicture");
            juce::MemoryBlock bytes;
            // The size is checked before loading, so an oversized file is never read into memory.
            // If any step fails, the notification keeps the image it had.
            if (picture.existsAsFile() && picture.getSize() <= OutreachEndpoints::maxImageBytes
                && picture.loadFileAsData(bytes))
                if (auto loaded = OutreachFetch::decodeImage(bytes.getData(), bytes.getSize()); loaded.isValid())
                    currentNotification->image = loaded;
        }
        // Must follow the loading above, because it deletes the picture file too.
        deleteReminderFiles(id);
        currentNotification->prepareButton();
        // No thread runs on this path, so the update that shows the notification is triggered
        // here.
        if (currentNotification->image.isValid())
            triggerAsyncUpdate();
        return;
    }

    // 5. Otherwise the feed, on a thread.
    checkThread = new SxSetupVarnNotifications(currentNotification.get(), this);
    // The thread holds a raw pointer to currentNotification. The test at the top of this method
    // keeps a new check from replacing it while checkThread is set.
    checkThread->startThread();
}

void SxAdvertisementClass::handleAsyncUpdate()
{
    stopCheckThread();
    auto* notification = currentNotification.get();
    if (notification == nullptr || wasNotificationShown(notification))
        return;
    if (notification->image.getWidth() <= 0 && notification->image.getHeight() <= 0)
        return;
    // The id is the key in the shown record; without one the notification could not be remembered
    // as seen.
    if (notification->notificationID.isEmpty())
        return;
    if (notification->button == nullptr)
        notification->prepareButton();
    if (notification->button != nullptr)
        showNotification(notification);
}

juce::Point<int> SxAdvertisementClass::fittedSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    // The width is tried at 512 first: 1024 x 512 gives 512 x 256. A picture of 300 x 600 would
    // become 1024 high, so its height is set to 512 and its width to 300 * 512 / 600 = 256. Small
    // pictures are enlarged: 100 x 50 also gives 512 x 256.
    int shownWidth = 512;
    int shownHeight = height * 512 / width;
    if (shownHeight > 512)
    {
        shownHeight = 512;
        shownWidth = width * 512 / height;
    }
    return { shownWidth, shownHeight };
}

void SxAdvertisementClass::showNotification(SxVarnNotification* notification)
{
    auto* main = SxMainComponentServices::get().getMainComponent();
    if (notification == nullptr || notification->button == nullptr || main == nullptr)
        return;

    const auto size = fittedSize(notification->image.getWidth(), notification->image.getHeight());
    deleteNotificationHolder();
    notificationHolder = new SxComponent();
    notificationHolder->setSize(size.x + 1, size.y + 1);
    notificationHolder->juce::Component::addAndMakeVisible(notification->button.get());
    sxSetBounds(*notification->button, "0, 0, left + parent.width, top + parent.height");

    // Without a products button the box points at the middle of the main component's top edge.
    juce::Rectangle<int> target(main->getWidth() / 2, 0, 1, 1);
    if (auto* products = OutreachAppServices::get().getProductsButton())
        target = main->getLocalArea(products, products->getLocalBounds());
    calloutBox = new SxCallOutBox(*notificationHolder, target, main, false);
    calloutBox->fillAlpha = 1.0f;
    calloutBox->passThrough = false;
    calloutBox->callback = this;
    shownBox = calloutBox;
    SxMainComponentServices::get().presentModalOverlay(calloutBox, false);
}

void SxAdvertisementClass::deleteNotificationHolder()
{
    if (notificationHolder == nullptr)
        return;
    // The button belongs to its notification.
    if (currentNotification != nullptr && currentNotification->button != nullptr)
        notificationHolder->removeChildComponent(currentNotification->button.get());
    if (auto* parent = notificationHolder->getParentComponent())
        parent->removeChildComponent(notificationHolder);
    delete notificationHolder;
    notificationHolder = nullptr;
}

void SxAdvertisementClass::closeNotification()
{
    // The button argument is not read, so null is fine here.
    buttonClicked(nullptr);
}

void SxAdvertisementClass::buttonClicked(juce::Button*)
{
    if (currentNotification != nullptr)
        markNotificationShown(currentNotification.get());
    if (calloutBox == nullptr)
    {
        deleteNotificationHolder();
        return;
    }
    // The box shows the holder and may be reporting its own dismissal: both go
    // once that report is over, the box first.
    auto* box = calloutBox;
    // Both pointers are cleared before the dismissal, so a nested call finds no box and does not
    // schedule a second deletion.
    auto* holder = notificationHolder;
    calloutBox = nullptr;
    notificationHolder = nullptr;
    // The notification may be replaced before the delayed deletion runs, so its button leaves the
    // holder now.
    if (holder != nullptr && currentNotification != nullptr && currentNotification->button != nullptr)
        holder->removeChildComponent(currentNotification->button.get());
    box->callback = nullptr;
    SxMainComponentServices::get().dismissModalOverlay(box);
    // The callback uses nothing of this object, so it may run after this object is gone. A safe
    // pointer whose component was already deleted gives null, and deleting null does nothing.
    juce::MessageManager::callAsync([box = juce::Component::SafePointer<juce::Component>(box),
                                     holder = juce::Component::SafePointer<juce::Component>(holder)] {
        delete box.getComponent();
        delete holder.getComponent();
    });
}

void SxAdvertisementClass::controlChanged(juce::Component* component)
{
    if (component != nullptr && component == calloutBox)
        buttonClicked(nullptr);
}

bool SxAdvertisementClass::wasNotificationShown(SxVarnNotification* notification)
{
    if (notification == nullptr)
        return false;
    SxPropertySet shown;
    // With no readable record, the notification counts as not yet shown.
    if (! OutreachRecords::read(getShownRecordFile(), shown))
        return false;
    return shown.getBoolValue(notification->notificationID, false);
}

void SxAdvertisementClass::markNotificationShown(SxVarnNotification* notification)
{
    if (notification == nullptr)
        return;
    deleteReminderFiles(notification->notificationID);
    SxPropertySet shown;
    // The earlier ids are read back first, because the file is deleted and written anew as a
    // whole.
    OutreachRecords::read(getShownRecordFile(), shown);
    shown.setBool(notification->notificationID, true);
    getShownRecordFile().deleteFile();
    OutreachRecords::write(getShownRecordFile(), shown);
}
