// Preview and full-size rendering: the background preview render with its
// catch-up on the message thread, region renders for the tools, and the
// full-resolution render under the activity window.

#include "app/GenericAppComponent.h"

#include "app/GenericAppDocument.h"
#include "app/PreviewRenderScheduler.h"
#include "app/RenderHiResActivityThread.h"
#include "app/RenderThread.h"
#include "app/StaticImageLayer.h"
#include "core/Helpers.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxSmartPtr.h"
#include "layers/LayerManager.h"
#include "ui/controls/SxActivityContainer.h"
#include "ui/lists/SxAlertComponent.h"

namespace
{
std::array<float, 4> boundsOf(const SxImageRgbaBytes& image)
{
    return { 0.0f, 0.0f, (float) (image.width - 1), (float) (image.height - 1) };
}

// The given rectangle, or the empty value for none.
void copyOrEmpty(float* out, const float* rect)
{
    if (rect != nullptr)
        std::copy(rect, rect + 4, out);
    else
        setEmptyRect(out);
}

// Photoshop, PaintShop and Affinity Photo 1 and 2 sessions lay the photograph
// back over previews through the host's mask.
bool laysPhotographBack(int hostCode)
{
    return hostCode == 2 || hostCode == 9 || hostCode == 10 || hostCode == 11;
}

bool isMessageThread()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages == nullptr || messages->isThisTheMessageThread();
}
}

StaticImageLayer* GenericAppComponent::getStaticImageLayer() const
{
    if (layerManager == nullptr || layerManager->layers.isEmpty())
        return nullptr;
    return dynamic_cast<StaticImageLayer*>(layerManager->layers.getFirst());
}

float GenericAppComponent::getImageScaleFactor()
{
    const auto* bottom = getStaticImageLayer();
    if (getSourceImage() == nullptr || bottom == nullptr || bottom->image == nullptr)
        return 1.0f;
    return (float) juce::jmax(bottom->image->width, bottom->image->height) * 0.0009765625f;
}

float GenericAppComponent::layerManagerRenderScale()
{
    return getImageScaleFactor();
}

void GenericAppComponent::requestPreviewRender(bool showOverlay, const float* region)
{
    const auto* settings = getMainSettingsFile();
    if (settings != nullptr && settings->getBoolValue("manualRedraw", false) && supportsManualRedraw())
        return;
    startPreviewRender(showOverlay, region);
}

void GenericAppComponent::renderPreviewNow()
{
    startPreviewRender(true, nullptr);
}

void GenericAppComponent::startPreviewRender(bool showOverlay, const float* region)
{
    stopTimer(300);
    stopTimer(302);

    // The rectangle, clipped to the working image.
    SxImageRgbaBytes* working = getWorkingImage();
    if (working == nullptr || layerManager == nullptr)
        return;
    float rect[4];
    copyOrEmpty(rect, region);
    const auto bounds = boundsOf(*working);
    clipRectToBounds(rect, bounds.data());

    if (renderScheduler->admit(rect, showOverlay) != PreviewRenderScheduler::Admission::start)
        return;
    renderScheduler->rendering = true;
    repaintDocument();
    showRenderingOverlay(showOverlay);
    layerManager->fullSizeRender = false;
    renderScheduler->start(*this, rect);
}

void GenericAppComponent::showRenderingOverlay(bool showOverlay)
{
    const bool visible = shouldShowLoadingMessage() && showOverlay;
    showActivityIndicator("Rendering...", true, visible);
    if (activityIndicator != nullptr && juce::Component::getCurrentlyModalComponent() != activityIndicator.get())
        presentModalOverlay(activityIndicator.get(), false);
}

void GenericAppComponent::finishPreviewRender()
{
    layerManager->fullSizeRender = false;
    previewImage = shareRef(layerManager->renderLayersFlattened(nullptr, false, false));
    if (previewImage && hostMask != nullptr && workingImage && laysPhotographBack(hostCode))
        previewImage->compositeOverThroughMask(*workingImage, *hostMask);
    setDocumentImage(previewImage.get());
}

void GenericAppComponent::completePreviewRender()
{
    // The thread has rendered (or is joined here first): the catch-up render
    // below never runs beside it.
    auto* thread = renderScheduler->join();
    if (thread == nullptr)
        return;
    // After a failed render the catch-up runs only for a change that came
    // once the thread had ended: it renders that change, or fails in turn.
    const bool changedSince = renderScheduler->takeRequestAfterLastRender();
    const bool rendered = (!thread->failed || changedSince)
                          && RenderThread::renderGuarded([this] { finishPreviewRender(); });
    if (thread->supersededRenders > 0)
    {
        renderScheduler->supersededRenders += thread->supersededRenders;
        renderScheduler->longestStopMs = juce::jmax(renderScheduler->longestStopMs, thread->longestStopMs.load());
        juce::Logger::writeToLog(formatElapsedLine(thread->longestStopMs, "Superseded render stopped"));
    }
    if (activityIndicator != nullptr)
        dismissModalOverlay(activityIndicator.get());
    hideActivityIndicator();
    renderScheduler->rendering = false;
    renderScheduler->discardFinished();
    renderComplete();
    if (rendered)
        return;
    // The stack's images may have changed under the failed render.
    previewImage.reset();
    reportRenderFailure();
}

void GenericAppComponent::reportRenderFailure()
{
    // One alert at a time: further failures while it shows add nothing.
    for (auto* child : getChildren())
        if (child->getName() == kRenderFailedAlertName)
            return;
    new SxAlertComponent(kRenderFailedAlertName, "Render Failed",
                         "The effect could not be rendered with its current settings (there may not be enough "
                         "memory). Please try other settings.",
                         nullptr);
}

