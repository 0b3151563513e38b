// Preset files: the naming dialogs and the replace question, writing a preset
// with its thumbnail, loading a chosen preset, the defaults snapshot, the
// factory-preset rebuild and the preset strip's entries.

#include "app/GenericAppComponent.h"
#include "app/RenderThread.h"

#include "app/AppAlerts.h"
#include "app/FactoryPresetInstaller.h"
#include "app/GenericAppDocument.h"
#include "app/SavePresetActivityWindow.h"
#include "app/StaticImageLayer.h"
#include "core/PresetFile.h"
#include "core/ResourceArchive.h"
#include "core/SxAppServices.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerPresets.h"
#include "presets/PresetImageList.h"
#include "presets/PresetManager.h"
#include "ui/SxTool.h"
#include "ui/controls/SxNamingDialog.h"
#include "ui/lists/SxAlertComponent.h"

namespace
{
constexpr int loadPresetTimer = 300;
constexpr int renderPreviewCatchUpTimer = 302;
constexpr int rebuildStripTimer = 500;
constexpr int presetPreviewTimer = 3005;
constexpr int defaultsMessageTimer = 4001;

const LayerSaveOptions presetOptions { 0, 0, 0, 1 };
const LayerSaveOptions noOptions {};

bool holdsValues(const SxPropertySet& set)
{
    return const_cast<SxPropertySet&>(set).getAllProperties().size() > 0;
}

bool isLayerPresetFile(const juce::File& file)
{
    return file.hasFileExtension("prel") || file.getParentDirectory().getFileName() == "Layer_Presets";
}
}

//==============================================================================
// Reading preset files.

SxPropertySet GenericAppComponent::readPropertySetFile(const juce::File& file)
{
    return PresetFile::readXmlFile(file);
}

juce::StringArray GenericAppComponent::readLinesFile(const juce::File& file)
{
    return PresetFile::readTextLines(file);
}

//==============================================================================
// Naming and writing presets.

void GenericAppComponent::showSavePresetDialog()
{
    currentNamingDialog = new SxNamingDialog("PresetSaveDialog", this, "Save Preset");
}

void GenericAppComponent::showSaveLayersPresetDialog()
{
    currentNamingDialog = new SxNamingDialog("PresetLayersSaveDialog", this, "Save selected Layer(s) as Preset");
}

juce::File GenericAppComponent::effectPresetFolder()
{
    if (presetManager != nullptr)
        return presetManager->getEffectPresetFolder();
    auto root = SxAppServices::get().getApplicationDataFolder().getChildFile("EffectPresets");
    if (isLayersMode())
        return root;
    if (layerManager != nullptr)
        if (Layer* effect = layerManager->getFirstEffectLayer())
            return Layer::getEffectPresetFolder(*effect);
    return root;
}

void GenericAppComponent::presetNameEntered(const juce::String& name, SxNamingDialog* dialog)
{
    // 1. Only the current dialog's answer, and only a name.
    if (dialog == nullptr || dialog != currentNamingDialog || name.isEmpty())
        return;
    currentNamingDialog = nullptr;

    // 2. Which kind of preset.
    layerPresetFlag = dialog->getName() == "PresetLayersSaveDialog";
    const bool layerPreset = layerPresetFlag;

    // 3. The file a preset of that name would replace.
    const juce::File folder = effectPresetFolder();
    juce::File existing = folder.getChildFile(name + (layerPreset ? ".prel" : ".pre"));
    if (! layerPreset && ! existing.exists())
        existing = folder.getChildFile(name + ".prel");

    auto save = [this, name, layerPreset] {
        if (! isLayersMode())
        {
            savePreset(name, layerPreset);
            return;
        }
        SavePresetActivityWindow window("Saving Preset...", 10000, this, name, layerPreset);
        window.runModal(5);
    };

    // 4. Replacing asks first.
    if (existing.exists())
    {
        if (documentView != nullptr)
            documentView->setMouseCursor(juce::MouseCursor::NormalCursor);
        juce::Component::SafePointer<GenericAppComponent> self(this);
        AppAlerts::askOkCancel("Replace Preset?",
                               "You already have a preset named \"" + name + "\". Would you like to replace it?",
                               [self, save](bool replace) {
                                   if (self == nullptr)
                                       return;
                                   if (self->currentTool != nullptr)
                                       self->currentTool->refreshCursor();
                                   if (replace)
                                       save();
                               });
        return;
    }

    // 5. Otherwise it is written now.
    save();
}

