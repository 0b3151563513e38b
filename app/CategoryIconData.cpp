/*
 * Finds a built-in icon by comparing the key with a fixed list, ignoring case, then fetching the
 * bytes from BuiltInArtwork.
 */
#include "app/CategoryIconData.h"

#include "ui/BuiltInArtwork.h"

const juce::StringArray& getCategoryIconKeys()
{
    static const juce::StringArray keys { "Rinsewell", "Zingline",       "Slatewise",    "Stormtone", "Grimewell",
                                          "Blokkia",   "Carvo_Prent",    "Glowchrome",   "Sumiko",    "Oil",
                                          "Sketch",    "BenzikComics",   "Likenista",    "Drizzlon",  "Softheart_Photo",
                                          "Toneforge", "Flurrion",       "Yesterview" };
    return keys;
}

std::pair<const void*, size_t> getCategoryIconData(const juce::String& key)
{
    // The artwork is asked for with the list's spelling, not the caller's, so "oil" is fetched as
    // "Oil". A listed key without artwork also ends in the null result.
    for (const auto& candidate : getCategoryIconKeys())
        if (candidate.equalsIgnoreCase(key))
        {
            const void* data = nullptr;
            size_t size = 0;
            if (BuiltInArtwork::getData(candidate, data, size))
                return { data, size };
            break;
        }
    return { nullptr, 0 };
}