void GenericAppComponent::waitForPreviewRender()
{
    if (renderScheduler->running() == nullptr || !isMessageThread())
        return;
    // Asked to exit, the thread gives up waiting for the message-thread lock
    // (image setters then post their work), so the join cannot deadlock.
    completePreviewRender();
}

RenderThread* GenericAppComponent::getCurrentPreviewRender() const
{
    return renderScheduler->running();
}

bool GenericAppComponent::isRendering()
{
    return renderScheduler->rendering;
}

bool GenericAppComponent::isFullSizeRenderRunning() const
{
    return renderScheduler->isFullSizeRenderRunning();
}

void GenericAppComponent::blockPreviewRenders()
{
    renderScheduler->previewBlocked = true;
}

void GenericAppComponent::renderComplete()
{
    const double elapsed = juce::Time::getMillisecondCounterHiRes() - renderScheduler->requestTimeMs;
    juce::Logger::writeToLog(formatElapsedLine(elapsed, "Render Complete"));
    if (hostCode == 8 && !photosSettingsScheduled)
    {
        photosSettingsScheduled = true;
        startTimer(304, 100);
    }
}

void GenericAppComponent::renderPreviewRegion(const float* rect, bool flag)
{
    if (renderScheduler->running() != nullptr || layerManager == nullptr || ! workingImage)
        return;
    float region[4];
    copyOrEmpty(region, rect);
    if (renderScheduler->isFullSizeRenderRunning())
    {
        startPreviewRender(false, region);
        return;
    }

    layerManager->fullSizeRender = false;
    if (!RenderThread::renderGuarded(
            [&] { previewImage = shareRef(layerManager->renderLayersFlattened(region, flag, false)); }))
    {
        previewImage.reset();
        reportRenderFailure();
    }
    if (! previewImage)
        return;
    if (hostMask != nullptr && laysPhotographBack(hostCode))
    {
        float clipped[4] = { region[0], region[1], region[2], region[3] };
        const auto bounds = boundsOf(*workingImage);
        clipRectToBounds(clipped, bounds.data());
        previewImage->compositeOverThroughMask(*workingImage, *hostMask, clipped);
    }
    if (documentView == nullptr)
        return;
    // The stack may hand back a new image: that one is shown whole.
    if (documentView->displayedImage.get() != previewImage.get())
        setDocumentImage(previewImage.get());
    else
        documentView->updateImageRegion(region);
}

void GenericAppComponent::repaintDocument()
{
    if (documentView != nullptr)
        documentView->repaint();
}

void GenericAppComponent::setDocumentImage(SxImageRgbaBytes* image)
{
    if (documentView != nullptr)
        documentView->setImage(image);
}

SxImageRgbaBytes* GenericAppComponent::renderFullSize(int)
{
    SxImageRgbaBytes* source = getSourceImage();
    auto* bottom = getStaticImageLayer();
    if (source == nullptr || bottom == nullptr || layerManager == nullptr)
        return nullptr;
    // A running preview render ends first: the two never share the stack.
    waitForPreviewRender();

    renderScheduler->beginFullSizeRender();
    SxRef<SxImageRgbaBytes> privateCopy(keepPreviewOnScreen());
    SxImageRgbaBytes* prepared = enterFullResolution(*source, *bottom);
    // A prepared image other than the source comes with one reference.
    SxRef<SxImageRgbaBytes> preparedCopy(prepared != source ? prepared : nullptr);
    SxImageRgbaBytes* result = runFullSizeRenderWindow();

    bottom->image = getWorkingImage();
    if (documentView != nullptr)
        documentView->suspendToolPaint = false;
    setDocumentImage(previewImage.get());
    privateCopy.reset();

    float heldRect[4];
    bool heldShowsOverlay = false;
    const bool requestHeld = renderScheduler->endFullSizeRender(heldRect, heldShowsOverlay);
    renderComplete();
    if (requestHeld)
        startPreviewRender(heldShowsOverlay, heldRect);
    return result;
}

SxImageRgbaBytes* GenericAppComponent::keepPreviewOnScreen()
{
    if (documentView == nullptr)
        return nullptr;
    documentView->suspendToolPaint = true;
    documentView->repaint();
    if (documentView->displayedImage == nullptr)
        return nullptr;
    // The layers may replace their outputs while the view shows this copy.
    SxImageRgbaBytes* privateCopy = documentView->displayedImage->clone();
    documentView->setImage(privateCopy);
    return privateCopy;
}

SxImageRgbaBytes* GenericAppComponent::enterFullResolution(SxImageRgbaBytes& source, StaticImageLayer& bottom)
{
    layerManager->fullSizeRender = true;
    Layer* effect = layerManager->getFirstEffectLayer();
    SxImageRgbaBytes* prepared = effect != nullptr ? effect->prepareSourceImage(&source) : &source;
    if (prepared == nullptr)
        prepared = &source;
    bottom.image = prepared;
    layerManager->beginFullResolution(getWorkingImage(), prepared);
    return prepared;
}

SxImageRgbaBytes* GenericAppComponent::runFullSizeRenderWindow()
{
    RenderHiResActivityThread window("Rendering...", 10000, this, layerManager.get());
    window.rerenderPreview = true;
    window.setStatusMessage("Saving...");
    window.runModal(5);
    if (window.failed)
        reportRenderFailure();
    return fullSizeResult.detach();
}

