/*
 * Writes a layer stack into a property set and builds layers back from one, for whole stacks and
 * for presets of selected layers. Keys end in the layer's index: stack forms count from 1, since
 * the base layer at 0 is not stored, and preset forms count from 0. Loading checks the stored
 * counts, then creates each layer, loads its settings and adds its sub-layers. loadLayerStack
 * replaces the effect layers, or reloads just one for an undo step, while loadLayerStackPreset
 * appends to those present.
 */
#include "core/PropertyLookup.h"
#include "core/StoredText.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerManager.h"
#include "layers/LayerManagerCallback.h"
#include "layers/LayerRegistry.h"

#include <map>

namespace
{
// Counts in forms are checked against this when the application sets no limit.
constexpr int kLayerCountCeiling = 1000;

juce::String effectXmlText(const SxPropertySet& settings)
{
    auto xml = settings.toXml();
    xml->setTagName("Effect");
    return xml->toString(juce::XmlElement::TextFormat().singleLine());
}

// The settings stored as XML text under key; false when missing or not XML.
bool readXmlSettings(const PropertyLookup& values, const juce::String& key, SxPropertySet& settings)
{
    // On false the settings stay as the caller passed them, because they are filled only after the
    // text has parsed.
    const juce::String* text = values.find(key);
    if (text == nullptr)
        return false;
    auto xml = StoredText::parseXml(*text);
    if (xml == nullptr)
        return false;
    settings.fromXml(*xml);
    return true;
}

bool hasChild(const SxPropertySet& set, const juce::String& name)
{
    return set.childNames.contains(name);
}

// Replaces a child of the same name. The names and children are parallel lists, so both entries at
// that index must go; otherwise saving twice into one set would leave two children of one name,
// and a search by name would find the old one.
void putChild(SxPropertySet& set, const SxPropertySet& child, const juce::String& name)
{
    const int existing = set.childNames.indexOf(name);
    if (existing >= 0)
    {
        set.children.remove(existing);
        set.childNames.remove(existing);
    }
    set.addChild(child, name);
}

// Sub-layer 0 of layer 2 is written under "SubLayerClassName2Sub0" and
// "SubLayerEffectDictionary2Sub0". Its settings are XML text even when useChildSets is on, and the
// loader reads them that way in both forms.
void saveSubLayers(const Layer& layer, SxPropertySet& set, const juce::String& index, const LayerSaveOptions* options)
{
    set.setInt("SubLayerCount" + index, layer.subLayers.size());
    for (int j = 0; j < layer.subLayers.size(); ++j)
    {
        Layer* sub = layer.subLayers.getUnchecked(j);
        const juce::String suffix = index + "Sub" + juce::String(j);
        set.setString("SubLayerClassName" + suffix, sub->getClassName());
        SxPropertySet settings;
        sub->saveParameters(settings, options);
        set.setString("SubLayerEffectDictionary" + suffix, effectXmlText(settings));
    }
}

// Whether a count read from a form is one the form can really hold.
bool countIsSound(const PropertyLookup& values, const juce::String& key, int limit)
{
    // A missing count passes because the loaders read it as 0.
    if (!values.containsKey(key))
        return true;
    const int count = values.getIntValue(key, 0);
    // Each stored layer needs a value of its own, so the number of values bounds the count as
    // well: a form of 12 values that claims 500 layers is refused before a loop runs over them.
    return count >= 0 && count <= limit && count <= values.size();
}

// "LayerCount" and the "SubLayerCount" of each layer index from first on.
bool formCountsAreSound(const PropertyLookup& values, int first, int limit)
{
    // This count is checked first because it bounds the loop below. With first 1 and a count of 3,
    // the sub-layer counts of 1, 2 and 3 are checked; with first 0, those of 0, 1 and 2.
    if (!countIsSound(values, "LayerCount", limit))
        return false;
    const int count = values.getIntValue("LayerCount", 0);
    for (int n = first; n < first + count; ++n)
        if (!countIsSound(values, "SubLayerCount" + juce::String(n), limit))
            return false;
    return true;
}

// A new layer of the class stored under "ClassName" + index, given the manager
// and the owner; null for a class that is not registered.
Layer* createStoredLayer(const PropertyLookup& values, const juce::String& index, LayerManager* manager,
                         LayerCallback* owner)
{
    Layer* layer = createLayerByClassName(values.getValue("ClassName" + index, juce::String()));
    if (layer != nullptr)
    {
        // Both are set before the settings load, so loadParameters runs on a layer that already
        // has its manager and owner.
        setLayerManagerRecursive(layer, manager);
        setOwnerComponentRecursive(layer, owner);
    }
    return layer;
}

// Loads the layer's settings and then its stored sub-layers; the created
// sub-layers by their stored index.
std::map<int, Layer*> loadStoredLayer(Layer* layer, const PropertyLookup& values, const SxPropertySet& settings,
                                      const juce::String& index, LayerManager* manager,
                                      const LayerSaveOptions* options)
{
    layer->loadParameters(settings, options);
    setLayerManagerRecursive(layer, manager);
    std::map<int, Layer*> subs;
    const int subCount = values.getIntValue("SubLayerCount" + index, 0);
    // A sub-layer that cannot be built leaves a gap in the map. If 0 and 2 are built, key 2 still
    // finds the right one, although it is now second in the parent; the stored selection relies on
    // this.
    for (int j = 0; j < subCount; ++j)
    {
        const juce::String suffix = index + "Sub" + juce::String(j);
        if (Layer* sub = loadSubLayerFromValues(values.getValue("SubLayerClassName" + suffix, juce::String()),
                                                values.find("SubLayerEffectDictionary" + suffix), layer, options))
            subs[j] = sub;
    }
    return subs;
}
}

