/*
 * Carries a plug-in or Photos session from start-up to the hand-back of the edited image. Host
 * detection comes first, then the exchange paths, then the request, because the later steps use
 * the host code and paths set before them. The exchange image is read first for its header and
 * later in full. The full read either opens the document for editing or replays recorded settings,
 * and pluginActionDataLength decides which. A Photos session works through a list of paths and a
 * side file instead.
 */
#include "app/MainHostController.h"

#include "app/AppAlerts.h"
#include "app/EffectCategory.h"
#include "app/GenericApplication.h"
#include "app/LaunchArguments.h"
#include "app/MainLayout.h"
#include "app/StaticImageLayer.h"
#include "core/SafeFileWrite.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerSaveOptions.h"
#include "plugin/ExchangeFiles.h"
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
    // _Exit runs no destructors and no atexit handlers, so nothing may rely on clean-up here; the
    // host gets only the exit code.
    std::_Exit(HostSession::exitBadRequest);
}

// Writes through a temporary file in the target's folder (made when missing).
bool writeWithTemporaryFile(const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (! target.getParentDirectory().createDirectory())
        return false;
    return replaceFileWithData(target, bytes.getData(), bytes.getSize());
}

// The registry index of the style named so in a product; the style count when none is.
int styleIndexNamed(const EffectCategory& category, const juce::String& styleName)
{
    const auto& styles = category.styles;
    int index = 0;
    // The match is exact and case-sensitive, and the first of two equal names wins. With five
    // styles and no match the result is 5, one past the last valid index.
    while (index < styles.size() && styles.getUnchecked(index)->getStyleName() != styleName)
        ++index;
    return index;
}
}

MainHostController::MainHostController(Host& owner) : host(owner) {}

MainHostController::~MainHostController() = default;

// Made on first use and then kept, so the session that read the host image is also the one asked
// for its mask and the result files.
HostSession& MainHostController::getHostSession()
{
    if (hostSession == nullptr)
        hostSession = std::make_unique<HostSession>();
    return *hostSession;
}

ProcessTable& MainHostController::getHostProcesses()
{
    if (hostProcesses == nullptr)
        hostProcesses = std::make_unique<ProcessTable>();
    return *hostProcesses;
}

void MainHostController::detectPluginHost()
{
    host.setHostCode(HostSession::detectHostCode(host.getHostCode(), getHostProcesses(), launchArguments()));
}

void MainHostController::computeExchangeFilePaths()
{
    if (! host.isHostedBy(HostSession::anyHost))
        return;
    juce::Thread::sleep(500);
    const juce::String folder = HostSession::exchangeFolderFor(host.getHostCode(), getHostProcesses(), launchArguments());
    if (folder.isEmpty())
        return;
    exchangeImagePath = HostSession::exchangeFilePath(folder, FxImageFile);
    exchangeRequestFlagPath = HostSession::exchangeFilePath(folder, FxFlagFile);
    exchangeResultFlagPath = HostSession::exchangeFilePath(folder, FxFlagFileIn);
    exchangeActionDataPath = HostSession::exchangeFilePath(folder, FxActionDataFile);
}

void MainHostController::readPluginRequest()
{
    if (! host.isHostedBy(HostSession::anyHost))
        return;
    juce::String parent;
    // The parent process can overrule the detected code. This must come before the exchange-host
    // test, which goes by the code set here.
    if (getHostProcesses().parentIdentifier(parent) && parent.containsIgnoreCase("com.adobe.lightroom"))
        host.setHostCode(HostSession::hostLightroom);
    if (! HostSession::isExchangeFileHost(host.getHostCode()))
        return;
    int32_t length = 0;
    if (! HostSession::readPluginRequest(exchangeRequestFlagPath, exchangeImagePath, pluginEffectName, length))
        endBadHostSession();
    pluginActionDataLength = length;
}

bool MainHostController::sessionStarted()
{
    if (! host.isHostedBy(HostSession::anyHost))
        return false;
    if (HostSession::isExchangeFileHost(host.getHostCode()))
    {
        if (! readExchangeImageFile(exchangeImagePath, true))
            endBadHostSession();
        if (! host.isLayersMode())
            host.selectCategoryByName(pluginEffectName, 0, true);
    }
    return true;
}

