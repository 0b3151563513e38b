/*
 * Sets up one inner slider and passes binding, refreshing, enabling and listener calls on to it.
 */
#include "ui/controls/SxSlider.h"

#include "ui/controls/SliderParts.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxSliderBase.h"

SxSlider::SxSlider(const juce::String& name, juce::Component* popupParent) : SxComponent(name)
{
    slider = new SxSliderBase(name);
    addAndMakeVisible(slider);
    sxSetBounds(*slider, "0, 0, left + parent.width - 5, top + 20");
    slider->setRange(0.0, 1.0, 0.01);
    slider->setScrollWheelEnabled(false);
    // Silent, so this starting value is neither announced nor written to a bound float.
    slider->setValue(0.5, juce::dontSendNotification);
    slider->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider->setPopupDisplayEnabled(true, false,
                                   popupParent != nullptr ? popupParent
                                                          : SxMainComponentServices::get().getMainComponent());
    // The bound float is written in the inner slider's valueChanged, so it too keeps its old value
    // until the mouse is released.
    slider->setChangeNotificationOnlyOnRelease(true);
    slider->addListener(this);
}

SxSlider::~SxSlider()
{
    // Subclasses add their own children to this component, and they are freed here as well unless
    // already deleted.
    deleteAllChildren();
}

void SxSlider::updateFromModel()
{
    slider->refreshFromBoundValue();
}

void SxSlider::addSliderListener(juce::Slider::Listener* listener)
{
    if (listener != nullptr)
        slider->addListener(listener);
}

void SxSlider::addLayerListener(Layer* layer)
{
    sliderparts::addLayerListener({ slider }, layer);
}

void SxSlider::setSliderEnabled(bool enabled)
{
    slider->setSliderEnabled(enabled);
}

void SxSlider::setValuePointer(float* value)
{
    // Only the address is kept, so the float must outlive the slider or be unbound with null
    // first.
    slider->valuePointer = value;
}
