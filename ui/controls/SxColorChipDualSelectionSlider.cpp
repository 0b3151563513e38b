/*
 * Lays out two captions, two sliders and a colour swatch in one row and ties the swatch to a
 * packed colour held elsewhere. A swatch change arrives in colorPickerChanged, which stores it,
 * reports the row and refreshes. In the other direction, updateFromModel brings both sliders and
 * the swatch up to date with their bound values.
 */
#include "ui/controls/SxColorChipDualSelectionSlider.h"

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/ColorPickerParts.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxSliderBase.h"

SxColorChipDualSelectionSlider::SxColorChipDualSelectionSlider(const juce::String& name,
                                                               juce::Component* popupParent,
                                                               const juce::String& labelText,
                                                               const juce::String& secondaryText,
                                                               juce::uint32* colour, bool useDialogPanel)
    : SxSlider(name, popupParent), colourPointer(colour)
{
    sxSetBounds(*this, "0, 0, left + parent.width, top + 44");
    sliderparts::addCaption(*this, "SxLabelSliderLabel", labelText);
    secondaryLabel = sliderparts::addCaption(*this, "SxLabelTwoSlidersLabelSecondary", secondaryText);
    sxSetBounds(*secondaryLabel, "((parent.width - 5 - 45) / 2), 0, left + 190, top + 23");
    secondSlider = sliderparts::addExtraSlider(*this, name, popupParent);
    // At a parent width of 300 the split lies at (300 - 50) / 2 = 125: this slider spans 5 to 125,
    // the second 130 to 245 and the swatch 250 to 294.
    sxSetBounds(*slider, "5, 10, left + ((parent.width - 5 - 45) / 2) - 5, top + 34");
    sxSetBounds(*secondSlider, "((parent.width - 5 - 45) / 2) + 5, 10, left + ((parent.width - 5 - 45) / 2) - 10, top + 34");
    colourPicker = colorpickerparts::addSwatch(*this, name + "Color", useDialogPanel, this);
    sxSetBounds(*colourPicker, "parent.width - 5 - 45, 16, left + 44, top + 23");
}

SxColorChipDualSelectionSlider::~SxColorChipDualSelectionSlider()
{
    deleteAllChildren();
}

void SxColorChipDualSelectionSlider::colorPickerChanged(juce::Component*, juce::uint32 packed)
{
    // Stored before the report, so that the listener can read the new colour through the pointer;
    // the refresh comes last and shows whatever value the listener left there.
    if (colourPointer != nullptr)
        *colourPointer = packed;
    if (controlCallback != nullptr)
        controlCallback->controlChanged(this);
    updateFromModel();
}

void SxColorChipDualSelectionSlider::updateFromModel()
{
    sliderparts::refreshAll({ slider, secondSlider });
    colorpickerparts::showBoundColours(&colourPicker, &colourPointer, 1);
}

void SxColorChipDualSelectionSlider::setSliderEnabled(bool enabled)
{
    // Only the sliders follow this flag; the swatch has its own enabled state in the picker.
    slider->setSliderEnabled(enabled);
    secondSlider->setSliderEnabled(enabled);
}

void SxColorChipDualSelectionSlider::setSecondValuePointer(float* value)
{
    // Only the address changes here and no refresh follows, so the caller has to ask for one if
    // the new value should show.
    secondSlider->valuePointer = value;
}

void SxColorChipDualSelectionSlider::addLayerListener(Layer* layer)
{
    sliderparts::addLayerListener({ slider, secondSlider }, layer);
}
