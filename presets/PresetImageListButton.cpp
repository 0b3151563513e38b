/*
 * Opens an enlarged call-out while the pointer is over a thumbnail and decides which releases
 * reach the base class as clicks. Entering makes the label and the box and starts a timeout;
 * leaving, releasing the mouse button or the timeout closes them again through closeHoverCallOut.
 * The box pointer is static and shared by all thumbnails, while the label inside belongs to one
 * button.
 */
#include "presets/PresetImageListButton.h"

#include "presets/PresetImageButtonHoverOverComponent.h"
#include "presets/PresetImageList.h"
#include "ui/SxMainComponentServices.h"
#include "ui/lists/SxCallOutBox.h"

PresetImageListButton::PresetImageListButton(const juce::String& name) : SxScaleToFillImageButton(name)
{
    hoverCallOutBox = nullptr;
}

PresetImageListButton::~PresetImageListButton()
{
    stopTimer(hoverTimer);
    if (hoverCallOutBox != nullptr && ! SxMainComponentServices::get().isQuitting())
        closeHoverCallOut();
    // Already null if closeHoverCallOut ran, so the label is not deleted twice.
    delete hoverLabel;
}

void PresetImageListButton::closeHoverCallOut()
{
    if (auto* box = hoverCallOutBox)
    {
        // Cleared before dismiss, so code reached from there finds no open box.
        hoverCallOutBox = nullptr;
        box->dismiss();
        delete box;
    }
    delete hoverLabel;
    hoverLabel = nullptr;
}

void PresetImageListButton::mouseEnter(const juce::MouseEvent& e)
{
    SxScaleToFillImageButton::mouseEnter(e);
    if (ownerList == nullptr || ! ownerList->hoverLabelsEnabled)
        return;
    auto* main = SxMainComponentServices::get().getMainComponent();
    if (main == nullptr)
        return;
    // An open call-out (of this or another thumbnail) closes first; this
    // button's label is then made anew.
    if (hoverCallOutBox != nullptr)
        closeHoverCallOut();
    if (hoverLabel == nullptr)
        hoverLabel = new PresetImageButtonHoverOverComponent("hoverOverComponent", this);
    // The thumbnail's bounds are converted to the main component's coordinates, because that
    // component is handed to the box too.
    hoverCallOutBox = new SxCallOutBox(*hoverLabel, main->getLocalArea(this, getLocalBounds()), main, false);
    stopTimer(hoverTimer);
    startTimer(hoverTimer, 10000);
}

void PresetImageListButton::mouseExit(const juce::MouseEvent& e)
{
    SxScaleToFillImageButton::mouseExit(e);
    if (hoverCallOutBox != nullptr)
    {
        stopTimer(hoverTimer);
        closeHoverCallOut();
    }
}

void PresetImageListButton::mouseDown(const juce::MouseEvent& e)
{
    SxScaleToFillImageButton::mouseDown(e);
}

// Empty on purpose of the override: the base class's own drag handling does not run.
void PresetImageListButton::mouseDrag(const juce::MouseEvent&) {}

void PresetImageListButton::mouseUp(const juce::MouseEvent& e)
{
    // A drag, a long press or a delete-mode change used this press.
    if (ownerList != nullptr && ownerList->gestureConsumed)
        return;
    if (hoverCallOutBox != nullptr)
        closeHoverCallOut();
    SxScaleToFillImageButton::mouseUp(e);
}

void PresetImageListButton::timerCallback(int timerId)
{
    // A MultiTimer repeats until stopped; this makes the timeout fire once.
    stopTimer(timerId);
    if (timerId == hoverTimer && hoverCallOutBox != nullptr)
        closeHoverCallOut();
}
