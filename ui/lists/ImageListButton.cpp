/*
 * Shows and closes the enlarged preview that follows the pointer over a thumbnail. Entering a
 * button replaces whatever preview is up and starts a 10-second limit; leaving, releasing the
 * mouse or reaching that limit ends in closePreview. The showing box is one pointer shared by all
 * buttons, while each button owns its own hover component.
 */
#include "ui/lists/ImageListButton.h"

#include "ui/SxMainComponentServices.h"
#include "ui/lists/ImageListButtonHoverOverComponent.h"
#include "ui/lists/SxCallOutBox.h"

ImageListButton::ImageListButton(const juce::String& name) : juce::ImageButton(name) {}

ImageListButton::~ImageListButton()
{
    stopTimer(previewTimer);
    if (! SxMainComponentServices::get().isQuitting())
        closePreview();
    delete hoverComponent;
}

void ImageListButton::closePreview()
{
    // With no box showing this returns early, so a hover component left from before stays for
    // reuse.
    if (currentHoverCallOut == nullptr)
        return;
    auto* box = currentHoverCallOut;
    // The shared pointer is cleared before the box goes, so nothing reached from dismiss sees a
    // dying box. The hover component goes after the box, which holds it as content.
    currentHoverCallOut = nullptr;
    box->dismiss();
    // The box never deletes itself; it releases its content when it goes.
    delete box;
    delete hoverComponent;
    hoverComponent = nullptr;
}

void ImageListButton::mouseEnter(const juce::MouseEvent& e)
{
    juce::ImageButton::mouseEnter(e);
    auto* main = SxMainComponentServices::get().getMainComponent();
    if (main == nullptr)
        return;
    // Closing a showing preview also drops this button's hover component, so
    // it is then made anew; otherwise the button's own is reused.
    closePreview();
    if (hoverComponent == nullptr)
        hoverComponent = new ImageListButtonHoverOverComponent("hoverOverComponent", this);
    const auto target = main->getLocalArea(this, getLocalBounds());
    auto* box = new SxCallOutBox(*hoverComponent, target, main, false);
    box->fillAlpha = 1.0f;
    currentHoverCallOut = box;
    stopTimer(previewTimer);
    // The timer repeats by nature; timerCallback stops it on its first tick, making it a single
    // 10-second limit.
    startTimer(previewTimer, 10000);
}

void ImageListButton::mouseExit(const juce::MouseEvent& e)
{
    juce::ImageButton::mouseExit(e);
    if (currentHoverCallOut != nullptr)
    {
        stopTimer(previewTimer);
        closePreview();
    }
}

void ImageListButton::mouseUp(const juce::MouseEvent& e)
{
    // Closed before the base class runs, because its mouseUp can call click listeners.
    closePreview();
    juce::ImageButton::mouseUp(e);
}

void ImageListButton::timerCallback(int timerId)
{
    stopTimer(timerId);
    if (timerId == previewTimer)
        closePreview();
}
