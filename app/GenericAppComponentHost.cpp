// Host sessions: the component's side of MainHostController (the document
// the host's image goes into) and the session's operations, each leading to
// the controller.

#include "app/GenericAppComponent.h"
#include "app/MainLayout.h"

#include "app/GenericAppDocument.h"
#include "app/HostSession.h"
#include "app/MainHostController.h"
#include "core/SwapFiles.h"
#include "core/SxPropertySet.h"
#include "presets/PresetManager.h"

// Lets the controller work on the component without knowing its class. It stores nothing of its
// own: a code set through setHostCode goes into the component, and the next isHostedBy call
// already answers by it.
class GenericAppComponent::SessionHost final : public MainHostController::Host
{
public:
    explicit SessionHost(GenericAppComponent& owner) : component(owner) {}

    int32_t getHostCode() override { return component.hostCode; }
    void setHostCode(int32_t code) override { component.hostCode = code; }
    bool isHostedBy(int kind) override { return component.isHostedBy(kind); }
    bool isLayersMode() override { return component.isLayersMode(); }
    juce::String getApplicationFolderName() override { return component.getApplicationFolderName(); }
    LayerManager* getLayerStack() override { return component.layerManager.get(); }
    LayerCallback& getLayerOwner() override { return component; }
    void refreshLayersPanel() override { component.refreshLayersPanel(); }
    EffectCategory& getCurrentCategory() override { return component.getCurrentCategory(); }
    void selectCategoryByName(const juce::String& name, int styleIndex, bool immediate) override
    {
        component.selectCategoryByName(name, styleIndex, immediate);
    }
    void selectEffect(int styleIndex, bool immediate) override { component.selectEffect(styleIndex, immediate); }
    SxPropertySet readPropertySetFile(const juce::File& file) override { return component.readPropertySetFile(file); }
    SxImageRgbaBytes* getSourceImage() override { return component.getSourceImage(); }
    SxImageRgbaBytes* getWorkingImage() override { return component.getWorkingImage(); }
    void releaseDocumentImages() override { component.releaseDocumentImages(); }
    void adoptHostImage(const SxImageRgbaBytes& image, const HostSession& session) override
    {
        component.adoptHostImage(image, session);
    }
    void setUpDocumentForNewImage(bool replacing) override { component.setUpDocumentForNewImage(replacing); }
    void enableControlsAndRefresh() override { component.enableControlsAndRefresh(); }
    void fitDocumentInWindow() override
    {
        if (component.documentView != nullptr)
            component.documentView->fitInWindow(false);
    }
    void openImageFile(const juce::File& file, bool fitLater) override { component.openImageFile(file, fitLater); }
    void blockPreviewRenders() override { component.blockPreviewRenders(); }
    SxImageRgbaBytes* renderFullSize() override { return component.renderFullSize(0); }
    void saveOrApplyImage() override { component.saveOrApplyImage(); }
    void prepareImageForHost(SxImageRgbaBytes* result, SxImageRgbaBytes* source, SxImageAlphaByte* mask) override
    {
        component.prepareImageForHost(result, source, mask);
    }
    // The pointer is passed by reference, so the conversion can put another image in the caller's
    // variable; the caller must go on with that variable and not with an earlier copy of it.
    void convertWorkingToHostProfile(SxImageRgbaBytes*& image) override { component.convertWorkingToHostProfile(image); }
    // One component fills three roles for the controller: the place its windows go, the listener
    // of its buttons and the receiver of its alerts.
    juce::Component& getWindowContent() override { return component; }
    juce::Button::Listener& getButtonListener() override { return component; }
    SxControlChangedCallback& getAlertReceiver() override { return component; }

private:
    GenericAppComponent& component;
};

// Has to run before the other methods here that use hosting, as they do not test it for null. The
// session host is made first because the controller is built on it.
void GenericAppComponent::createHostController()
{
    sessionHost = std::make_unique<SessionHost>(*this);
    hosting = std::make_unique<MainHostController>(*sessionHost);
}

MainHostController& GenericAppComponent::getHostController()
{
    return *hosting;
}

