#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>

// A look-up table over the values of a property set, built once per load so
// that reading many keys of a large set stays linear (the framework's lookups
// search the key list each time). Numbers follow SxPropertySet's getters. A key
// that the set lacks is looked up in its fallback set. The set must not change
// while the table is in use.
class PropertyLookup
{
public:
    explicit PropertyLookup(const juce::PropertySet& set);

    // The stored text, or null when the key is missing.
    const juce::String* find(const juce::String& key) const;

    bool containsKey(const juce::String& key) const { return find(key) != nullptr; }
    juce::String getValue(const juce::String& key, const juce::String& defaultValue = {}) const;
    int getIntValue(const juce::String& key, int defaultValue = 0) const;
    double getDoubleValue(const juce::String& key, double defaultValue = 0.0) const;
    float getFloatValue(const juce::String& key, float defaultValue = 0.0f) const;

    // Number of values the set itself holds.
    int size() const { return values.size(); }

private:
    juce::String normalise(const juce::String& key) const { return ignoreCase ? key.toLowerCase() : key; }

    const juce::PropertySet& owner;
    const juce::StringArray& values;
    const bool ignoreCase;
    std::unordered_map<juce::String, int> index;
};
