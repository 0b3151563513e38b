/*
 * Saves, loads, randomizes and installs the main window's presets, reaching the window, its timers
 * and the layer stack through the Host it is given. Saving runs from a naming dialog to
 * handlePresetName, which may ask about replacing, then through the host to savePreset, which
 * writes the file and schedules a strip rebuild. Loading runs from loadPresetFile to
 * loadPendingPreset, directly or by way of a timer, with pendingPresetFile carrying the choice
 * between them. Saving, loading and randomizing consult isLayersMode to choose between the whole
 * stack and its first effect layer.
 */
#include "app/MainPresetController.h"

#include "app/AppAlerts.h"
#include "app/FactoryPresetInstaller.h"
#include "app/RenderThread.h"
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
#include "ui/controls/SxNamingDialog.h"
#include "ui/lists/SxAlertComponent.h"

namespace
{
// Used where savePreset stores a stack or an effect; noOptions serves the defaults snapshot and
// the stack loads.
const LayerSaveOptions presetOptions { 0, 0, 0, 1 };
const LayerSaveOptions noOptions {};

// Const is cast away only to call getAllProperties and read its size. Callers use the answer to
// skip a stack load when the file gave no settings.
bool holdsValues(const SxPropertySet& set)
{
    return const_cast<SxPropertySet&>(set).getAllProperties().size() > 0;
}

bool isLayerPresetFile(const juce::File& file)
{
    return file.hasFileExtension("prel") || file.getParentDirectory().getFileName() == "Layer_Presets";
}
}

MainPresetController::MainPresetController(Host& owner) : host(owner) {}

// Defined here rather than in the header because the unique_ptr member needs the complete
// FactoryPresetInstaller type to delete it.
MainPresetController::~MainPresetController() = default;

//==============================================================================
// Naming and writing presets.

void MainPresetController::showSavePresetDialog()
{
    currentNamingDialog = new SxNamingDialog("PresetSaveDialog", this, "Save Preset");
}

void MainPresetController::showSaveLayersPresetDialog()
{
    // handlePresetName recognises a layer preset by this exact dialog name, and any other name
    // means an effect preset, so the two strings must stay equal.
    currentNamingDialog = new SxNamingDialog("PresetLayersSaveDialog", this, "Save selected Layer(s) as Preset");
}

// The strip's own folder wins when there is a strip, which keeps saved files where the strip lists
// them. Without one, layer mode uses the EffectPresets root, and single-effect mode uses the first
// effect's folder or, with no effect in the stack, the root again.
juce::File MainPresetController::effectPresetFolder()
{
    if (PresetManager* strip = host.getPresetStrip())
        return strip->getEffectPresetFolder();
    auto root = SxAppServices::get().getApplicationDataFolder().getChildFile("EffectPresets");
    if (host.isLayersMode())
        return root;
    if (LayerManager* stack = host.getLayerStack())
        if (Layer* effect = stack->getFirstEffectLayer())
            return Layer::getEffectPresetFolder(*effect);
    return root;
}

void MainPresetController::handlePresetName(const juce::String& name, SxNamingDialog* dialog)
{
    // 1. Only the current dialog's answer, and only a name.
    if (dialog == nullptr || dialog != currentNamingDialog || name.isEmpty())
        return;
    // Cleared before anything is saved or asked, so a second answer from the same dialog fails the
    // test above. An empty name returns earlier and leaves the dialog current, so it can still
    // answer.
    currentNamingDialog = nullptr;

    // 2. Which kind of preset.
    const bool layerPreset = dialog->getName() == "PresetLayersSaveDialog";

    // 3. The file a preset of that name would replace.
    const juce::File folder = effectPresetFolder();
    // For an effect preset called Warm this tries Warm.pre and then Warm.prel, since savePreset
    // deletes the other kind once the new file is written. A layer preset looks for Warm.prel.
    juce::File existing = folder.getChildFile(name + (layerPreset ? ".prel" : ".pre"));
    if (! layerPreset && ! existing.exists())
        existing = folder.getChildFile(name + ".prel");

    // The name and kind are copied because the replace question may be answered after this method
    // has returned. The raw this pointer is protected by the weak reference test that comes before
    // the call in the answer.
    auto save = [this, name, layerPreset] {
        if (! host.isLayersMode())
            host.savePreset(name, layerPreset);
        else
            host.runSavePresetWindow(name, layerPreset);
    };

    // 4. Replacing asks first.
    if (existing.exists())
    {
        host.showNormalCursor();
        juce::WeakReference<MainPresetController> self(this);
        AppAlerts::askOkCancel("Replace Preset?",
                               "You already have a preset named \"" + name + "\". Would you like to replace it?",
                               [self, save](bool replace) {
                                   if (self == nullptr)
                                       return;
                                   // The cursor is restored for both answers, and before saving,
                                   // which in layer mode opens a window of its own.
                                   self->host.refreshToolCursor();
                                   if (replace)
                                       save();
                               });
        return;
    }

    // 5. Otherwise it is written now.
    save();
}

