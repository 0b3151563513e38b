/*
 * Shows a brush preview pop-up while the size changes. sliderValueChanged opens the pop-up if
 * there is none, passes the new size to the preview box and restarts a timer; when that fires,
 * closePreview takes everything down. previewCallOut marks an open pop-up: while it is set,
 * previewContent and previewBox must be valid too.
 */
#include "ui/controls/SxBrushSizeSlider.h"

#include "ui/SxColorComponent.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxBrushPreviewBox.h"
#include "ui/controls/SxBrushTexturePreviewBox.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/SxHorizontalCallOutBox.h"

SxBrushSizeSlider::SxBrushSizeSlider(const juce::String& name) : SxSlider(name, nullptr)
{
    slider->setRange(0.0, 1.0, 0.01);
    slider->setScrollWheelEnabled(false);
    slider->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider->setChangeNotificationOnlyOnRelease(false);
    slider->setPopupDisplayEnabled(true, false, SxMainComponentServices::get().getMainComponent());
}

SxBrushSizeSlider::~SxBrushSizeSlider()
{
    // The pop-up is not a child of this slider, so deleteAllChildren would not reach it.
    closePreview();
    deleteAllChildren();
    stopTimer(previewTimerId);
}

void SxBrushSizeSlider::updateFromModel()
{
    SxSlider::updateFromModel();
}

void SxBrushSizeSlider::addSliderListener(juce::Slider::Listener* listener)
{
    SxSlider::addSliderListener(listener);
}

void SxBrushSizeSlider::setSliderEnabled(bool enabled)
{
    SxSlider::setSliderEnabled(enabled);
}

SxBrushPreviewBox* SxBrushSizeSlider::createPreviewBox(int size)
{
    if (previewSource == nullptr)
        return new SxBrushPreviewBox(size);
    auto* box = new SxBrushTexturePreviewBox(size);
    // The source and options are copied when the box is created, so a change to them shows only in
    // the next pop-up.
    box->previewSource = previewSource;
    box->previewOption1 = previewOption1;
    box->previewOption2 = previewOption2;
    return box;
}

void SxBrushSizeSlider::sliderValueChanged(juce::Slider*)
{
    // The cast drops the fraction: a value of 12.75 is previewed as size 12.
    const int size = (int) slider->getValue();
    if (previewCallOut == nullptr)
    {
        previewContent = new SxColorComponent();
        sxSetBounds(*previewContent, "0,0, 150, 150");
        previewContent->setFillColour(255u);
        if (previewBox == nullptr)
        {
            previewBox = createPreviewBox(size);
            sxSetBounds(*previewBox, "0,0, 150, 150");
        }
        sxAddAndMakeVisible(*previewContent, previewBox);

        juce::Component* main = SxMainComponentServices::get().getMainComponent();
        // With a main component the target is in that component's coordinates, as it is also
        // handed to the pop-up; without one it is in screen coordinates.
        const auto target = main != nullptr ? main->getLocalArea(this, getLocalBounds()) : getScreenBounds();
        previewCallOut = new SxHorizontalCallOutBox(*previewContent, target, main, false);
        previewCallOut->setArrowSize(0.0f);
        previewCallOut->refreshPosition();
    }
    previewBox->setBrushSize(size);
    previewBox->repaint();
    // Starting a running timer again begins its interval afresh, so the pop-up stays open as long
    // as changes keep coming.
    startTimer(previewTimerId, 1000);
}

void SxBrushSizeSlider::timerCallback(int timerId)
{
    // A MultiTimer repeats until stopped; this makes it fire once per start.
    stopTimer(timerId);
    if (timerId == previewTimerId)
        closePreview();
}

void SxBrushSizeSlider::closePreview()
{
    if (previewCallOut == nullptr)
        return;
    previewCallOut->dismiss();
    // The box only holds the content: both go, the box first.
    delete previewCallOut;
    previewCallOut = nullptr;
    delete previewContent;
    previewContent = nullptr;
    // The box sits inside previewContent and is not deleted on its own here. Clearing the pointer
    // makes the next change create a new one.
    previewBox = nullptr;
}
