/*
 * Puts a slider, a colour swatch and a collapsed image list side by side and links the swatch to a
 * packed colour held elsewhere. Swatch changes come in through colorPickerChanged and model
 * changes through updateFromModel, while the image selection has its own entry point,
 * selectImageByName.
 */
#include "ui/controls/SxColorChipImageListSlider.h"

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/ColorPickerParts.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/ImageListRowParts.h"

SxColorChipImageListSlider::SxColorChipImageListSlider(const juce::String& name, juce::Component* popupParent,
                                                       const juce::String& labelText, juce::uint32* colour,
                                                       const juce::String& groupName, const juce::String& title,
                                                       bool fullWindow)
    : SxSlider(name, popupParent), colourPointer(colour)
{
    sxSetBounds(*this, "0, 0, left + parent.width, top + 60");
    auto* caption = sliderparts::addCaption(*this, "SxLabelSliderLabel", labelText);
    caption->setTopLeftPosition(0, 10);
    // At a parent width of 300 the slider spans 5 to 183, the swatch 195 to 239 and the image list
    // 245 to 295.
    sxSetBounds(*slider, "5, 20, left + parent.width - 10 - 50 - 60 - 2, top + 34");

    colourPicker = colorpickerparts::addSwatch(*this, name + "Color", fullWindow, this);
    sxSetBounds(*colourPicker, "parent.width - 50 - 55, 25, left + 44, top + 23");

    imageList = new GenericImageList(fullWindow, false, "0, 0, left + parent.width, top + parent.height", false);
    imagelistparts::setUpCollapsedList(*this, *imageList, groupName, title);
    sxSetBounds(*imageList, "parent.width - 50 - 5, 10, left + 50, top + 50");
}

SxColorChipImageListSlider::~SxColorChipImageListSlider()
{
    deleteAllChildren();
}

void SxColorChipImageListSlider::updateFromModel()
{
    // The image list is not touched here, so a caller that loads a new model must also call
    // selectImageByName.
    slider->refreshFromBoundValue();
    colorpickerparts::showBoundColours(&colourPicker, &colourPointer, 1);
}

void SxColorChipImageListSlider::selectImageByName(const juce::String& name)
{
    imageList->setSelectedName(name);
}

void SxColorChipImageListSlider::colorPickerChanged(juce::Component* picker, juce::uint32 packed)
{
    // The colour is written before the callback runs, so the listener finds it in the model; the
    // refresh afterwards picks up any correction the listener made.
    if (colourPointer != nullptr)
        *colourPointer = packed;
    if (controlCallback != nullptr)
        controlCallback->controlChanged(picker);
    updateFromModel();
}