void MainHostController::loadPluginImage()
{
    if (! host.isHostedBy(HostSession::anyHost))
        return;
    if (HostSession::isExchangeFileHost(host.getHostCode()) && ! readExchangeImageFile(exchangeImagePath, false))
        endBadHostSession();
    // Tested after the read, which may have changed the length. A replay has already been applied
    // by now and needs no fitted view.
    if (pluginActionDataLength == 0)
        host.fitDocumentInWindow();
}

// Header only, this stores the length of the recorded settings and stops; in full, it also hands
// the image to the window and applies the session settings. The document's images are released in
// both modes, even before a read that then fails. A failed read leaves pluginActionDataLength as
// it was.
bool MainHostController::readExchangeImageFile(const juce::String& path, bool headerOnly)
{
    if (! host.isHostedBy(HostSession::anyHost))
        return false;
    // 1. Nothing renders from the images while they go.
    host.releaseDocumentImages();

    // 2-6.
    HostSession& session = getHostSession();
    SxRef<SxImageRgbaBytes> image;
    int32_t length = 0;
    if (! session.readExchangeImage(path, headerOnly, pluginEffectName, length, image))
        return false;
    pluginActionDataLength = length;
    if (headerOnly)
        return true;

    // 7-8.
    host.adoptHostImage(*image, session);
    applyPluginSessionSettings();
    return true;
}

// A length of 0 sets the document up for editing and stops; any other length, say 120, replays the
// settings file and ends in saveOrApplyImage.
void MainHostController::applyPluginSessionSettings()
{
    if (pluginActionDataLength == 0)
    {
        host.setUpDocumentForNewImage(false);
        host.enableControlsAndRefresh();
        return;
    }

    // Silent playback: the recorded settings, applied and written back at once.
    host.blockPreviewRenders();
    host.setUpDocumentForNewImage(false);
    host.enableControlsAndRefresh();
    // The product is selected first, because the style name is later looked up in the list of the
    // current category.
    host.selectCategoryByName(pluginEffectName, 0, true);
    SxPropertySet settings = host.readPropertySetFile(juce::File(exchangeActionDataPath));
    LayerManager* stack = host.getLayerStack();
    if (stack != nullptr && host.isLayersMode())
    {
        stack->loadLayerStack(settings, &host.getLayerOwner(), nullptr, true);
        host.refreshLayersPanel();
    }
    else if (stack != nullptr)
    {
        // The style is selected before its parameters are loaded; the other way round they would
        // go into whatever effect layer was there before.
        host.selectEffect(styleIndexNamed(host.getCurrentCategory(), settings.getValue("EffectName", "")), true);
        if (Layer* effect = stack->getFirstEffectLayer())
        {
            effect->loadParameters(settings, nullptr);
            const auto layers = stack->getLayers();
            // The first layer in the list is the bottom one. With an empty list or another layer
            // type the pointer is null and the step is skipped.
            if (auto* bottom = layers.isEmpty() ? nullptr : dynamic_cast<StaticImageLayer*>(layers.getFirst()))
                bottom->image = host.getSourceImage();
            effect->beginFullResolution(host.getWorkingImage(), host.getSourceImage());
        }
    }
    host.saveOrApplyImage();
}

// Works in a fixed order: preparation with the source and the host's mask, conversion to the
// host's profile, then the session's own conversion. The pointer comes by reference because the
// profile step may put another image in it, so the caller must go on with the value it finds
// afterwards.
bool MainHostController::writeHostResult(SxImageRgbaBytes*& result)
{
    if (! host.isHostedBy(HostSession::anyHost) || result == nullptr)
        return false;
    HostSession& session = getHostSession();
    if (SxImageRgbaBytes* source = host.getSourceImage())
    {
        SxImageAlphaByte mask = session.hostMaskAt(source->width, source->height);
        host.prepareImageForHost(result, source, &mask);
    }
    host.convertWorkingToHostProfile(result);
    return session.convertResult(*result);
}

