#pragma once

#include <juce_core/juce_core.h>

#include <utility>

// The PNG bytes of a product's built-in icon, found by its key ignoring case
// ("Rinsewell", "Zingline", ...); (null, 0) for a key that names no product.
std::pair<const void*, size_t> getCategoryIconData(const juce::String& key);

// The eighteen product keys in the order of the built-in icon table.
const juce::StringArray& getCategoryIconKeys();
