// Host sessions: host detection, the exchange files of a filter plug-in, the
// host image and the write-back, quitting while a host waits, and the Photos
// session.

#include "app/GenericAppComponent.h"

#include "app/GenericAppDocument.h"
#include "app/GenericApplication.h"
#include "app/HostSession.h"
#include "app/LaunchArguments.h"
#include "app/ProcessTable.h"
#include "app/StaticImageLayer.h"
#include "core/SwapFiles.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "plugin/ExchangeFiles.h"
#include "presets/PresetManager.h"
#include "ui/SxComponentOperations.h"
#include "ui/controls/SxRoundRectangleButton.h"
#include "ui/lists/SxPluginAlertComponent.h"

#include <cstdlib>

namespace
{
// The arguments the application was started with (after the program).
juce::StringArray launchArguments()
{
    if (auto* application = GenericApplication::getInstance())
        return LaunchArguments::fromCommandLine(application->commandLine);
    return {};
}

// A plug-in session that cannot go on ends the process at once.
[[noreturn]] void endBadHostSession()
{
    std::_Exit(HostSession::exitBadRequest);
}
}

HostSession& GenericAppComponent::getHostSession()
{
    if (hostSession == nullptr)
        hostSession = std::make_unique<HostSession>();
    return *hostSession;
}

ProcessTable& GenericAppComponent::getHostProcesses()
{
    if (hostProcesses == nullptr)
        hostProcesses = std::make_unique<ProcessTable>();
    return *hostProcesses;
}

void GenericAppComponent::detectPluginHost()
{
    hostCode = HostSession::detectHostCode(hostCode, getHostProcesses(), launchArguments());
}

void GenericAppComponent::computeExchangeFilePaths()
{
    if (! isHostedBy(1))
        return;
    juce::Thread::sleep(500);
    const juce::String folder = HostSession::exchangeFolderFor(hostCode, getHostProcesses(), launchArguments());
    if (folder.isEmpty())
        return;
    exchangeImagePath = HostSession::exchangeFilePath(folder, FxImageFile);
    exchangeRequestFlagPath = HostSession::exchangeFilePath(folder, FxFlagFile);
    exchangeResultFlagPath = HostSession::exchangeFilePath(folder, FxFlagFileIn);
    exchangeActionDataPath = HostSession::exchangeFilePath(folder, FxActionDataFile);
}

void GenericAppComponent::readPluginRequest()
{
    if (! isHostedBy(1))
        return;
    juce::String parent;
    if (getHostProcesses().parentIdentifier(parent) && parent.containsIgnoreCase("com.adobe.lightroom"))
        hostCode = HostSession::hostLightroom;
    if (! HostSession::isExchangeFileHost(hostCode))
        return;
    int32_t length = 0;
    if (! HostSession::readPluginRequest(exchangeRequestFlagPath, exchangeImagePath, pluginEffectName, length))
        endBadHostSession();
    pluginActionDataLength = length;
}

void GenericAppComponent::appHasStarted()
{
    // The focus; the preset strip slides up and the effect panel slides in
    // when they still lie outside the window.
    if (isShowing())
        grabKeyboardFocus();
    if (presetManager != nullptr && presetManager->getOuterComponent()->getY() >= getHeight())
        presetManager->showPresetStrip();
    if (effectControlComponent != nullptr && leftArrowButton != nullptr && effectControlComponent->getX() >= getWidth())
        mainMenuButtonClicked(leftArrowButton);
    if (! isHostedBy(1))
        return;
    if (HostSession::isExchangeFileHost(hostCode))
    {
        if (! readExchangeImageFile(exchangeImagePath, true))
            endBadHostSession();
        if (! isLayersMode())
            selectCategoryByName(pluginEffectName, 0, true);
    }
    startTimer(8300, 325);
}

void GenericAppComponent::loadPluginImage()
{
    stopTimer(8300);
    if (! isHostedBy(1))
        return;
    if (HostSession::isExchangeFileHost(hostCode) && ! readExchangeImageFile(exchangeImagePath, false))
        endBadHostSession();
    if (pluginActionDataLength == 0 && documentView != nullptr)
        documentView->fitInWindow(false);
}

bool GenericAppComponent::readExchangeImageFile(const juce::String& path, bool headerOnly)
{
    if (! isHostedBy(1))
        return false;
    // 1. Nothing renders from the images while they go.
    waitForPreviewRender();
    for (auto** image : { &sourceImage, &workingImage })
        if (*image != nullptr)
        {
            (*image)->release();
            *image = nullptr;
        }
    hostImageMask.reset();
    hostMask.reset();

    // 2-6.
    HostSession& session = getHostSession();
    SxRef<SxImageRgbaBytes> image;
    int32_t length = 0;
    if (! session.readExchangeImage(path, headerOnly, pluginEffectName, length, image))
        return false;
    pluginActionDataLength = length;
    if (headerOnly)
        return true;

    // 7. A copy in the working profile becomes the source image.
    hostProfile = session.hostProfile;
    if (session.hostMask != nullptr)
        hostImageMask = std::make_unique<SxImageAlphaByte>(*session.hostMask);
    SxImageRgbaBytes* source = image->clone();
    convertHostProfileToWorking(source);
    sourceImage = source;

    // 8.
    applyPluginSessionSettings();
    return true;
}

