#pragma once

#include <juce_core/juce_core.h>

// The comma-separated identifier lists of news entries and notifications.
namespace IdentifierList
{
// The items of the text split at "," and trimmed; two commas in a row or a
// trailing comma give an empty item. An empty text gives no items.
juce::StringArray split(const juce::String& text);

// Whether the lower-cased, trimmed identifier contains any lower-cased, trimmed
// item (an empty item is contained in every identifier).
bool anyItemMatches(const juce::StringArray& items, const juce::String& identifier);
}
