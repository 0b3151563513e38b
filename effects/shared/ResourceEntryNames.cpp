/*
 * Finds entry names in a resource group by chance or by position, giving an empty text where there
 * is nothing to pick, and cuts image extensions from stored names.
 */
#include "effects/shared/ResourceEntryNames.h"

#include "core/ResourceArchive.h"
#include "imaging/RandomNumbers.h"

namespace resourcenames
{
juce::String randomEntry(const juce::String& group)
{
    // Drawn before the lookup, so an empty group uses up a random number too.
    const float r = randomFloat();
    const juce::StringArray names = resourceEntryNames(group, false);
    if (names.isEmpty())
        return {};
    // With 4 names, r = 0.6 gives entry 2, and r = 1 would give 4, which the limit turns into 3.
    return names[juce::jlimit(0, names.size() - 1, (int) (r * (float) names.size()))];
}

juce::String firstEntry(const juce::String& group)
{
    const juce::StringArray names = resourceEntryNames(group, false);
    return names.isEmpty() ? juce::String() : names[0];
}

juce::String entryAt(const juce::String& group, int index)
{
    const juce::StringArray names = resourceEntryNames(group, false);
    return index >= 0 && index < names.size() ? names[index] : juce::String();
}

juce::String withoutImageExtension(const juce::String& stored)
{
    if (stored.endsWithIgnoreCase(".jpg") || stored.endsWithIgnoreCase(".png"))
        return stored.dropLastCharacters(4);
    return stored;
}
}
