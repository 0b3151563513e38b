/*
 * Lays out the row, writes a picked colour straight into the caller's variable, then informs the
 * callback and refreshes the slider and both swatches from their bound values. Both pickers report
 * to this one object, and colorPickerChanged tells them apart by pointer.
 */
#include "ui/controls/SxTwoColorChipSelectionSlider.h"

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/ColorPickerParts.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxSliderBase.h"

SxTwoColorChipSelectionSlider::SxTwoColorChipSelectionSlider(const juce::String& name, juce::Component* popupParent,
                                                             const juce::String& labelText, juce::uint32* colour,
                                                             juce::uint32* secondColour, bool useDialogPanel)
    : SxSlider(name, popupParent), colourPointer(colour), secondColourPointer(secondColour)
{
    sxSetBounds(*this, "0, 0, left + parent.width - 5, top + 44");
    sliderparts::addCaption(*this, "SxLabelSliderLabel", labelText);
    // In a row 300 wide the slider spans 5 to 190 and the swatches 197 to 241 and 251 to 295, so
    // both stay anchored to the right edge.
    sxSetBounds(*slider, "5, 10, left + parent.width - 5 - 110, top + 34");
    colourPicker = colorpickerparts::addSwatch(*this, name + "Color", useDialogPanel, this);
    sxSetBounds(*colourPicker, "parent.width - 5 - 98, 12, left + 44, top + 23");
    secondColourPicker = colorpickerparts::addSwatch(*this, name + "Color2", useDialogPanel, this);
    sxSetBounds(*secondColourPicker, "parent.width - 5 - 44, 12, left + 44, top + 23");
}

SxTwoColorChipSelectionSlider::~SxTwoColorChipSelectionSlider()
{
    deleteAllChildren();
}

void SxTwoColorChipSelectionSlider::colorPickerChanged(juce::Component* picker, juce::uint32 packed)
{
    // A component that is neither swatch gives null: no colour is written, but the callback and
    // the refresh still run.
    juce::uint32* target = picker == colourPicker ? colourPointer
                           : picker == secondColourPicker ? secondColourPointer
                                                          : nullptr;
    // Stored before the callback, so that a listener reading the bound variable sees the new
    // colour.
    if (target != nullptr)
        *target = packed;
    if (controlCallback != nullptr)
        controlCallback->controlChanged(this);
    updateFromModel();
}

void SxTwoColorChipSelectionSlider::updateFromModel()
{
    slider->refreshFromBoundValue();
    // The two arrays are matched by index and must keep the same order.
    SxColorPicker* const pickers[2] = { colourPicker, secondColourPicker };
    juce::uint32* const bound[2] = { colourPointer, secondColourPointer };
    colorpickerparts::showBoundColours(pickers, bound, 2);
}
