/*
 * Runs the main component's life: the constructor makes the controllers and look-and-feel, and
 * startUp then opens the settings, layer stack, registry, document view and presets. Later steps
 * read what earlier ones stored, so their order matters. Before that, the settings getters return
 * null. The destructor works from users to used: background work stops first, the registry's
 * styles leave the stack, the panels go, and then the stack itself. The remaining methods show the
 * busy indicator and switch the main controls, which need a working image and no active tool mode.
 */
#include "app/GenericAppComponent.h"
#include "app/MainLayout.h"
#include "app/MainPresetController.h"

#include "app/AppEndpoints.h"
#include "app/FactoryPresetInstaller.h"
#include "app/GenericAppComponentServices.h"
#include "app/GenericAppDocument.h"
#include "app/PreviewRenderScheduler.h"
#include "app/RenderThread.h"
#include "app/SxSoftwareUpdater.h"
#include "core/ImageCodec.h"
#include "core/SxAppServices.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/FactoryPresets.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "outreach/SubmitEmailThread.h"
#include "presets/crop/CropController.h"
#include "presets/PresetManager.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxMainLookAndFeel.h"
#include "ui/SxMainTabController.h"
#include "ui/SxToolTabController.h"
#include "ui/controls/SxActivityContainer.h"

namespace
{
// Set by the constructor and cleared by the destructor; code that asks outside that span gets
// null.
GenericAppComponent* instance = nullptr;

juce::PropertiesFile::Options settingsOptions(const juce::String& name, const juce::String& folder,
                                              juce::PropertiesFile::StorageFormat format)
{
    juce::PropertiesFile::Options options;
    options.applicationName = name;
    options.folderName = folder;
    options.filenameSuffix = "plist";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = format;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Changes reach the disk about three seconds after they are made, so a burst of them is
    // written together.
    options.millisecondsBeforeSaving = 3000;
    options.processLock = nullptr;
    return options;
}
}

GenericAppComponent* GenericAppComponent::getInstance()
{
    return instance;
}

GenericAppComponent::GenericAppComponent()
    : juce::ImageComponent(juce::String()), renderScheduler(std::make_unique<PreviewRenderScheduler>())
{
    // Set before the controllers are made, so that code they run can already find the component.
    instance = this;
    createPresetController();
    createProjectController();
    createHostController();

    createCommandController();
    // The key mappings belong to the command manager, so the command controller has to exist by
    // now.
    addKeyListener(getCommandManager()->getKeyMappings());

    mainLookAndFeel = std::make_unique<SxMainLookAndFeel>();
    setLookAndFeel(mainLookAndFeel.get());
    // The default serves components outside this one's tree, which would not inherit the
    // look-and-feel set above.
    juce::LookAndFeel::setDefaultLookAndFeel(mainLookAndFeel.get());

    hostCode = 0;

    // The true argument also delivers the mouse events of nested children to this component.
    addMouseListener(this, true);
    registerServices();
}

GenericAppComponent::~GenericAppComponent()
{
    // Comes first, because the threads may still be using styles and layers that the next lines
    // take apart.
    stopBackgroundWork();
    takeStylesOutOfStack();
    hostMask.reset();
    hostImageMask.reset();
    // The indicator is a child of the document view but owned by a unique_ptr, so it is detached
    // before the children are deleted.
    hideActivityIndicator();
    removeMouseListener(this);
    tooltipWindow.reset();
    deleteAllChildren();
    unparentedMainTabController.reset();
    mainTabController = nullptr;
    layerController = nullptr;
    cropCallOut = nullptr;
    cropController.reset();
    releasePreEditImage();
    documentView = nullptr;
    // The stack's own layers go after the panels that show them.
    layerManager.reset();
    commands.reset();
    // Both references to the look-and-feel must end before the member is destroyed. The default is
    // cleared just when it is still this one, so a replacement set elsewhere stays.
    setLookAndFeel(nullptr);
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == mainLookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    services.reset();
    sourceImage.reset();
    workingImage.reset();
    // A component created later may already have taken the place; its pointer is kept.
    if (instance == this)
        instance = nullptr;
}

void GenericAppComponent::registerServices()
{
    services = std::make_unique<GenericAppComponentServices>(*this);
}

// A folder named "Demo" gives Demo/Demo.plist under the user's application data. AppEndpoints
// builds the same path to read settings without a component.
juce::File GenericAppComponent::mainSettingsFileFor(const juce::String& folderName)
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile(folderName)
        .getChildFile(folderName + ".plist");
}

juce::File GenericAppComponent::defaultLayerSettingsFileFor(const juce::String& folderName)
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile(folderName)
        .getChildFile(folderName + "_DefaultLayerSettings.plist");
}

juce::PropertiesFile* GenericAppComponent::getMainSettingsFile()
{
    return mainSettings != nullptr ? mainSettings->getUserSettings() : nullptr;
}

juce::PropertiesFile* GenericAppComponent::getDefaultLayerSettingsFile()
{
    return defaultLayerSettings != nullptr ? defaultLayerSettings->getUserSettings() : nullptr;
}

