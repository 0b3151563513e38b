/*
 * Turns a property set into a hashed table from key to position, which the getters reach through
 * find before converting the text. The set's value list is referenced, not copied, so the set has
 * to outlive the table and the pointers find hands out. Only the set's own keys are hashed;
 * fallback sets are searched on demand.
 */
#include "core/PropertyLookup.h"

#include "core/StoredText.h"

PropertyLookup::PropertyLookup(const juce::PropertySet& set)
    : owner(set),
      values(const_cast<juce::PropertySet&>(set).getAllProperties().getAllValues()),
      ignoreCase(const_cast<juce::PropertySet&>(set).getAllProperties().getIgnoresCase())
{
    const juce::StringArray& keys = const_cast<juce::PropertySet&>(set).getAllProperties().getAllKeys();
    index.reserve((size_t) keys.size());
    // emplace keeps the earlier position when two keys normalise alike, as a front-to-back search
    // would.
    for (int i = 0; i < keys.size(); ++i)
        index.emplace(normalise(keys[i]), i);
}

const juce::String* PropertyLookup::find(const juce::String& key) const
{
    const auto found = index.find(normalise(key));
    if (found != index.end())
        return &values.getReference(found->second);
    for (const juce::PropertySet* s = owner.getFallbackPropertySet(); s != nullptr; s = s->getFallbackPropertySet())
    {
        const juce::StringPairArray& pairs = const_cast<juce::PropertySet*>(s)->getAllProperties();
        // Each fallback set applies its own case rule, so the caller's key goes in unnormalised.
        const int at = pairs.getAllKeys().indexOf(key, pairs.getIgnoresCase());
        if (at >= 0)
            return &pairs.getAllValues().getReference(at);
    }
    return nullptr;
}

juce::String PropertyLookup::getValue(const juce::String& key, const juce::String& defaultValue) const
{
    const juce::String* text = find(key);
    return text != nullptr ? *text : defaultValue;
}

int PropertyLookup::getIntValue(const juce::String& key, int defaultValue) const
{
    const juce::String* text = find(key);
    // The default covers a missing key only; text that is present is parsed whatever it holds.
    return text != nullptr ? StoredText::parseInt(text->toRawUTF8()) : defaultValue;
}

double PropertyLookup::getDoubleValue(const juce::String& key, double defaultValue) const
{
    const juce::String* text = find(key);
    return text != nullptr ? StoredText::parseDouble(text->toRawUTF8()) : defaultValue;
}

float PropertyLookup::getFloatValue(const juce::String& key, float defaultValue) const
{
    return (float) getDoubleValue(key, (double) defaultValue);
}