HostSession& GenericAppComponent::getHostSession() { return hosting->getHostSession(); }
ProcessTable& GenericAppComponent::getHostProcesses() { return hosting->getHostProcesses(); }
void GenericAppComponent::detectPluginHost() { hosting->detectPluginHost(); }
void GenericAppComponent::computeExchangeFilePaths() { hosting->computeExchangeFilePaths(); }
void GenericAppComponent::readPluginRequest() { hosting->readPluginRequest(); }

void GenericAppComponent::appHasStarted()
{
    // The focus; the preset strip slides up and the effect panel slides in
    // when they still lie outside the window.
    if (isShowing())
        grabKeyboardFocus();
    // A top edge at or below the window's height means the strip is out of sight: in a window 800
    // high, a strip at y = 800 slides up and one at 799 is left alone.
    if (presetManager != nullptr && presetManager->getOuterComponent()->getY() >= getHeight())
        presetManager->showPresetStrip();
    // Opened by way of the left arrow, so the timers, the arrow buttons and the saved setting all
    // change just as they do after a real click.
    if (effectControlComponent != nullptr && leftArrowButton != nullptr && effectControlComponent->getX() >= getWidth())
        mainMenuButtonClicked(leftArrowButton);
    // The host image follows a little later.
    if (hosting->sessionStarted())
        startTimer(8300, 325);
}

void GenericAppComponent::loadPluginImage()
{
    // A direct call also cancels a load still waiting on the timer, so the image is not loaded
    // twice.
    stopTimer(8300);
    hosting->loadPluginImage();
}

bool GenericAppComponent::readExchangeImageFile(const juce::String& path, bool headerOnly)
{
    return hosting->readExchangeImageFile(path, headerOnly);
}

void GenericAppComponent::releaseDocumentImages()
{
    // A preview render may still be reading these images, so it has to end before they are freed.
    waitForPreviewRender();
    sourceImage.reset();
    workingImage.reset();
    hostImageMask.reset();
    hostMask.reset();
}

void GenericAppComponent::adoptHostImage(const SxImageRgbaBytes& image, const HostSession& session)
{
    hostProfile = session.hostProfile;
    // A copy, so the mask does not depend on how long the session keeps its own. Without a session
    // mask the member is left as it is; releaseDocumentImages is what empties it.
    if (session.hostMask != nullptr)
        hostImageMask = std::make_unique<SxImageAlphaByte>(*session.hostMask);
    // The conversion works on a clone, because the caller's image is const and has to keep the
    // host's colours. sourceImage takes ownership once the conversion is done.
    SxImageRgbaBytes* source = image.clone();
    convertHostProfileToWorking(source);
    sourceImage.reset(source);
}

void GenericAppComponent::applyPluginSessionSettings() { hosting->applyPluginSessionSettings(); }

void GenericAppComponent::prepareImageForHost(SxImageRgbaBytes* result, SxImageRgbaBytes* source,
                                              SxImageAlphaByte* mask)
{
    // For hosts of another kind, or with an image missing, the result is left untouched. The mask
    // is not tested here and may be passed on as null.
    if (! isHostedBy(1) || result == nullptr || source == nullptr)
        return;
    HostSession::compositeHostImage(*result, *source, mask);
}

bool GenericAppComponent::writeHostResult(SxImageRgbaBytes*& result) { return hosting->writeHostResult(result); }
bool GenericAppComponent::writeExchangeActionData(ExchangeFile& file) { return hosting->writeExchangeActionData(file); }
void GenericAppComponent::writeBackToExchangeHost() { hosting->writeBackToExchangeHost(); }

bool GenericAppComponent::prepareToQuit()
{
    // While the controller holds the quit the program goes on running, so the swap file must stay:
    // startCrop reads the image back from it.
    if (hosting->holdsQuit())
        return false;
    deleteSwapFile("origBeforeEdit.tmp");
    return true;
}

bool GenericAppComponent::isHostedBy(int kind)
{
    // Worked out from hostCode at each call, so a code changed during the session counts at once.
    return HostSession::isHostedBy(hostCode, kind);
}

void GenericAppComponent::createApplyToPhotoButton() { hosting->createApplyToPhotoButton(); }
void GenericAppComponent::applyToPhotos(const juce::StringArray& paths) { hosting->applyToPhotos(paths); }