// With layerPreset set, the stack writes its layer preset form whatever the mode. Otherwise layer
// mode stores the whole stack and single-effect mode the first effect's parameters. With no stack,
// or no effect to store, it returns before any file is touched.
void MainPresetController::savePreset(const juce::String& name, bool layerPreset)
{
    // 1. No preview thumbnails are rendered while a preset is written.
    host.stopPresetPreviewThread();

    // 2. The settings.
    SxPropertySet settings;
    const juce::File folder = effectPresetFolder();
    LayerManager* stack = host.getLayerStack();
    if (stack == nullptr)
        return;
    if (layerPreset)
    {
        stack->saveLayerStackPreset(settings);
    }
    else if (host.isLayersMode())
    {
        stack->saveLayerStack(settings, &presetOptions);
    }
    else
    {
        Layer* effect = stack->getFirstEffectLayer();
        if (effect == nullptr)
            return;
        effect->saveParameters(settings, &presetOptions);
    }

    // 3.-7. The thumbnail of the whole stack, then the file through a temporary
    // file: the old preset stays whole until the new one is complete.
    juce::MemoryBlock thumbnail;
    // The thumbnail stays empty when no render comes back. An empty thumbnail counts as a failed
    // write below, so no preset is written without its cover picture.
    RenderThread::renderGuarded([&] {
        if (SxImageRgbaBytes* render = stack->renderLayersFlattened(nullptr, false, false))
            thumbnail = PresetFile::coverThumbnailJpeg(*render);
    });
    const juce::File target = folder.getChildFile(name + (layerPreset ? ".prel" : ".pre"));
    // The order matters: the folder is created first, which also succeeds if it already exists,
    // and the file is written only if the folder and the thumbnail are there. The old files below
    // are deleted only after all three succeeded.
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
    juce::WeakReference<MainPresetController> self(this);
    // Only values and a weak reference are captured, since this may run later on the message
    // thread, after the controller is gone. The timers and the strip are touched there and not on
    // a background thread that called savePreset.
    auto finish = [self, target] {
        if (self == nullptr)
            return;
        auto& timers = self->host.getTimers();
        timers.startTimer(rebuildStripTimer, 400);
        PresetManager* strip = self->host.getPresetStrip();
        if (strip != nullptr && strip->imageList != nullptr)
        {
            auto& previews = strip->imageList->renderedPreviews;
            for (int i = 0; i < previews.size(); ++i)
                if (previews[i]->presetFile == target)
                {
                    // Dropping the cached preview keeps the strip from showing the picture of the
                    // preset that was just replaced. The loop ends at once because the removal
                    // shifts the later indexes.
                    previews.remove(i);
                    break;
                }
        }
        timers.startTimer(presetPreviewTimer, 2000);
    };
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        finish();
    else
        juce::MessageManager::callAsync(finish);
}

//==============================================================================
// Loading presets.

void MainPresetController::loadPresetFile(const juce::File& presetFile)
{
    // 1. A click while a render runs is dropped.
    auto& timers = host.getTimers();
    // Both timers stop before the busy test, so an earlier choice still waiting for its timer is
    // cancelled even when this click is dropped.
    timers.stopTimer(renderPreviewCatchUpTimer);
    timers.stopTimer(loadPresetTimer);
    if (host.isRenderBusy())
        return;

    // 2. The file is remembered; without a photograph nothing more happens.
    pendingPresetFile = presetFile;
    // The division drops the remainder, so up to 5,119,999 bytes (4999 after dividing) counts as
    // small, and 5,120,000 bytes (5000) goes through the timer. Layer mode takes the timer path
    // for every size.
    const juce::int64 size = presetFile.getSize();
    if (! host.hasWorkingImage())
        return;

    // 3. Small files are applied at once, larger ones after the indicator showed.
    if (! host.isLayersMode() && size / 1024 <= 4999)
    {
        loadPendingPreset();
        return;
    }
    if (host.shouldShowLoadingMessage())
        host.showActivityIndicator("Loading Preset");
    // The 100 ms delay returns control to the message loop, which gives the indicator a chance to
    // be painted before the load blocks the thread.
    timers.startTimer(loadPresetTimer, 100);
}

