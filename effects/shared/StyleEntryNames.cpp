/*
 * Picks texture names from a resource group and tidies stored ones, relying on StringArray to give
 * an empty string for an index outside the group.
 */
#include "effects/shared/StyleEntryNames.h"

#include "core/ResourceArchive.h"
#include "imaging/RandomNumbers.h"

juce::String randomEntryName(const char* group)
{
    const float r = randomFloat();
    const juce::StringArray names = resourceEntryNames(group, false);
    return names[(int) (r * (float) names.size())];
}

juce::String normaliseEntryName(juce::String name, const char* group)
{
    if (name.length() != 0 && (name.endsWithIgnoreCase(".jpg") || name.endsWithIgnoreCase(".png")))
        name = name.dropLastCharacters(4);
    // Tested after the extension is cut, so "a-none.png" becomes the first entry too.
    if (name == "a-none" || name.isEmpty())
        name = resourceEntryNames(group, false)[0];
    return name;
}

juce::String entryNameAt(const char* group, int index)
{
    return resourceEntryNames(group, false)[index];
}