void GenericAppComponent::applyPluginSessionSettings()
{
    if (pluginActionDataLength == 0)
    {
        setUpDocumentForNewImage(false);
        enableControlsAndRefresh();
        return;
    }

    // Silent playback: the recorded settings, applied and written back at once.
    blockPreviewRenders();
    setUpDocumentForNewImage(false);
    enableControlsAndRefresh();
    selectCategoryByName(pluginEffectName, 0, true);
    SxPropertySet settings = readPropertySetFile(juce::File(exchangeActionDataPath));
    if (layerManager != nullptr && isLayersMode())
    {
        layerManager->loadLayerStack(settings, this, nullptr, true);
        refreshLayersPanel();
    }
    else if (layerManager != nullptr)
    {
        const juce::String styleName = settings.getValue("EffectName", "");
        const auto& styles = getCurrentCategory().styles;
        int index = 0;
        while (index < styles.size() && styles.getUnchecked(index)->getStyleName() != styleName)
            ++index;
        selectEffect(index, true);
        if (Layer* effect = layerManager->getFirstEffectLayer())
        {
            effect->loadParameters(settings, nullptr);
            const auto layers = layerManager->getLayers();
            if (auto* bottom = layers.isEmpty() ? nullptr : dynamic_cast<StaticImageLayer*>(layers.getFirst()))
                bottom->image = getSourceImage();
            effect->beginFullResolution(getWorkingImage(), getSourceImage());
        }
    }
    saveOrApplyImage();
}

void GenericAppComponent::prepareImageForHost(SxImageRgbaBytes* result, SxImageRgbaBytes* source,
                                              SxImageAlphaByte* mask)
{
    if (! isHostedBy(1) || result == nullptr || source == nullptr)
        return;
    HostSession::compositeHostImage(*result, *source, mask);
}

bool GenericAppComponent::writeHostResult(SxImageRgbaBytes*& result)
{
    if (! isHostedBy(1) || result == nullptr)
        return false;
    HostSession& session = getHostSession();
    if (SxImageRgbaBytes* source = getSourceImage())
    {
        SxImageAlphaByte mask = session.hostMaskAt(source->width, source->height);
        prepareImageForHost(result, source, &mask);
    }
    convertWorkingToHostProfile(result);
    return session.convertResult(*result);
}

bool GenericAppComponent::writeExchangeActionData(ExchangeFile& file)
{
    SxPropertySet settings;
    Layer* effect = layerManager != nullptr ? layerManager->getFirstEffectLayer() : nullptr;
    if (layerManager != nullptr && isLayersMode())
        layerManager->saveLayerStack(settings, nullptr);
    else if (effect != nullptr)
        effect->saveParameters(settings, nullptr);
    return HostSession::writeExchangeActionText(file, settings, effect != nullptr ? effect->getStyleName() : juce::String());
}

void GenericAppComponent::writeBackToExchangeHost()
{
    // 1-2. renderFullSize ends a running preview render first.
    SxImageRgbaBytes* result = renderFullSize(0);
    if (result == nullptr)
        return;
    // 3-6. A result that cannot be written in full leaves no result flag: the plug-in sees a cancel.
    if (writeHostResult(result))
        getHostSession().writeResultFiles(exchangeImagePath, exchangeResultFlagPath, getApplicationFolderName(),
                                          [this](ExchangeFile& file) { return writeExchangeActionData(file); });
    result->release();
    // 7.
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->quit();
}

bool GenericAppComponent::prepareToQuit()
{
    if (isHostedBy(1))
    {
        if (pluginQuitAlert == nullptr)
            pluginQuitAlert = new SxPluginAlertComponent("pluginQuitAlert", "Quit or Apply?",
                                                         "Plugin is active, would you like to Quit or Apply?", this);
        return false;
    }
    deleteSwapFile("origBeforeEdit.tmp");
    return true;
}

bool GenericAppComponent::isHostedBy(int kind)
{
    return HostSession::isHostedBy(hostCode, kind);
}

void GenericAppComponent::createApplyToPhotoButton()
{
    hostCode = HostSession::hostPhotos;
    auto* button = new SxRoundRectangleButton("savePhotoButton", "Apply to Photo", "Apply your image back to Photos.", 0,
                                              0xD4C34FFF, 0x818181FF, 0x272727FF, 0x313131FF);
    photosApplyButton = button;
    button->addListener(this);
    sxAddAndMakeVisible(*this, button);
    sxSetBounds(*button, "15, 5, left + 130, top + 24");
}

void GenericAppComponent::applyToPhotos(const juce::StringArray& paths)
{
    bool fromPhotos = false;
    for (const auto& path : paths)
        fromPhotos = fromPhotos || (path.containsIgnoreCase("Container") && path.containsIgnoreCase("PhotosPlugin"));
    if (fromPhotos && photosApplyButton == nullptr)
        createApplyToPhotoButton();
    if (hostCode != HostSession::hostPhotos)
        return;
    for (const auto& path : paths)
    {
        const juce::File file(path);
        if (! file.existsAsFile())
            continue;
        if (file.hasFileExtension(".photosData"))
        {
            photosSideFile = file;
            break;
        }
        openImageFile(file, false);
    }
}