// Index 0 is skipped because it holds the photograph. The stack must exist, as it is not tested
// here; both callers check it first. They call this before loading, while the old layers are still
// in the stack.
void MainPresetController::releaseStackControls()
{
    auto stack = host.getLayerStack()->getLayers();
    for (int i = 1; i < stack.size(); ++i)
        stack.getUnchecked(i)->releaseControls();
}

void MainPresetController::showSelectedLayerControls()
{
    // A selected photograph layer has no effect controls to show, so it is passed over, as is an
    // empty selection.
    if (Layer* selected = host.getLayerStack()->getSelectedLayer())
        if (dynamic_cast<StaticImageLayer*>(selected) == nullptr)
            host.showEffectControls(selected);
}

void MainPresetController::loadPendingPreset()
{
    // 4. The timer-300 step.
    auto& timers = host.getTimers();
    // JUCE timers repeat until stopped, so without this the same preset would be loaded again
    // every 100 ms. Stopping a timer that is not running does nothing, which suits the direct call
    // from loadPresetFile.
    timers.stopTimer(loadPresetTimer);
    timers.stopTimer(renderPreviewCatchUpTimer);
    LayerManager* stack = host.getLayerStack();
    if (host.isRenderBusy() || stack == nullptr)
        return;

    const PresetFile::Contents contents = PresetFile::readFile(pendingPresetFile);
    // Stays false on every path that finds nothing to apply, and the end of the method then hides
    // the indicator and skips the render.
    bool applied = false;
    if (! host.isLayersMode())
    {
        if (Layer* effect = stack->getFirstEffectLayer())
            if (applyPresetContents(*effect, contents))
            {
                effect->setNeedsRender(true);
                applied = true;
            }
    }
    else
    {
        // 5. Layer-stack mode applies presets to the stack.
        releaseStackControls();
        // The kind of file selects the loader, and its form must fit: a layer preset has to be
        // binary, while other presets may also be XML. The lines form has no route into the stack.
        const bool binary = contents.form == PresetFile::Form::ver3 || contents.form == PresetFile::Form::ver2;
        if (isLayerPresetFile(pendingPresetFile))
        {
            if (binary && holdsValues(contents.settings))
            {
                // Among the failures here, only a refused layer preset gets an alert of its own;
                // an unreadable or empty file just ends with the indicator hidden.
                applied = stack->loadLayerStackPreset(contents.settings, &host.getLayerOwner(), true);
                if (! applied)
                {
                    host.hideActivityIndicator();
                    new SxAlertComponent("ExceededLayers", "Too Many Layers",
                                         "Cannot add this as it will exceed the maximum number of layers.", nullptr);
                }
            }
        }
        else if ((binary || contents.form == PresetFile::Form::xml) && holdsValues(contents.settings))
        {
            host.deactivateTool();
            applied = stack->loadLayerStack(contents.settings, &host.getLayerOwner(), &noOptions, true);
        }
        if (applied)
        {
            showSelectedLayerControls();
            host.refreshLayersPanel();
        }
    }

    if (! applied)
    {
        // Nothing to apply: no render follows to replace the indicator.
        host.hideActivityIndicator();
        return;
    }
    host.layerStackChanged();
    host.renderPreviewNow();
}

