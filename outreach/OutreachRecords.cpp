/*
 * Moves property sets between XML and files or servers. read and fetch only obtain the bytes and
 * both end in parse, so that local and downloaded records pass the same text and XML checks; write
 * goes the other way.
 */
#include "outreach/OutreachRecords.h"

#include "core/StoredText.h"
#include "core/SxPropertySet.h"
#include "core/SxURL.h"
#include "outreach/OutreachEndpoints.h"
#include "outreach/OutreachFetch.h"

namespace OutreachRecords
{
bool read(const juce::File& file, SxPropertySet& set)
{
    juce::MemoryBlock bytes;
    // The size is tested before loading, so that an oversized file never fills memory.
    if (! file.existsAsFile() || file.getSize() > maxRecordFileBytes || ! file.loadFileAsData(bytes))
        return false;
    return parse(bytes, set);
}

bool parse(const juce::MemoryBlock& bytes, SxPropertySet& set)
{
    juce::String text;
    if (! StoredText::toString(static_cast<const char*>(bytes.getData()), bytes.getSize(), text))
        return false;
    auto root = StoredText::parseXml(text);
    if (root == nullptr)
        return false;
    // The set is touched only here, after the checks that can fail.
    set.fromXml(*root);
    return true;
}

bool fetch(const juce::String& address, int maxBytes, SxPropertySet& set)
{
    juce::MemoryBlock body;
    return OutreachFetch::get(SxURL(address).withLimits(OutreachEndpoints::timeOutMs, maxBytes), body) && parse(body, set);
}

bool write(const juce::File& file, const SxPropertySet& set)
{
    if (! file.getParentDirectory().createDirectory())
        return false;
    auto xml = set.toXml();
    if (xml == nullptr)
        return false;
    // The temporary file lies beside the target, so the last step replaces the old record whole
    // and a failed write leaves it intact.
    juce::TemporaryFile temporary(file);
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    if (! xml->writeTo(temporary.getFile(), format))
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}
}