// Layer-stack mode records the whole stack, the other mode only the first effect layer. In both
// modes the style name comes from the first effect layer and is empty when there is none.
bool MainHostController::writeExchangeActionData(ExchangeFile& file)
{
    SxPropertySet settings;
    LayerManager* stack = host.getLayerStack();
    Layer* effect = stack != nullptr ? stack->getFirstEffectLayer() : nullptr;
    if (stack != nullptr && host.isLayersMode())
        stack->saveLayerStack(settings, nullptr);
    else if (effect != nullptr)
        effect->saveParameters(settings, nullptr);
    return HostSession::writeExchangeActionText(file, settings, effect != nullptr ? effect->getStyleName() : juce::String());
}

// With no render this returns early and the application stays open. A failed conversion writes no
// files but still quits.
void MainHostController::writeBackToExchangeHost()
{
    // 1-2. The full-size render ends a running preview render first.
    SxImageRgbaBytes* result = host.renderFullSize();
    if (result == nullptr)
        return;
    // 3-6. A result that cannot be written in full leaves no result flag: the
    // plug-in sees a cancel. The conversion may replace the result.
    const bool converted = writeHostResult(result);
    // Taken only after writeHostResult, which may have changed the pointer; a holder made earlier
    // would keep the replaced image.
    const SxRef<SxImageRgbaBytes> held(result);
    if (converted)
        getHostSession().writeResultFiles(exchangeImagePath, exchangeResultFlagPath, host.getApplicationFolderName(),
                                          [this](ExchangeFile& file) { return writeExchangeActionData(file); });
    // 7.
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->quit();
}

bool MainHostController::writePhotosSideFile()
{
    LayerManager* stack = host.getLayerStack();
    if (! host.isHostedBy(HostSession::hostPhotos) || photosSideFile == juce::File() || stack == nullptr)
        return true;
    SxPropertySet settings;
    const LayerSaveOptions noOptions;
    if (host.isLayersMode())
        stack->saveLayerStack(settings, &noOptions);
    else if (Layer* effect = stack->getFirstEffectLayer())
        effect->saveParameters(settings, &noOptions);
    juce::MemoryOutputStream out;
    // Four characters without a terminating null, directly followed by the property set, which is
    // empty when there is no effect layer.
    out.write("VER2", 4);
    settings.writeToStream(out);
    if (writeWithTemporaryFile(photosSideFile, out.getMemoryBlock()))
        return true;
    AppAlerts::showWarning("Settings Not Saved",
                           "The settings could not be written to \"" + photosSideFile.getFullPathName() + "\".");
    return false;
}

bool MainHostController::holdsQuit()
{
    if (! host.isHostedBy(HostSession::anyHost))
        return false;
    // The SafePointer turns null when the alert is deleted, so repeated quit requests share one
    // alert and a later request can show a new one.
    if (pluginQuitAlert == nullptr)
        pluginQuitAlert = new SxPluginAlertComponent("pluginQuitAlert", "Quit or Apply?",
                                                     "Plugin is active, would you like to Quit or Apply?",
                                                     &host.getAlertReceiver());
    return true;
}

void MainHostController::createApplyToPhotoButton()
{
    host.setHostCode(HostSession::hostPhotos);
    auto* button = new SxRoundRectangleButton("savePhotoButton", "Apply to Photo", "Apply your image back to Photos.", 0,
                                              0xD4C34FFF, 0x818181FF, 0x272727FF, 0x313131FF);
    photosApplyButton = button;
    button->addListener(&host.getButtonListener());
    sxAddAndMakeVisible(host.getWindowContent(), button);
    sxSetBounds(*button, MainLayout::applyToPhotoButton());
}

void MainHostController::applyToPhotos(const juce::StringArray& paths)
{
    bool fromPhotos = false;
    for (const auto& path : paths)
        fromPhotos = fromPhotos || (path.containsIgnoreCase("Container") && path.containsIgnoreCase("PhotosPlugin"));
    if (fromPhotos && photosApplyButton == nullptr)
        createApplyToPhotoButton();
    // Tests the stored code and not fromPhotos, so in a running Photos session paths without the
    // two words are taken too.
    if (host.getHostCode() != HostSession::hostPhotos)
        return;
    for (const auto& path : paths)
    {
        const juce::File file(path);
        if (! file.existsAsFile())
            continue;
        // The side file ends the list: from a.jpg, b.photosData, c.jpg the first is opened, the
        // second remembered and the third never reached.
        if (file.hasFileExtension(".photosData"))
        {
            photosSideFile = file;
            break;
        }
        host.openImageFile(file, false);
    }
}