// False tells the caller that the id is not one of these. That includes renderPreviewCatchUpTimer,
// which this class stops but does not handle.
bool MainPresetController::handleTimer(int timerId)
{
    switch (timerId)
    {
        case loadPresetTimer:
            loadPendingPreset();
            return true;
        case rebuildStripTimer:
            if (PresetManager* strip = host.getPresetStrip())
                strip->buildUI();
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

void MainPresetController::restartPreviewTimer()
{
    host.stopPresetPreviewThread();
    host.getTimers().startTimer(presetPreviewTimer, 1000);
}

void MainPresetController::selectStyleAndRefresh(int styleIndex)
{
    // The preview thread is stopped before the style changes, and the timer started at the end
    // counts its 2000 ms from the finished selection.
    host.stopPresetPreviewThread();
    host.selectEffect(styleIndex, true);
    host.layerStackChanged();
    host.getTimers().startTimer(presetPreviewTimer, 2000);
}

void MainPresetController::randomizeEffect()
{
    LayerManager* stack = host.getLayerStack();
    if (stack == nullptr)
        return;
    if (! host.isLayersMode())
    {
        Layer* effect = stack->getFirstEffectLayer();
        if (effect == nullptr)
            return;
        effect->randomizeParameters();
        stack->layerChanged(effect, true);
    }
    else
    {
        // Layer mode randomizes the stack as a whole, so there is no single layer to report as
        // changed, unlike the branch above.
        stack->randomizeAllLayersFromManager();
    }
    host.layerStackChanged();
}

// In layer mode a random style means a random built-in preset. Otherwise the effect is selected
// first, so that the randomizing that follows works on the new style and not on the one it
// replaces.
void MainPresetController::randomizeStyleAndSettings()
{
    if (host.isLayersMode())
    {
        applyRandomPreset();
        return;
    }
    LayerManager* stack = host.getLayerStack();
    if (stack == nullptr)
        return;
    host.selectEffect(host.randomEffectIndex(), false);
    stack->randomizeAllLayers();
    stack->markAllNeedsRender();
    host.renderPreviewNow();
    host.layerStackChanged();
    host.getTimers().startTimer(presetPreviewTimer, 2000);
}

// Picks one group and then one preset inside it, so a preset in a small group comes up more often
// than one in a large group. It returns without touching the stack when a list is empty or the
// file holds no usable settings.
void MainPresetController::applyRandomPreset()
{
    const juce::StringArray groups = host.getBuiltInPresetGroups();
    LayerManager* stack = host.getLayerStack();
    if (groups.isEmpty() || stack == nullptr)
        return;
    juce::Random random;
    // nextInt(n) gives 0 to n - 1 and needs n above zero, which is why both lists are tested for
    // being empty before a pick. With three groups the index is 0, 1 or 2.
    const juce::String group = groups[random.nextInt(groups.size())];
    juce::StringArray presets;
    // Layer presets drop out here, because a name such as Mist.prel does not end with .pre.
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
    // Controls and tool are let go only after the preset has proved readable, so a failed read
    // leaves the window as it was.
    releaseStackControls();
    host.deactivateTool();
    if (! stack->loadLayerStack(contents.settings, &host.getLayerOwner(), &noOptions, true))
        return;
    showSelectedLayerControls();
    host.layerStackChanged();
    host.renderPreviewNow();
}

//==============================================================================
// Defaults, factory presets and the support folder.

void MainPresetController::saveCurrentSettingsAsDefaults()
{
    host.stopPresetPreviewThread();
    LayerManager* stack = host.getLayerStack();
    if (stack == nullptr)
        return;
    SxPropertySet set;
    if (host.isLayersMode())
        stack->saveLayerStack(set, &noOptions);
    else if (Layer* effect = stack->getFirstEffectLayer())
        effect->saveParameters(set, &noOptions);
    else
        return;

    // The XML text is stored under the same word as its tag name. The element stays owned here,
    // since setValue keeps its text and not the pointer.
    auto xml = set.toXml();
    xml->setTagName("startupLayerSettings");
    if (auto* defaults = host.getDefaultLayerSettingsFile())
    {
        defaults->setValue("startupLayerSettings", xml.get());
        defaults->saveIfNeeded();
    }
    // The same key is removed from the main settings, leaving the defaults file as the place that
    // holds the snapshot.
    if (auto* settings = host.getMainSettingsFile())
        settings->removeValue("startupLayerSettings");
    host.getTimers().startTimer(defaultsMessageTimer, 200);
}

void MainPresetController::rebuildDefaultPresets()
{
    if (host.isLayersMode())
    {
        host.rebuildLayerPresets(true);
        if (PresetManager* strip = host.getPresetStrip())
            strip->buildUI();
        return;
    }
    installFactoryPresetsInBackground(host.getAllStyles());
}

// Replaces a running installation with a new one. An empty list therefore only stops the earlier
// run.
void MainPresetController::installFactoryPresetsInBackground(std::vector<Layer*> styles)
{
    stopFactoryPresetInstaller();
    if (styles.empty())
        return;
    // The callback keeps a raw this pointer, which holds because the controller owns the
    // installer. Styles of other products are written without a rebuild, as the strip does not
    // list them.
    factoryPresetInstaller = std::make_unique<FactoryPresetInstaller>(std::move(styles), [this](Layer* style) {
        // The strip lists the current product's folders: it reads them again.
        PresetManager* strip = host.getPresetStrip();
        if (strip != nullptr && strip->imageList != nullptr && host.getCurrentStyles().contains(style))
            strip->buildUI();
    });
}

void MainPresetController::stopFactoryPresetInstaller()
{
    factoryPresetInstaller.reset(); // an earlier run stops after the style it writes
}

// Works in two passes. The first deletes visible files at every depth it enters, and the second
// removes the visible top-level folders with whatever remains inside them. The support folder
// itself stays, and so do hidden entries directly in it.
void MainPresetController::clearSupportFolder()
{
    const juce::File folder = SxAppServices::get().getApplicationDataFolder();
    if (! folder.isDirectory())
        return;

    // Every visible file below the folder (hidden folders are not entered)...
    juce::Array<juce::File> pending { folder };
    // The array serves as a stack in place of recursion: the last folder added is scanned next,
    // and its subfolders are pushed in turn until none is left.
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
