/*
 * Turns a layer's settings into a property set and back, copies layers through that same form, and
 * finds or writes the preset files of an effect. Saving and loading both go through the
 * attachments first and then the layer's own fields, under matching keys. copyFrom joins the two,
 * so a value outside the form has to be copied by hand, as includeInLayerPresets is. Preset writes
 * pass through presetFileTarget, which checks the names before it creates a folder.
 */
#include "core/SafeFileWrite.h"
#include "core/SxAppServices.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerAttachment.h"
#include "layers/SubLayer.h"

namespace
{
// A name that stays inside its folder.
bool isPlainFileName(const juce::String& name)
{
    // "." and ".." would name the folder itself or its parent. Both kinds of slash are refused on
    // every platform, so "a/b" and "a\b" fail alike.
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf("/\\")
           && !name.containsChar(0);
}
}

void Layer::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    for (auto* attachment : attachments)
        attachment->saveParameters(set, options);
    set.setString("layerName", layerName);
    set.setBool("subLayersShown", subLayersShown);
    set.setFloat("layerOpacity", layerOpacity);
    set.setBool("visible", visible);
    set.setInt("compositeMode", compositeMode);
}

void Layer::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    // The layer gives up its reference here; the null set afterwards keeps the next load from
    // releasing the same image twice.
    if (workImage != nullptr)
        workImage->release();
    workImage = nullptr;
    for (auto* attachment : attachments)
        attachment->loadParameters(set, options);
    // A missing key gives the default, not the layer's present value: a set without "layerOpacity"
    // resets the opacity to 1.0.
    layerName = set.getValue("layerName", juce::String());
    subLayersShown = set.getBoolValue("subLayersShown", true);
    layerOpacity = (float) set.getDoubleValue("layerOpacity", 1.0);
    visible = set.getIntValue("visible", 1) != 0;
    compositeMode = set.getIntValue("compositeMode", 0);
    setNeedsRender(true);
}

void Layer::loadLegacyParameters(const juce::StringArray&)
{
    setNeedsRender(true);
}

void Layer::copyFrom(Layer* other)
{
    if (other == nullptr || other == this)
        return;

    LayerSaveOptions copyOptions;
    // Attachments get this flag in both the save and the load, so they can tell a copy from an
    // ordinary save.
    copyOptions.copying = 1;
    const LayerSaveOptions* options = &copyOptions;
    SxPropertySet settings;
    other->saveParameters(settings, options);

    for (auto* sub : subLayers)
        delete sub;
    subLayers.clear();

    selected = false;
    includeInLayerPresets = other->includeInLayerPresets;
    setLayerManagerRecursive(this, other->layerManager);
    setOwnerComponentRecursive(this, other->ownerCallback);

    loadParameters(settings, options);

    for (auto* sourceSub : other->subLayers)
    {
        Layer* copy = sourceSub->newInstance();
        // A null instance fails this cast too, and deleting null does nothing. For a real
        // sub-layer the copyFrom below repeats the whole process one level down.
        if (dynamic_cast<SubLayer*>(copy) != nullptr)
        {
            copy->copyFrom(sourceSub);
            addSubLayer(copy);
        }
        else
        {
            delete copy;
        }
    }
    setNeedsRender(true);
}

juce::File Layer::getEffectPresetFolder(const Layer& layer, const juce::String& subFolder)
{
    const auto name = subFolder.isNotEmpty() ? subFolder : layer.getStyleLongName();
    return SxAppServices::get().getApplicationDataFolder().getChildFile("EffectPresets").getChildFile(name);
}

bool Layer::hasUserPresets() const
{
    const auto folder = getEffectPresetFolder(*this);
    if (!folder.isDirectory())
        return false;
    // A folder with a single visible file still answers false; it takes two.
    return folder.getNumberOfChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, "*") > 1;
}

juce::File presetFileTarget(const Layer* layer, const juce::String& fileName, const juce::String& subFolder)
{
    // An empty subFolder is allowed and stands for the style's long name; a given one must be a
    // plain name like the file.
    if (layer == nullptr || !isPlainFileName(fileName) || (subFolder.isNotEmpty() && !isPlainFileName(subFolder)))
        return {};
    const auto folder = Layer::getEffectPresetFolder(*layer, subFolder);
    if (!folder.createDirectory())
        return {};
    const auto file = folder.getChildFile(fileName);
    // An empty File is the one failure answer, which installPresetFile takes as nothing to write.
    return file.isDirectory() ? juce::File() : file;
}

void installPresetFile(const Layer* layer, const juce::String& fileName, const void* data, size_t size,
                       const juce::String& subFolder)
{
    if (data == nullptr && size > 0)
        return;
    // The built-in bytes replace whatever the file holds; they are written beside
    // it and renamed over it, so the old file stays whole until the new one is.
    const auto file = presetFileTarget(layer, fileName, subFolder);
    if (file != juce::File())
        replaceFileWithData(file, data, size);
}