int LayerManager::layerLimitForForms() const
{
    const int limit = LayerAppServices::get().getMaxLayers();
    // A negative limit counts as none set. A limit of 20 gives 20, and one of 5000 gives 1000.
    return limit < 0 ? kLayerCountCeiling : juce::jmin(limit, kLayerCountCeiling);
}

void LayerManager::saveLayerStack(SxPropertySet& set, const LayerSaveOptions* options) const
{
    // The base layer is not counted: a stack of four stores 3. The jmax keeps an empty stack at 0
    // instead of -1.
    set.setInt("LayerCount", juce::jmax(0, layers.size() - 1));
    // 0 can mean the base layer or no selection. No stored layer has that index, so a full load
    // then selects the top layer.
    set.setInt("SelectedLayer", getSelectedLayerIndex());

    // Stays -1 for a top-level selection. For a sub-layer it is the position within its parent,
    // while "SelectedLayer" holds the index of the top-level ancestor.
    int selectedSub = -1;
    if (Layer* selectedLayer = getSelectedLayer(); selectedLayer != nullptr && selectedLayer->parent != nullptr)
    {
        const auto& siblings = selectedLayer->parent->subLayers;
        for (int j = siblings.size(); --j >= 0 && selectedSub < 0;)
            if (siblings.getUnchecked(j) == selectedLayer)
                selectedSub = j;
    }
    set.setInt("SelectedSubLayer", selectedSub);

    for (int i = 1; i < layers.size(); ++i)
    {
        Layer* layer = layers.getUnchecked(i);
        const juce::String index(i);
        set.setString("ClassName" + index, layer->getClassName());
        SxPropertySet settings;
        layer->saveParameters(settings, options);
        if (LayerSaveOptions::of(options).useChildSets != 0)
            putChild(set, settings, "EffectDictionary" + index);
        else
            set.setString("EffectDictionary" + index, effectXmlText(settings));
        saveSubLayers(*layer, set, index, options);
    }
}

