/*
 * Keeps two lists of prototypes and makes layers by asking the one with the matching class name
 * for a new instance. Stored sub-layers build on that: loadSubLayer fetches the two texts of one
 * sub-layer, and loadSubLayerFromValues creates it, parses its settings, hands it to the parent
 * and loads it. Prototypes must be registered before a form is loaded.
 */
#include "layers/LayerRegistry.h"

#include "core/StoredText.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/SubLayer.h"

juce::Array<Layer*> gEffectLayerRegistry;
juce::Array<Layer*> gSubLayerEffectRegistry;

void registerEffectLayer(Layer* prototype)
{
    if (prototype != nullptr)
        gEffectLayerRegistry.add(prototype);
}

void registerSubLayerEffect(Layer* prototype)
{
    if (prototype != nullptr)
        gSubLayerEffectRegistry.add(prototype);
}

Layer* createLayerByClassName(const juce::String& name)
{
    juce::String className = name;
    if (className == "StylizedColorV4Effect")
        className = "StylizedColorEffect";
    else if (className == "StylizedColorV4SubLayer")
        className = "StylizedColorSubLayer";

    // Effect layers are searched first and the first match wins, so a second prototype of the same
    // class name is not reached.
    for (auto* registry : { &gEffectLayerRegistry, &gSubLayerEffectRegistry })
        for (auto* prototype : *registry)
            if (prototype->getClassName() == className)
                return prototype->newInstance();
    return nullptr;
}

Layer* loadSubLayer(const SxPropertySet& set, const juce::String& keySuffix, Layer* parent,
                    const LayerSaveOptions* options)
{
    const juce::String dictionaryKey = "SubLayerEffectDictionary" + keySuffix;
    if (!set.containsKey(dictionaryKey))
        return nullptr;
    const juce::String dictionary = set.getValue(dictionaryKey);
    return loadSubLayerFromValues(set.getValue("SubLayerClassName" + keySuffix, juce::String()), &dictionary, parent,
                                  options);
}

Layer* loadSubLayerFromValues(const juce::String& className, const juce::String* dictionary, Layer* parent,
                              const LayerSaveOptions* options)
{
    if (parent == nullptr || dictionary == nullptr)
        return nullptr;

    Layer* sub = createLayerByClassName(className);
    // This also catches a null from an unknown name, as well as a class that exists but is no
    // sub-layer.
    if (dynamic_cast<SubLayer*>(sub) == nullptr)
    {
        delete sub;
        return nullptr;
    }

    auto xml = StoredText::parseXml(*dictionary);
    if (xml == nullptr)
    {
        delete sub;
        return nullptr;
    }
    SxPropertySet settings;
    settings.fromXml(*xml);
    // The parent is touched only once the text has parsed, so the failures above can simply delete
    // the new layer.
    parent->addSubLayer(sub);
    sub->loadParameters(settings, options);
    return sub;
}