void GenericAppComponent::savePreset(const juce::String& name, bool layerPreset)
{
    // 1. No preview thumbnails are rendered while a preset is written.
    stopPresetPreviewThread();

    // 2. The settings.
    SxPropertySet settings;
    const juce::File folder = effectPresetFolder();
    if (layerManager == nullptr)
        return;
    if (layerPreset)
    {
        layerManager->saveLayerStackPreset(settings);
    }
    else if (isLayersMode())
    {
        layerManager->saveLayerStack(settings, &presetOptions);
    }
    else
    {
        Layer* effect = layerManager->getFirstEffectLayer();
        if (effect == nullptr)
            return;
        effect->saveParameters(settings, &presetOptions);
    }

    // 3.-7. The thumbnail of the whole stack, then the file through a temporary
    // file: the old preset stays whole until the new one is complete.
    juce::MemoryBlock thumbnail;
    RenderThread::renderGuarded([&] {
        if (SxImageRgbaBytes* render = layerManager->renderLayersFlattened(nullptr, false, false))
            thumbnail = PresetFile::coverThumbnailJpeg(*render);
    });
    const juce::File target = folder.getChildFile(name + (layerPreset ? ".prel" : ".pre"));
    const bool written = folder.createDirectory() && ! thumbnail.isEmpty()
                         && PresetFile::write(target, settings, thumbnail);
    if (written)
    {
        // The other kind of the same name, and the thumbnail beside it, go.
        folder.getChildFile(name + (layerPreset ? ".pre" : ".prel")).deleteFile();
        folder.getChildFile(name + ".jpg").deleteFile();
    }
    else
    {
        AppAlerts::showWarning("Preset Not Saved", "The preset \"" + name + "\" could not be written to "
                                                       + folder.getFullPathName() + ".");
    }

    // 8.-10. The strip lists the preset and shows its new thumbnail.
    juce::Component::SafePointer<GenericAppComponent> self(this);
    auto finish = [self, target] {
        if (self == nullptr)
            return;
        self->startTimer(rebuildStripTimer, 400);
        if (self->presetManager != nullptr && self->presetManager->imageList != nullptr)
        {
            auto& previews = self->presetManager->imageList->renderedPreviews;
            for (int i = 0; i < previews.size(); ++i)
                if (previews[i]->presetFile == target)
                {
                    previews.remove(i);
                    break;
                }
        }
        self->startTimer(presetPreviewTimer, 2000);
    };
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        finish();
    else
        juce::MessageManager::callAsync(finish);
}

//==============================================================================
// Loading presets.

void GenericAppComponent::loadPreset(const juce::File& presetFile)
{
    // 1. A click while a render runs is dropped.
    stopTimer(renderPreviewCatchUpTimer);
    stopTimer(loadPresetTimer);
    if (getCurrentPreviewRender() != nullptr || isRendering())
        return;

    // 2. The file is remembered; without a photograph nothing more happens.
    pendingPresetFile = presetFile;
    const juce::int64 size = presetFile.getSize();
    if (getWorkingImage() == nullptr)
        return;

    // 3. Small files are applied at once, larger ones after the indicator showed.
    if (! isLayersMode() && size / 1024 <= 4999)
    {
        loadPendingPreset();
        return;
    }
    if (shouldShowLoadingMessage())
        showActivityIndicator("Loading Preset", true, true);
    startTimer(loadPresetTimer, 100);
}