bool LayerManager::loadLayerStack(const SxPropertySet& set, LayerCallback* owner, const LayerSaveOptions* options,
                                  bool notify)
{
    // Every key is looked up in one table: large forms load in linear time.
    const PropertyLookup values(set);
    // The key must be present, but it may hold 0: such a form is valid and leaves just the base
    // layer.
    if (!values.containsKey("LayerCount"))
        return false;
    const int selectedLayer = values.getIntValue("SelectedLayer", -1);
    const int layerCount = values.getIntValue("LayerCount", 0);
    const int selectedSubLayer = values.getIntValue("SelectedSubLayer", -1);

    if (!formCountsAreSound(values, 1, layerLimitForForms()))
        return false;

    // Sub-layers in the present stack or in the form rule out the undo shortcut below, which loads
    // the settings of one layer and rebuilds no sub-layers.
    bool hasSubLayers = selectedSubLayer >= 0;
    for (auto* layer : layers)
        if (!layer->subLayers.isEmpty())
            hasSubLayers = true;
    for (int n = 1; n <= layerCount; ++n)
        if (values.getIntValue("SubLayerCount" + juce::String(n), 0) > 0)
            hasSubLayers = true;

    // Single-layer undo: the stack matches the form class by class, so only the
    // changed layer loads its settings and the others keep their caches.
    if (LayerSaveOptions::of(options).useChildSets == 1 && !hasSubLayers && layers.size() == layerCount + 1
        && getSelectedLayerIndex() == selectedLayer)
    {
        const int active = values.getIntValue("ActiveUndoLayer", -1);
        // Index 0 is refused because the form holds nothing for the base layer, and a missing key
        // gives -1, which fails too. The loop stays in range because the stack size was found
        // equal to layerCount + 1.
        bool classesMatch = active > 0 && active < layers.size();
        for (int i = 1; classesMatch && i <= layerCount; ++i)
            classesMatch = values.getValue("ClassName" + juce::String(i), juce::String())
                           == layers.getUnchecked(i)->getClassName();
        if (classesMatch)
        {
            const juce::String dictionary = "EffectDictionary" + juce::String(active);
            layers.getUnchecked(active)->loadParameters(set.getChild(dictionary), options);
            // This path leaves the list and the selection alone and starts the preview whatever
            // notify says.
            if (callback != nullptr)
                callback->startPreviewRender(true, nullptr);
            return true;
        }
    }

    // Build the new layers aside.
    juce::Array<Layer*> built;
    // A layer whose settings are stored only in the other form (child set or
    // XML text) is dropped, but the form itself is sound.
    bool droppedForItsForm = false;
    // Layers are kept by stored index because skipped ones shift the list: if stored layer 1 of 3
    // is not built, stored layer 3 ends up at stack index 2.
    std::map<int, Layer*> byStoredIndex;
    std::map<int, std::map<int, Layer*>> subLayersByIndex;
    for (int n = 1; n <= layerCount; ++n)
    {
        const juce::String index(n);
        Layer* layer = createStoredLayer(values, index, this, owner);
        if (layer == nullptr)
            continue;

        SxPropertySet settings;
        const juce::String dictionary = "EffectDictionary" + index;
        const bool found = LayerSaveOptions::of(options).useChildSets != 0 ? hasChild(set, dictionary)
                                                     : readXmlSettings(values, dictionary, settings);
        if (!found)
        {
            if (LayerSaveOptions::of(options).useChildSets != 0 ? values.containsKey(dictionary) : hasChild(set, dictionary))
                droppedForItsForm = true;
            // The layer is in no list yet, so no render can be using it and a plain delete is
            // enough.
            delete layer;
            continue;
        }
        if (LayerSaveOptions::of(options).useChildSets != 0)
            settings = set.getChild(dictionary);
        subLayersByIndex[n] = loadStoredLayer(layer, values, settings, index, this, options);

        built.add(layer);
        byStoredIndex[n] = layer;
    }

    // Fails only when the form promised layers and none could be built for a reason other than the
    // storage form. In that other case the load goes on with an empty list, and the old effect
    // layers are removed.
    if (layerCount > 0 && built.isEmpty() && !droppedForItsForm)
        return false;

    // Swap the new layers in; the old ones go top first.
    juce::Array<Layer*> old;
    {
        // The lock covers just the change of the list. The base layer stays, and taking from the
        // end gives the top-first order. The old layers are disposed of after the lock is
        // released, when the list no longer names them.
        std::lock_guard<std::mutex> lock(listLock);
        while (layers.size() > 1)
            old.add(layers.removeAndReturn(layers.size() - 1));
        layers.addArray(built);
    }
    for (auto* layer : old)
        disposeLayer(layer);

    // The stored sub-layer is preferred, then its layer, then the top of the new stack. When just
    // the base layer is left, no selection is made here.
    Layer* toSelect = nullptr;
    if (auto it = byStoredIndex.find(selectedLayer); it != byStoredIndex.end())
    {
        toSelect = it->second;
        const auto& subs = subLayersByIndex[selectedLayer];
        if (auto sub = subs.find(selectedSubLayer); sub != subs.end())
            toSelect = sub->second;
    }
    if (toSelect != nullptr)
        selectLayer(toSelect, true);
    else if (layers.size() > 1)
        selectLayer(layers.getLast(), true);

    if (notify)
        requestRender(nullptr);
    return true;
}

