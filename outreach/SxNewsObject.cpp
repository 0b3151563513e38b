/*
 * Turns a news address into a record, a picture and a clickable button, and converts the entry to
 * and from its cached form. fetchEntry or loadFromPropertySet fills the fields; prepareButton then
 * obtains the picture if needed and makes the button only for an eligible entry. Eligibility is
 * worked out from the list texts on each call, so a changed text takes effect at once. The
 * controller checks button for null to decide whether to keep an entry.
 */
#include "outreach/SxNewsObject.h"

#include "core/Base64Blocks.h"
#include "core/JPEGImageFormat.h"
#include "outreach/IdentifierList.h"
#include "outreach/OutreachAppServices.h"
#include "outreach/OutreachEndpoints.h"
#include "outreach/OutreachFetch.h"
#include "outreach/OutreachRecords.h"
#include "outreach/OutreachPictureButton.h"
#include "outreach/SxNewsController.h"
#include "outreach/SxNewsControllerCallback.h"

SxNewsObject::SxNewsObject(const juce::String& address, SxNewsControllerCallback* owner,
                           SxNewsController* newsController)
    : newsURL(address), callback(owner), controller(newsController)
{
}

SxNewsObject::~SxNewsObject()
{
    if (button != nullptr)
        button->removeListener(this);
}

void SxNewsObject::buttonClicked(juce::Button*)
{
    if (callback != nullptr && OutreachFetch::isWebAddress(navigateToURL))
        callback->openNewsURL(navigateToURL);
    if (controller != nullptr)
        controller->closeOverlay();
}

juce::String SxNewsObject::bundleIdentifier() const
{
    return controller != nullptr ? controller->bundleIdentifier : OutreachAppServices::get().getBundleIdentifier();
}

void SxNewsObject::loadFromPropertySet(const SxPropertySet& set)
{
    newsID = set.getIntValue("newsID", 0);
    blacklistString = set.getValue("blacklistString");
    whitelistString = set.getValue("whitelistString");
    newsURL = set.getValue("newsURL");
    imageURL = set.getValue("imageURL");
    navigateToURL = set.getValue("navigateToURL");
    // isEligible reads the fields assigned above, so they must be set first. If the picture is
    // skipped or cannot be decoded, image stays invalid and prepareImage can download it for an
    // eligible entry.
    if (isEligible() && set.containsKey("image") && newsID > 0)
    {
        juce::MemoryBlock bytes;
        if (decodeBase64Block(set.getValue("image"), bytes))
            image = OutreachFetch::decodeImage(bytes.getData(), bytes.getSize());
    }
}

void SxNewsObject::saveToPropertySet(SxPropertySet& set) const
{
    set.setInt("newsID", newsID);
    set.setString("blacklistString", blacklistString);
    set.setString("whitelistString", whitelistString);
    set.setString("newsURL", newsURL);
    set.setString("imageURL", imageURL);
    set.setString("navigateToURL", navigateToURL);
    if (image.isValid() && image.getWidth() > 0 && image.getHeight() > 0)
    {
        // The size is only a starting allocation of a quarter byte per pixel, about 11906 bytes
        // for 375 x 127, and the stream grows when needed. Converting to double first avoids
        // integer overflow in the product.
        juce::MemoryOutputStream jpeg((size_t) ((double) image.getWidth() * image.getHeight() * 0.25));
        JPEGImageFormat format;
        format.setQuality(0.8f);
        if (format.writeImageToStream(image, jpeg))
            set.setString("image", encodeBase64Block(jpeg.getData(), jpeg.getDataSize()));
    }
}

void SxNewsObject::fetchEntry()
{
    if (newsURL.isEmpty())
        return;
    SxPropertySet set;
    if (! OutreachRecords::fetch(newsURL, OutreachEndpoints::maxRecordBytes, set))
        return;
    // newsURL is not taken from the record here, unlike in loadFromPropertySet, so the entry name
    // and cache file name follow the address that was fetched.
    newsID = set.getIntValue("newsID", 0);
    imageURL = set.getValue("imageURL");
    navigateToURL = set.getValue("navigateToURL");
    blacklistString = set.getValue("blacklistString");
    whitelistString = set.getValue("whitelistString");
    blacklistEntries = IdentifierList::split(blacklistString);
    whitelistEntries = IdentifierList::split(whitelistString);
}

bool SxNewsObject::isBlacklisted()
{
    blacklistEntries = IdentifierList::split(blacklistString);
    return IdentifierList::anyItemMatches(blacklistEntries, bundleIdentifier());
}

bool SxNewsObject::isWhitelisted()
{
    whitelistEntries = IdentifierList::split(whitelistString);
    // A whitelist without entries admits every bundle identifier; the blacklist still applies
    // through isEligible.
    return whitelistEntries.isEmpty() || IdentifierList::anyItemMatches(whitelistEntries, bundleIdentifier());
}

bool SxNewsObject::isEligible()
{
    return ! isBlacklisted() && isWhitelisted() && newsURL.isNotEmpty() && imageURL.isNotEmpty();
}

bool SxNewsObject::hasShowableImage()
{
    return image.isValid() && isEligible();
}

void SxNewsObject::prepareImage()
{
    // A picture decoded from the cache is already valid, so it is not downloaded again.
    if (isEligible() && ! image.isValid() && imageURL.isNotEmpty())
        image = OutreachFetch::getImage(imageURL);
}

void SxNewsObject::prepareButton()
{
    prepareImage();
    if (! hasShowableImage())
        return;
    button = makeOutreachPictureButton(image, this);
}

juce::String SxNewsObject::getEntryName() const
{
    return entryNameOf(newsURL);
}

juce::String SxNewsObject::entryNameOf(const juce::String& address)
{
    // Query and fragment are cut first, so a slash or dot inside them cannot be mistaken for part
    // of the path. "news/12.html?v=1.5" gives "12", "news/12.a.html" gives "12.a", and a path
    // ending in a slash gives an empty name.
    const juce::String path = address.upToFirstOccurrenceOf("?", false, false).upToFirstOccurrenceOf("#", false, false);
    const juce::String last = path.fromLastOccurrenceOf("/", false, false);
    return last.containsChar('.') ? last.upToLastOccurrenceOf(".", false, false) : last;
}

int SxNewsObject::entryNumberOf(const juce::String& name)
{
    juce::int64 number = 0;
    for (auto c : name)
    {
        if (c < '0' || c > '9')
            break;
        // The cap on each step keeps the next multiplication well within 64 bits, so long digit
        // runs end at the largest int. "12-a" gives 12 and "a12" gives 0.
        number = juce::jmin<juce::int64>(number * 10 + (c - '0'), std::numeric_limits<int>::max());
    }
    return (int) number;
}