void GenericAppComponent::loadPendingPreset()
{
    // 4. The timer-300 step.
    stopTimer(loadPresetTimer);
    stopTimer(renderPreviewCatchUpTimer);
    if (getCurrentPreviewRender() != nullptr || isRendering() || layerManager == nullptr)
        return;

    const PresetFile::Contents contents = PresetFile::readFile(pendingPresetFile);
    bool applied = false;
    if (! isLayersMode())
    {
        if (Layer* effect = layerManager->getFirstEffectLayer())
            if (applyPresetContents(*effect, contents))
            {
                effect->setNeedsRender(true);
                applied = true;
            }
    }
    else
    {
        // 5. Layer-stack mode applies presets to the stack.
        auto stack = layerManager->getLayers();
        for (int i = 1; i < stack.size(); ++i)
            stack.getUnchecked(i)->releaseControls();
        const bool binary = contents.form == PresetFile::Form::ver3 || contents.form == PresetFile::Form::ver2;
        if (isLayerPresetFile(pendingPresetFile))
        {
            if (binary && holdsValues(contents.settings))
            {
                applied = layerManager->loadLayerStackPreset(contents.settings, this, true);
                if (! applied)
                {
                    hideActivityIndicator();
                    new SxAlertComponent("ExceededLayers", "Too Many Layers",
                                         "Cannot add this as it will exceed the maximum number of layers.", nullptr);
                }
            }
        }
        else if ((binary || contents.form == PresetFile::Form::xml) && holdsValues(contents.settings))
        {
            activateLayer(nullptr);
            applied = layerManager->loadLayerStack(contents.settings, this, &noOptions, true);
        }
        if (applied)
        {
            if (Layer* selected = layerManager->getSelectedLayer())
                if (dynamic_cast<StaticImageLayer*>(selected) == nullptr)
                    showEffectControls(selected);
            refreshLayersPanel();
        }
    }

    if (! applied)
    {
        // Nothing to apply: no render follows to replace the indicator.
        hideActivityIndicator();
        return;
    }
    layerStackChanged();
    renderPreviewNow();
}

bool GenericAppComponent::handlePresetTimer(int timerId)
{
    switch (timerId)
    {
        case loadPresetTimer:
            loadPendingPreset();
            return true;
        case rebuildStripTimer:
            if (presetManager != nullptr)
                presetManager->buildUI();
            return true;
        case presetPreviewTimer:
            // Rendered preset previews are off in this application.
            return true;
        case defaultsMessageTimer:
            AppAlerts::showInfo("Default Settings",
                                "Your current layers and effects have been saved as a default setting. The next "
                                "time you open an image these settings will be applied automatically");
            return true;
        default:
            return false;
    }
}

//==============================================================================
// The preset strip's other entries.

void GenericAppComponent::restartPresetPreviewTimer()
{
    stopPresetPreviewThread();
    startTimer(presetPreviewTimer, 1000);
}

void GenericAppComponent::selectEffectAndRefresh(int styleIndex)
{
    stopPresetPreviewThread();
    selectEffect(styleIndex, true);
    layerStackChanged();
    startTimer(presetPreviewTimer, 2000);
}

void GenericAppComponent::randomizeCurrentEffect()
{
    if (layerManager == nullptr)
        return;
    if (! isLayersMode())
    {
        Layer* effect = layerManager->getFirstEffectLayer();
        if (effect == nullptr)
            return;
        effect->randomizeParameters();
        layerManager->layerChanged(effect, true);
    }
    else
    {
        layerManager->randomizeAllLayersFromManager();
    }
    layerStackChanged();
}

int GenericAppComponent::randomEffectIndex()
{
    const int count = categories.isEmpty() ? 0 : getCurrentCategory().styles.size();
    return count > 0 ? juce::Random().nextInt(count) : 0;
}

void GenericAppComponent::randomizeStyleAndSettings()
{
    if (isLayersMode())
    {
        applyRandomPreset();
        return;
    }
    if (layerManager == nullptr)
        return;
    selectEffect(randomEffectIndex(), false);
    layerManager->randomizeAllLayers();
    layerManager->markAllNeedsRender();
    renderPreviewNow();
    layerStackChanged();
    startTimer(presetPreviewTimer, 2000);
}

