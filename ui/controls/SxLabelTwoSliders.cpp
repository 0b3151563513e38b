/*
 * Splits one row into two sliders that refresh, enable and register a layer together. The first
 * slider belongs to SxSlider; the second is added here and edits its own float.
 */
#include "ui/controls/SxLabelTwoSliders.h"

#include "ui/controls/SliderParts.h"
#include "ui/controls/SxSliderBase.h"

SxLabelTwoSliders::SxLabelTwoSliders(const juce::String& name, juce::Component* popupParent,
                                     const juce::String& labelText, const juce::String& secondaryText)
    : SxSlider(name, popupParent)
{
    sxSetBounds(*this, "0, 0, left + parent.width, top + 44");
    label = sliderparts::addCaption(*this, "SxLabelTwoSlidersLabel", labelText);
    secondaryLabel = sliderparts::addCaption(*this, "SxLabelTwoSlidersLabelSecondary", secondaryText);
    sxSetBounds(*secondaryLabel, "(parent.width / 2) - 5, 0, left + 190, top + 23");
    secondSlider = sliderparts::addExtraSlider(*this, name, popupParent);
    sxSetBounds(*slider, "5, 10, left + (parent.width / 2) - 5, top + 34");
    // With a parent 300 wide the sliders span 5 to 150 and 150 to 300, and the second caption
    // starts at 145, 5 left of its slider.
    sxSetBounds(*secondSlider, "(parent.width / 2), 10, left + (parent.width / 2), top + 34");
}

SxLabelTwoSliders::~SxLabelTwoSliders()
{
    deleteAllChildren();
}

void SxLabelTwoSliders::updateFromModel()
{
    sliderparts::refreshAll({ slider, secondSlider });
}

void SxLabelTwoSliders::setSliderEnabled(bool enabled)
{
    slider->setSliderEnabled(enabled);
    secondSlider->setSliderEnabled(enabled);
}

void SxLabelTwoSliders::setSecondValuePointer(float* value)
{
    // Stores the pointer without refreshing, so the slider shows the new value after the next
    // updateFromModel; the float must outlive its use here.
    secondSlider->valuePointer = value;
}

void SxLabelTwoSliders::addLayerListener(Layer* layer)
{
    sliderparts::addLayerListener({ slider, secondSlider }, layer);
}
