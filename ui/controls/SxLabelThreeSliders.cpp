/*
 * Puts three sliders into equal columns and treats them as one control for refreshing, enabling
 * and layer listening. The first slider comes from SxSlider and the other two are added here. Each
 * added slider has a value pointer of its own, set after construction.
 */
#include "ui/controls/SxLabelThreeSliders.h"

#include "ui/controls/SliderParts.h"
#include "ui/controls/SxSliderBase.h"

SxLabelThreeSliders::SxLabelThreeSliders(const juce::String& name, juce::Component* popupParent,
                                         const juce::String& labelText, const juce::String& secondaryText,
                                         const juce::String& thirdText)
    : SxSlider(name, popupParent)
{
    sxSetBounds(*this, "0, 0, left + parent.width, top + 44");
    label = sliderparts::addCaption(*this, "buttonLabel", labelText);
    label->setSize(80, 23);
    secondaryLabel = sliderparts::addCaption(*this, "secondaryButtonLabel", secondaryText);
    // This position and the third caption's are provisional; the slider-relative bounds at the end
    // of the constructor replace them.
    sxSetBounds(*secondaryLabel, "(parent.width / 3)*2 - 5, 0, left + 80, top + 23");
    thirdLabel = sliderparts::addCaption(*this, "thirdButtonLabel", thirdText);
    sxSetBounds(*thirdLabel, "(parent.width / 3) - 5, 0, left + 80, top + 23");

    secondSlider = sliderparts::addExtraSlider(*this, name, popupParent);
    thirdSlider = sliderparts::addExtraSlider(*this, name, popupParent);
    // The caption expressions below find the sliders by these ids, so the ids have to come first.
    slider->setComponentID("firstSlider");
    secondSlider->setComponentID("secondSlider");
    thirdSlider->setComponentID("thirdSlider");

    sxSetBounds(*slider, "5, 10, left + parent.width - (parent.width / 3 * 2), top + 34");
    // With a parent 300 wide the sliders span 5 to 105, 105 to 200 and 200 to 300; the second is 5
    // narrower to make up for the left margin.
    sxSetBounds(*secondSlider, "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");
    sxSetBounds(*thirdSlider, "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");

    // Each caption starts 5 to the left of its slider: at 0, 100 and 195 for a width of 300.
    sxSetBounds(*label, "firstSlider.left-5, 0, left + 190, top + 23");
    sxSetBounds(*secondaryLabel, "secondSlider.left-5, 0, left + 190, top + 23");
    sxSetBounds(*thirdLabel, "thirdSlider.left-5, 0, left + 190, top + 23");
}

SxLabelThreeSliders::~SxLabelThreeSliders()
{
    deleteAllChildren();
}

void SxLabelThreeSliders::updateFromModel()
{
    sliderparts::refreshAll({ slider, secondSlider, thirdSlider });
}

void SxLabelThreeSliders::setSliderEnabled(bool enabled)
{
    slider->setSliderEnabled(enabled);
    secondSlider->setSliderEnabled(enabled);
    thirdSlider->setSliderEnabled(enabled);
}

void SxLabelThreeSliders::setSecondValuePointer(float* value)
{
    // Only the pointer is stored; the slider is not refreshed here, so call updateFromModel to
    // show the new value.
    secondSlider->valuePointer = value;
}

void SxLabelThreeSliders::setThirdValuePointer(float* value)
{
    thirdSlider->valuePointer = value;
}

void SxLabelThreeSliders::addLayerListener(Layer* layer)
{
    sliderparts::addLayerListener({ slider, secondSlider, thirdSlider }, layer);
}
