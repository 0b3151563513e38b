#include "outreach/OutreachRecords.h"

#include "core/SxPropertySet.h"

namespace OutreachRecords
{
bool read(const juce::File& file, SxPropertySet& set)
{
    if (! file.existsAsFile() || file.getSize() > maxRecordFileBytes)
        return false;
    const juce::String text = file.loadFileAsString();
    if (! text.trimStart().startsWithChar('<'))
        return false;
    auto root = juce::parseXML(text);
    if (root == nullptr)
        return false;
    set.fromXml(*root);
    return true;
}

bool write(const juce::File& file, const SxPropertySet& set)
{
    if (! file.getParentDirectory().createDirectory())
        return false;
    auto xml = set.toXml();
    if (xml == nullptr)
        return false;
    juce::TemporaryFile temporary(file);
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    if (! xml->writeTo(temporary.getFile(), format))
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}
}
