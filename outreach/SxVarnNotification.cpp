/*
 * Holds one notification and takes it from its record to a clickable picture. The data comes
 * either from a stored reminder or from the feed; prepareImage then decides whether it may be
 * shown and gets the picture, and prepareButton makes the button. A click opens the page through
 * the callback and has the controller close the notification.
 */
#include "outreach/SxVarnNotification.h"

#include "core/Base64Blocks.h"
#include "outreach/IdentifierList.h"
#include "outreach/OutreachAppServices.h"
#include "outreach/OutreachEndpoints.h"
#include "outreach/OutreachFetch.h"
#include "outreach/OutreachRecords.h"
#include "outreach/OutreachPictureButton.h"
#include "outreach/SxAdvertisementCallback.h"
#include "outreach/SxAdvertisementClass.h"

SxVarnNotification::SxVarnNotification(const juce::String& address, SxAdvertisementCallback* owner,
                                       SxAdvertisementClass* notifications)
    : notificationURL(address), callback(owner), controller(notifications)
{
}

SxVarnNotification::~SxVarnNotification()
{
    // The button is still alive here, since members are destroyed only after this body.
    if (button != nullptr)
        button->removeListener(this);
}

void SxVarnNotification::buttonClicked(juce::Button*)
{
    // An address that is not a web address is not opened, but the click still closes the
    // notification.
    if (callback != nullptr && OutreachFetch::isWebAddress(navigateToURL))
        callback->openAdvertisementURL(navigateToURL);
    if (controller != nullptr)
        controller->closeNotification();
}

void SxVarnNotification::loadFromPropertySet(const SxPropertySet& set)
{
    notificationID = set.getValue("notificationID");
    if (set.containsKey("image") && notificationID.isNotEmpty())
    {
        juce::MemoryBlock bytes;
        // If the text cannot be decoded, the image stays as it was, and prepareImage can still
        // download one from imageURL.
        if (decodeBase64Block(set.getValue("image"), bytes))
            image = OutreachFetch::decodeImage(bytes.getData(), bytes.getSize());
    }
    blacklistString = set.getValue("blacklist");
    notificationURL = set.getValue("notificationURL");
    imageURL = set.getValue("imageURL");
    navigateToURL = set.getValue("navigateToURL");
    productID = set.getValue("productID");
}

void SxVarnNotification::fetchFeed()
{
    if (notificationURL.isEmpty())
        return;
    SxPropertySet set;
    // A failed fetch leaves all fields as they were. In a new notification imageURL is then empty,
    // so prepareImage ends without a picture and returns false.
    if (! OutreachRecords::fetch(notificationURL, OutreachEndpoints::maxRecordBytes, set))
        return;
    notificationID = set.getValue("notificationID");
    imageURL = set.getValue("imageURL");
    navigateToURL = set.getValue("navigateToURL");
    blacklistString = set.getValue("blacklist");
    // Only the feed fills the entries that isBlacklisted compares; a reminder keeps just the
    // string.
    blacklistEntries = IdentifierList::split(blacklistString);
}

bool SxVarnNotification::isBlacklisted()
{
    const juce::String identifier = controller != nullptr ? controller->bundleIdentifier
                                                          : OutreachAppServices::get().getBundleIdentifier();
    return IdentifierList::anyItemMatches(blacklistEntries, identifier);
}

bool SxVarnNotification::prepareImage()
{
    // Both refusals come before the download, so no picture is fetched for a notification that may
    // not be shown.
    if (isBlacklisted())
        return false;
    if (controller != nullptr && controller->wasNotificationShown(this))
        return false;
    // A picture that is already there is kept, so a later prepareButton uses the one loaded on the
    // background thread.
    if (! image.isValid() && imageURL.isNotEmpty())
        image = OutreachFetch::getImage(imageURL);
    return image.isValid();
}

void SxVarnNotification::prepareButton()
{
    if (! prepareImage())
        return;
    button = makeOutreachPictureButton(image, this);
}