void GenericAppComponent::saveAllSettings()
{
    if (mainSettings != nullptr)
        mainSettings->save();
    if (defaultLayerSettings != nullptr)
        defaultLayerSettings->save();
}

void GenericAppComponent::applicationShuttingDown()
{
    stopPresetPreviewThread();
    // A sign-up in flight is still sent.
    SubmitEmailThread::finishAll();
}

void GenericAppComponent::stopBackgroundWork()
{
    presets->stopFactoryPresetInstaller(); // before the styles go
    stopPresetPreviewThread();
    renderScheduler->discardFinished(); // joins a running render
}

void GenericAppComponent::takeStylesOutOfStack()
{
    // Without startUp there is no stack and nothing to detach.
    if (layerManager == nullptr)
        return;
    // Entry 0 is passed over when the controls are released; a stack of three layers releases
    // entries 1 and 2.
    const auto stack = layerManager->getLayers();
    for (int i = 1; i < stack.size(); ++i)
        stack.getUnchecked(i)->releaseControls();
    // The registry keeps its styles: they leave the stack before it goes.
    for (auto* category : categories)
        for (auto* style : category->styles)
        {
            layerManager->detachLayer(style);
            // Clears the style's link to the manager, which the destructor deletes later while the
            // registry still holds the style.
            setLayerManagerRecursive(style, nullptr);
        }
}

void GenericAppComponent::stopPresetPreviewThread()
{
    if (presetPreviewThread != nullptr)
    {
        // A negative timeout waits as long as the thread needs, so the object is never deleted
        // under a running thread.
        presetPreviewThread->stopThread(-1);
        presetPreviewThread.reset();
    }
}

void GenericAppComponent::openAdvertisementURL(const juce::String& address)
{
    openUrl(address);
}

void GenericAppComponent::newsCountChanged(int count, int unviewedCount)
{
    // The badge depends on the total, not on the unviewed number: 5 items with none unviewed pass
    // true and 0.
    setNewsBadge(count != 0, unviewedCount);
}

void GenericAppComponent::openNewsURL(const juce::String& address)
{
    openUrl(address);
}

// Must run once the component is constructed. Step 3 supplies the version numbers that steps 9 and
// 10 compare, and step 6 fills the categories that step 10 walks.
void GenericAppComponent::startUp()
{
    // 1. The update check; its outcome is not reported back.
    updatesEnabled = true;
    auto& updater = SxSoftwareUpdater::getSharedUpdater();
    updater.setFeedURL("https://" + AppEndpoints::updateHost() + "/Updates/grandBundleMac_V2_RSS.xml");
    updater.resetUpdateCycle();
    updater.checkForUpdatesInBackground();

    // 2. Which host started the application.
    if (! skipsHostDetection() && detectsPluginHost())
        detectPluginHost();

    // 3. The main settings file.
    const juce::String folder = getApplicationFolderName();
    mainSettings = std::make_unique<SxApplicationProperties>(
        mainSettingsFileFor(folder), settingsOptions(folder, folder, juce::PropertiesFile::storeAsXML));
    // The pixel limit below is widened to long long before it is multiplied: a setting of 3000
    // becomes 3,000,000,000, which a 32-bit int cannot hold.
    auto* settings = mainSettings->getUserSettings();
    // The limit on decoded pixels per image, in megapixels (the default when unset).
    ImageCodec::setPixelLimit((long long) settings->getIntValue(
        ImageCodec::kPixelLimitSettingKey, (int) (ImageCodec::kDefaultPixelLimit / 1000000)) * 1000000);
    useImageLocation = settings->getBoolValue("useImageLocation", true);
    // Read before the current number replaces it; 0 stands for a first start. At the next start of
    // the same version both numbers are equal.
    previousVersionNumber = settings->getIntValue("lastVersionNumber", 0);
    currentVersionNumber = applicationVersionNumber;
    settings->setValue("lastVersionNumber", currentVersionNumber);

    // 4. The default-layer settings file, in the binary form.
    defaultLayerSettings = std::make_unique<SxApplicationProperties>(
        defaultLayerSettingsFileFor(folder),
        settingsOptions(folder + "_DefaultLayerSettings", folder, juce::PropertiesFile::storeAsBinary));
    defaultLayerSettings->getUserSettings();

    // 5. The layer stack.
    layerManager = std::make_unique<LayerManager>();
    layerManager->callback = this;

    // 6. The product registry.
    buildEffectCategories();

    // 7. The document view.
    documentView = new GenericAppDocument(true);
    // As a child, the view is deleted by deleteAllChildren in the destructor; documentView does
    // not own it.
    addAndMakeVisible(documentView);
    documentView->currentTool = currentTool;
    sxSetBounds(*documentView, MainLayout::documentViewAtStartUp());

    // 8. The colour history.
    loadFromPropertiesFile();

    // 9. A support-folder reset for older versions (never in this application).
    if (getSupportFolderResetVersion() != -1 && previousVersionNumber < getSupportFolderResetVersion())
        clearSupportFolder();

    // 10. Factory presets.
    installFactoryPresetsWhereMissing();

    // 11. The exchange files of a plug-in session.
    computeExchangeFilePaths();
    readPluginRequest();
}

