/*
 * Splits comma-separated identifier lists and looks for their items inside an identifier.
 */
#include "outreach/IdentifierList.h"

namespace IdentifierList
{
juce::StringArray split(const juce::String& text)
{
    juce::StringArray items;
    if (text.isEmpty())
        return items;
    items.addTokens(text, ",", {});
    items.trim();
    return items;
}

bool anyItemMatches(const juce::StringArray& items, const juce::String& identifier)
{
    const juce::String id = identifier.toLowerCase().trim();
    // The item is sought within the identifier, not the reverse: synth matches com.example.synth2,
    // but synth2 does not match com.example.synth.
    for (const auto& item : items)
        if (id.contains(item.toLowerCase().trim()))
            return true;
    return false;
}
}
