/*
 * Puts two sliders, two captions and a collapsed image list in one row. Refreshing, enabling and
 * layer registration are passed to both sliders, and each slider reads its own bound value. The
 * list's selection is set separately by name and takes no part in the refresh. The second slider
 * and the list may be absent, hence the null checks around them.
 */
#include "ui/controls/SxLabelImageListTwoSliders.h"

#include "ui/controls/SliderParts.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/ImageListRowParts.h"

SxLabelImageListTwoSliders::SxLabelImageListTwoSliders(const juce::String& name, juce::Component* popupParent,
                                                       const juce::String& labelText, const juce::String& secondaryText,
                                                       const juce::String& groupName, const juce::String& title,
                                                       bool fullWindow)
    : SxSlider(name, popupParent)
{
    // Stops before the second slider and the list are made; both pointers stay null.
    if (labelText.isEmpty())
        return;
    sxSetBounds(*this, "0, 0, left + parent.width - 5, top + 60");
    auto* caption = sliderparts::addCaption(*this, "SxLabelImageListTwoSlidersLabel", labelText);
    caption->setTopLeftPosition(0, 5);
    auto* secondary = sliderparts::addCaption(*this, "SxLabelImageListTwoSlidersLabelSecondary", secondaryText);
    sxSetBounds(*secondary, "(parent.width / 2) - 30 - 5, 5, left + 190, top + 23");
    secondSlider = sliderparts::addExtraSlider(*this, name, popupParent);
    imageList = new GenericImageList(fullWindow, false, "0, 0, left + parent.width, top + parent.height", false);
    imageList->setName(name);
    imagelistparts::setUpCollapsedList(*this, *imageList, groupName, title);
    sxSetBounds(*imageList, "parent.width - 50 - 1, 7, left + 50, top + 50");
    // At parent width 300 the first slider spans 5 to 124, the second 124 to 248, and the list
    // starts at 249. The three expressions depend on each other, so change them together.
    sxSetBounds(*slider, "5, 22, left + (parent.width / 2) - 26 - 5, top + 30");
    sxSetBounds(*secondSlider, "(parent.width / 2) - 26, 22, left + (parent.width/2) - 26, top + 30");
}

SxLabelImageListTwoSliders::~SxLabelImageListTwoSliders()
{
    deleteAllChildren();
}

void SxLabelImageListTwoSliders::updateFromModel()
{
    slider->refreshFromBoundValue();
    if (secondSlider != nullptr)
        secondSlider->refreshFromBoundValue();
}

void SxLabelImageListTwoSliders::setSliderEnabled(bool enabled)
{
    slider->setSliderEnabled(enabled);
    if (secondSlider != nullptr)
        secondSlider->setSliderEnabled(enabled);
}

// A refresh does not select anything here, so the owner has to call this whenever the chosen name
// changes.
void SxLabelImageListTwoSliders::selectImageByName(const juce::String& name)
{
    if (imageList != nullptr)
        imageList->setSelectedName(name);
}

void SxLabelImageListTwoSliders::setSecondValuePointer(float* value)
{
    // Sets the pointer without moving the slider; updateFromModel is what makes it show the value.
    // The float must outlive the binding.
    if (secondSlider != nullptr)
        secondSlider->valuePointer = value;
}

void SxLabelImageListTwoSliders::addLayerListener(Layer* layer)
{
    // The second entry is null when the control was built with an empty labelText.
    sliderparts::addLayerListener({ slider, secondSlider }, layer);
}
