#pragma once

#include "app/HostSession.h"
#include "app/ProcessTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

struct EffectCategory;
class ExchangeFile;
class LayerCallback;
class LayerManager;
class SxControlChangedCallback;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxPluginAlertComponent;
class SxPropertySet;

// The session with the program that started the application: host
// detection, the exchange files of a filter plug-in (request, host image,
// result and settings), quitting while a host waits, and the Photos
// hand-over. It keeps the session's paths, request and hand-over state; the
// document, the styles and the renders stay the main component's, reached
// through Host. Runs on the message thread.
class MainHostController
{
public:
    // What the controller asks of the window whose document the host edits.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual int32_t getHostCode() = 0;
        virtual void setHostCode(int32_t code) = 0;
        virtual bool isHostedBy(int kind) = 0;
        virtual bool isLayersMode() = 0;
        virtual juce::String getApplicationFolderName() = 0;
        // The layer stack and the receiver of the layers it loads.
        virtual LayerManager* getLayerStack() = 0;
        virtual LayerCallback& getLayerOwner() = 0;
        virtual void refreshLayersPanel() = 0;
        // The product registry.
        virtual EffectCategory& getCurrentCategory() = 0;
        virtual void selectCategoryByName(const juce::String& name, int styleIndex, bool immediate) = 0;
        virtual void selectEffect(int styleIndex, bool immediate) = 0;
        virtual SxPropertySet readPropertySetFile(const juce::File& file) = 0;
        // The document.
        virtual SxImageRgbaBytes* getSourceImage() = 0;
        virtual SxImageRgbaBytes* getWorkingImage() = 0;
        // Ends any preview render and lets go of the photograph and its masks.
        virtual void releaseDocumentImages() = 0;
        // A copy of the host image, converted from the host's profile, becomes
        // the source image, with the session's profile and selection.
        virtual void adoptHostImage(const SxImageRgbaBytes& image, const HostSession& session) = 0;
        virtual void setUpDocumentForNewImage(bool replacing) = 0;
        virtual void enableControlsAndRefresh() = 0;
        virtual void fitDocumentInWindow() = 0;
        virtual void openImageFile(const juce::File& file, bool fitLater) = 0;
        // Renders.
        virtual void blockPreviewRenders() = 0;
        // The whole stack at full resolution (one reference, or null).
        virtual SxImageRgbaBytes* renderFullSize() = 0;
        virtual void saveOrApplyImage() = 0;
        virtual void prepareImageForHost(SxImageRgbaBytes* result, SxImageRgbaBytes* source,
                                         SxImageAlphaByte* mask) = 0;
        virtual void convertWorkingToHostProfile(SxImageRgbaBytes*& image) = 0;
        // The window the Photos button goes into, its listener, and the
        // receiver of the quit alert's buttons.
        virtual juce::Component& getWindowContent() = 0;
        virtual juce::Button::Listener& getButtonListener() = 0;
        virtual SxControlChangedCallback& getAlertReceiver() = 0;
    };

    explicit MainHostController(Host& host);
    ~MainHostController();

    // Detection and the request of a plug-in session.
    void detectPluginHost();
    void computeExchangeFilePaths();
    void readPluginRequest();
    // After start-up: the header of the exchange image and the recorded
    // product. True when the host image is to be read a little later
    // (loadPluginImage).
    bool sessionStarted();
    void loadPluginImage();
    bool readExchangeImageFile(const juce::String& path, bool headerOnly);
    void applyPluginSessionSettings();

    // The result.
    bool writeHostResult(SxImageRgbaBytes*& result);
    bool writeExchangeActionData(ExchangeFile& file);
    void writeBackToExchangeHost();
    // The Photos session's side file: "VER2" and the effect's settings. True
    // when there is none to write or it was written.
    bool writePhotosSideFile();

    // True when quitting must wait for the user's answer to the host's
    // quit-or-apply alert (which this then shows).
    bool holdsQuit();

    // Photos.
    void createApplyToPhotoButton();
    void applyToPhotos(const juce::StringArray& paths);

    // True while a recorded host action is played back (its controls are not built).
    bool replaysHostAction() const { return pluginActionDataLength != 0; }

    HostSession& getHostSession();
    ProcessTable& getHostProcesses();

    // The request of a plug-in session.
    juce::String pluginEffectName;
    int pluginActionDataLength = 0;
    // The exchange files, in the stored form until a session's folder is known.
    juce::String exchangeImagePath = ".\\.VarnImg.dat";
    juce::String exchangeRequestFlagPath = ".\\.VarnFlag.dat";
    juce::String exchangeResultFlagPath = ".\\.VarnData.dat";
    juce::String exchangeActionDataPath = ".\\.VarnActionData.dat";
    juce::Component::SafePointer<SxPluginAlertComponent> pluginQuitAlert;
    // The "Apply to Photo" button (a child of the window content, deleted
    // with the others) and the side file of a Photos session.
    juce::Button* photosApplyButton = nullptr;
    juce::File photosSideFile;

private:
    Host& host;
    std::unique_ptr<HostSession> hostSession;
    std::unique_ptr<ProcessTable> hostProcesses;

    JUCE_DECLARE_NON_COPYABLE(MainHostController)
};