void GenericAppComponent::applyRandomPreset()
{
    const juce::StringArray groups = getBuiltInPresetGroups();
    if (groups.isEmpty() || layerManager == nullptr)
        return;
    juce::Random random;
    const juce::String group = groups[random.nextInt(groups.size())];
    juce::StringArray presets;
    for (const auto& entry : resourceEntryNames(group, true))
        if (entry.endsWith(".pre"))
            presets.add(entry);
    if (presets.isEmpty())
        return;
    juce::MemoryBlock bytes;
    loadResourceText(group, presets[random.nextInt(presets.size())], bytes);
    const PresetFile::Contents contents = PresetFile::read(bytes.getData(), bytes.getSize());
    if (contents.form == PresetFile::Form::lines || ! holdsValues(contents.settings))
        return;
    auto stack = layerManager->getLayers();
    for (int i = 1; i < stack.size(); ++i)
        stack.getUnchecked(i)->releaseControls();
    activateLayer(nullptr);
    if (! layerManager->loadLayerStack(contents.settings, this, &noOptions, true))
        return;
    if (Layer* selected = layerManager->getSelectedLayer())
        if (dynamic_cast<StaticImageLayer*>(selected) == nullptr)
            showEffectControls(selected);
    layerStackChanged();
    renderPreviewNow();
}

//==============================================================================
// Defaults, factory presets and the support folder.

void GenericAppComponent::saveCurrentSettingsAsDefaults()
{
    stopPresetPreviewThread();
    if (layerManager == nullptr)
        return;
    SxPropertySet set;
    if (isLayersMode())
        layerManager->saveLayerStack(set, &noOptions);
    else if (Layer* effect = layerManager->getFirstEffectLayer())
        effect->saveParameters(set, &noOptions);
    else
        return;

    auto xml = set.toXml();
    xml->setTagName("startupLayerSettings");
    if (auto* defaults = getDefaultLayerSettingsFile())
    {
        defaults->setValue("startupLayerSettings", xml.get());
        defaults->saveIfNeeded();
    }
    if (auto* settings = getMainSettingsFile())
        settings->removeValue("startupLayerSettings");
    startTimer(defaultsMessageTimer, 200);
}

void GenericAppComponent::rebuildDefaultPresets()
{
    if (isLayersMode())
    {
        rebuildLayerPresets(true);
        if (presetManager != nullptr)
            presetManager->buildUI();
        return;
    }
    std::vector<Layer*> styles;
    for (auto* category : categories)
        for (auto* style : category->styles)
            styles.push_back(style);
    installFactoryPresetsInBackground(std::move(styles));
}

void GenericAppComponent::installFactoryPresetsInBackground(std::vector<Layer*> styles)
{
    factoryPresetInstaller.reset(); // an earlier run stops after the style it writes
    if (styles.empty())
        return;
    factoryPresetInstaller = std::make_unique<FactoryPresetInstaller>(std::move(styles), [this](Layer* style) {
        // The strip lists the current product's folders: it reads them again.
        if (presetManager != nullptr && presetManager->imageList != nullptr && ! categories.isEmpty()
            && getCurrentCategory().styles.contains(style))
            presetManager->buildUI();
    });
}

void GenericAppComponent::clearSupportFolder()
{
    const juce::File folder = SxAppServices::get().getApplicationDataFolder();
    if (! folder.isDirectory())
        return;

    // Every visible file below the folder (hidden folders are not entered)...
    juce::Array<juce::File> pending { folder };
    while (! pending.isEmpty())
    {
        const juce::File current = pending.removeAndReturn(pending.size() - 1);
        for (const auto& entry : juce::RangedDirectoryIterator(current, false, "*",
                                                               juce::File::findFilesAndDirectories
                                                                   | juce::File::ignoreHiddenFiles))
        {
            const juce::File child = entry.getFile();
            if (entry.isDirectory())
                pending.add(child);
            else
                child.deleteFile();
        }
    }
    // ... then every visible folder directly in it, with what is left inside.
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, false, "*", juce::File::findDirectories | juce::File::ignoreHiddenFiles))
        entry.getFile().deleteRecursively();
}
