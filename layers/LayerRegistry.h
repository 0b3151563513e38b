#pragma once

#include <juce_core/juce_core.h>

class Layer;
class SxPropertySet;
struct LayerSaveOptions;

// Prototypes of every effect class, registered at start-up and owned by the
// application; entries are never removed. Layers are created from them by
// their plain class name (Layer::getClassName).
extern juce::Array<Layer*> gEffectLayerRegistry;
// Prototypes of sub-layer effects.
extern juce::Array<Layer*> gSubLayerEffectRegistry;

void registerEffectLayer(Layer* prototype);
void registerSubLayerEffect(Layer* prototype);

// A new default layer of the named class (the prototype's newInstance), or
// null. "StylizedColorV4Effect" and "StylizedColorV4SubLayer" are read as
// "StylizedColorEffect" and "StylizedColorSubLayer".
Layer* createLayerByClassName(const juce::String& name);

// Creates the sub-layer stored under the keys "SubLayerClassName" + keySuffix
// and "SubLayerEffectDictionary" + keySuffix, adds it to parent and loads its
// settings; null when the keys are missing or the class is not a sub-layer.
Layer* loadSubLayer(const SxPropertySet& set, const juce::String& keySuffix, Layer* parent,
                    const LayerSaveOptions* options);

// The work of loadSubLayer on the two stored texts themselves (dictionary null
// when its key is missing), for loads that look every key up in one table.
Layer* loadSubLayerFromValues(const juce::String& className, const juce::String* dictionary, Layer* parent,
                              const LayerSaveOptions* options);