void LayerManager::saveLayerStackPreset(SxPropertySet& set) const
{
    juce::Array<Layer*> written;
    for (int i = 1; i < layers.size(); ++i)
        if (layers.getUnchecked(i)->isSelected() && layers.getUnchecked(i)->includeInLayerPresets)
            written.add(layers.getUnchecked(i));

    const LayerSaveOptions zeros;
    const LayerSaveOptions* options = &zeros;
    set.setInt("LayerCount", written.size());
    for (int k = 0; k < written.size(); ++k)
    {
        Layer* layer = written.getUnchecked(k);
        // The index is the position among the written layers, not in the stack: layers 2 and 5 are
        // stored as 0 and 1.
        const juce::String index(k);
        set.setString("ClassName" + index, layer->getClassName());
        SxPropertySet settings;
        layer->saveParameters(settings, options);
        set.setString("EffectDictionary" + index, effectXmlText(settings));
        saveSubLayers(*layer, set, index, options);
    }
}

bool LayerManager::loadLayerStackPreset(const SxPropertySet& set, LayerCallback* owner, bool notify)
{
    const PropertyLookup values(set);
    const int count = values.getIntValue("LayerCount", 0);
    const int limit = LayerAppServices::get().getMaxLayers();
    // A limit of -1 means none, and the base layer does not count. With a limit of 10 and 8 effect
    // layers, a preset of 2 fits and one of 3 is refused. This check and the next come before the
    // first append, because appended layers are not taken back.
    if (limit != -1 && limit < (layers.size() - 1) + count)
        return false;
    if (!formCountsAreSound(values, 0, layerLimitForForms()))
        return false;

    const LayerSaveOptions zeros;
    const LayerSaveOptions* options = &zeros;
    for (int k = 0; k < count; ++k)
    {
        const juce::String index(k);
        Layer* layer = createStoredLayer(values, index, this, owner);
        if (layer == nullptr)
            continue;
        SxPropertySet settings;
        // When the settings cannot be read, the layer is still added with its class defaults and
        // without its stored sub-layers; loadLayerStack drops such a layer.
        if (readXmlSettings(values, "EffectDictionary" + index, settings))
            loadStoredLayer(layer, values, settings, index, this, options);
        appendLayer(layer);
    }

    // Selects the top layer even if the preset added none.
    if (layers.size() > 1)
        selectLayer(layers.getLast(), true);
    if (notify)
        requestRender(nullptr);
    return true;
}
