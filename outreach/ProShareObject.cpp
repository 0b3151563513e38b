/*
 * Makes share entries, a blank one with the built-in picture or one from given values.
 */
#include "outreach/ProShareObject.h"

#include "ui/BuiltInArtwork.h"

ProShareObject::ProShareObject() : icon(BuiltInArtwork::getImage("shareBlankIcon")) {}

ProShareObject::ProShareObject(const juce::String& entryName, const juce::Image& entryIcon, int entryId)
    : name(entryName), icon(entryIcon), id(entryId)
{
}
