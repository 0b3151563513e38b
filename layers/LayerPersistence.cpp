#include "core/SxAppServices.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerAttachment.h"
#include "layers/SubLayer.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
// Hidden record, in each preset folder, of the bytes last installed under each
// built-in file name, so that a file the user changed is told apart from an
// older built-in one.
const char* const installedRecordName = ".builtInPresets.xml";

bool isPlainFileName(const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf("/\\")
           && !name.containsChar(0);
}

juce::String hashOf(const void* data, size_t size)
{
    return juce::SHA256(data, size).toHexString();
}

juce::String hashOfFile(const juce::File& file)
{
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return {};
    return juce::SHA256(in).toHexString();
}

std::unique_ptr<juce::XmlElement> readInstalledRecord(const juce::File& folder)
{
    auto record = juce::parseXMLIfTagMatches(folder.getChildFile(installedRecordName), "builtInPresets");
    if (record == nullptr)
        record = std::make_unique<juce::XmlElement>("builtInPresets");
    return record;
}

juce::XmlElement* recordEntry(juce::XmlElement& record, const juce::String& fileName)
{
    for (auto* entry : record.getChildWithTagNameIterator("file"))
        if (entry->getStringAttribute("name") == fileName)
            return entry;
    return nullptr;
}

void storeInstalledHash(const juce::File& folder, juce::XmlElement& record, const juce::String& fileName,
                        const juce::String& hash)
{
    auto* entry = recordEntry(record, fileName);
    if (entry == nullptr)
    {
        entry = record.createNewChildElement("file");
        entry->setAttribute("name", fileName);
    }
    if (entry->getStringAttribute("sha256") == hash)
        return;
    entry->setAttribute("sha256", hash);

    const auto recordFile = folder.getChildFile(installedRecordName);
    juce::TemporaryFile temporary(recordFile);
    if (record.writeTo(temporary.getFile()))
        temporary.overwriteTargetFileWithTemporary();
}
}

void Layer::saveParameters(SxPropertySet& set, const LayerSaveOptions& options)
{
    for (auto* attachment : attachments)
        attachment->saveParameters(set, options);
    set.setString("layerName", layerName);
    set.setBool("subLayersShown", subLayersShown);
    set.setFloat("layerOpacity", layerOpacity);
    set.setBool("visible", visible);
    set.setInt("compositeMode", compositeMode);
}

void Layer::loadParameters(const SxPropertySet& set, const LayerSaveOptions& options)
{
    if (workImage != nullptr)
        workImage->release();
    workImage = nullptr;
    for (auto* attachment : attachments)
        attachment->loadParameters(set, options);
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

    LayerSaveOptions options;
    options.copying = 1;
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
    return folder.getNumberOfChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, "*") > 1;
}

void installPresetFile(const Layer& layer, const juce::String& fileName, const void* data, size_t size,
                       const juce::String& subFolder)
{
    if (!isPlainFileName(fileName) || (subFolder.isNotEmpty() && !isPlainFileName(subFolder))
        || (data == nullptr && size > 0))
        return;

    const auto folder = Layer::getEffectPresetFolder(layer, subFolder);
    if (!folder.createDirectory())
        return;

    const auto file = folder.getChildFile(fileName);
    const auto newHash = hashOf(data, size);
    auto record = readInstalledRecord(folder);

    if (file.exists())
    {
        if (!file.existsAsFile())
            return;
        const auto currentHash = hashOfFile(file);
        if (currentHash != newHash)
        {
            // Only a file still holding the bytes installed here is replaced.
            auto* entry = recordEntry(*record, fileName);
            if (entry == nullptr || entry->getStringAttribute("sha256") != currentHash)
                return;

            juce::TemporaryFile temporary(file);
            if (!temporary.getFile().replaceWithData(data, size) || !temporary.overwriteTargetFileWithTemporary())
                return;
        }
    }
    else
    {
        juce::TemporaryFile temporary(file);
        if (!temporary.getFile().replaceWithData(data, size) || !temporary.overwriteTargetFileWithTemporary())
            return;
    }
    storeInstalledHash(folder, *record, fileName, newHash);
}