// Picks the styles that need factory presets and leaves the writing to the background installer.
// Needs the registry and both version numbers in place.
void GenericAppComponent::installFactoryPresetsWhereMissing()
{
    registerFactoryPresetTables();
    const int rebuildVersion = getPresetRebuildVersion();
    // With rebuild version 12, going from 10 to 13 rebuilds. Starting 13 again does not, since
    // previous and current are then equal. A rebuild version of -1 turns this off.
    const bool rebuildForVersion = rebuildVersion != -1 && previousVersionNumber < rebuildVersion
                                   && currentVersionNumber > previousVersionNumber;
    // Layers mode rebuilds through its own route and skips the per-style check below.
    if (isLayersMode())
    {
        rebuildLayerPresets(rebuildForVersion);
        return;
    }
    std::vector<Layer*> missing;
    for (auto* category : categories)
        for (auto* style : category->styles)
            if (! style->hasUserPresets() || rebuildForVersion)
                missing.push_back(style);
    installFactoryPresetsInBackground(std::move(missing));
}

juce::String GenericAppComponent::getBundleIdentifier()
{
    return AppEndpoints::bundlePrefix() + ".ToneforgeMac";
}

//==============================================================================
// Busy indicator.

void GenericAppComponent::showActivityIndicator(const juce::String& message, bool animate, bool show)
{
    // The indicator is created on first use and kept until hideActivityIndicator, so repeated
    // calls just update the message and spinner. With show false the call ends before either is
    // touched.
    if (activityIndicator == nullptr)
    {
        activityIndicator = std::make_unique<SxActivityContainer>();
        if (! show)
            return;
        if (documentView != nullptr)
        {
            documentView->addAndMakeVisible(activityIndicator.get());
            // False brings the indicator forward without taking the keyboard focus.
            activityIndicator->toFront(false);
        }
    }
    else if (! show)
    {
        return;
    }

    // Centring is relative to the parent's size, so it needs a parent.
    if (activityIndicator->getParentComponent() != nullptr)
        activityIndicator->setCentreRelative(0.5f, 0.5f);
    activityIndicator->setMessage(message);
    if (animate)
    {
        activityIndicator->setSpinnerPaused(false);
        activityIndicator->startSpinner();
    }
    else
    {
        activityIndicator->setSpinnerPaused(true);
    }
}

void GenericAppComponent::hideActivityIndicator()
{
    if (activityIndicator == nullptr)
        return;
    if (auto* parent = activityIndicator->getParentComponent())
        parent->removeChildComponent(activityIndicator.get());
    activityIndicator->deleteAllChildren();
    activityIndicator.reset();
}

bool GenericAppComponent::shouldShowLoadingMessage()
{
    // The suppression works once: this call answers false and clears the flag, and the next
    // answers true. Ask once per message, since asking changes the state.
    if (loadingMessageSuppressed)
    {
        loadingMessageSuppressed = false;
        return false;
    }
    return true;
}

//==============================================================================
// Main controls.

namespace
{
void setEnabledIfPresent(juce::Component* component, bool enabled)
{
    if (component != nullptr)
        sxSetEnabled(*component, enabled);
}

// Every main control but the get-photo button, in their order.
void setMainControlsEnabled(GenericAppComponent& c, bool enabled)
{
    for (auto* button : { c.savePhotoButton, c.zoomInButton, c.undoButton, c.cropButton, c.zoomOutButton,
                          c.redoButton, c.originalButton, c.randomizeButton, c.specialRandomizeButton,
                          c.newRecipeButton, c.randomizeEffectButton })
        setEnabledIfPresent(button, enabled);
    if (c.presetManager != nullptr)
        setEnabledIfPresent(c.presetManager, enabled);
    setEnabledIfPresent(c.toolTabController, enabled);
    c.getCommands().menuItemsChanged();
}
}

void GenericAppComponent::enableControls()
{
    // Without a working image or during a tool mode nothing changes, not even controlsEnabled, so
    // callers need no check of their own.
    if (getWorkingImage() == nullptr || toolModeActive)
        return;
    controlsEnabled = true;
    setEnabledIfPresent(getPhotoButton, true);
    setMainControlsEnabled(*this, true);
}

void GenericAppComponent::disableControls()
{
    // The get-photo button keeps its present state, as the helper leaves it out.
    controlsEnabled = false;
    setMainControlsEnabled(*this, false);
}

void GenericAppComponent::enableControlsAndRefresh()
{
    enableControls();
    grabKeyboardFocus();
    // The preset manager is enabled here even when enableControls returned early.
    if (presetManager != nullptr)
        setEnabledIfPresent(presetManager, true);
    if (documentView != nullptr)
        documentView->repaint();
}

void GenericAppComponent::requestQuit()
{
    // Goes through the application's own quit request, so it can decide how to close; without a
    // JUCE application nothing happens.
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}

