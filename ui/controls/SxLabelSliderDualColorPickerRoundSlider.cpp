/*
 * Lays out a slider, a rotary control and two swatches in one row and ties the swatches to two
 * packed colours held elsewhere. A swatch report is stored through the matching pointer, passed on
 * to the callback, and followed by a refresh of every control from its bound value. The colours
 * are held by pointer, so their storage must outlive this control.
 */
#include "ui/controls/SxLabelSliderDualColorPickerRoundSlider.h"

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/ColorPickerParts.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxOffsetControl.h"
#include "ui/controls/SxSliderBase.h"

SxLabelSliderDualColorPickerRoundSlider::SxLabelSliderDualColorPickerRoundSlider(
    const juce::String& name, juce::Component* popupParent, const juce::String& labelText, juce::uint32* colour,
    juce::uint32* secondColour, bool useDialogPanel)
    : SxSlider(name, popupParent), colourPointer(colour), secondColourPointer(secondColour)
{
    sxSetBounds(*this, "0, 0, left + parent.width - 5, top + 51");
    sliderparts::addCaption(*this, "SxLabelSliderLabel", labelText);
    // The layout expressions below refer to siblings by component id, so each id must be set
    // before an expression uses it.
    slider->setComponentID("slider");
    sxSetBounds(*slider, "5, 21, left + parent.width - 163, top + 20");

    offsetControl = new SxOffsetControl(name + "Blue");
    offsetControl->setComponentID("rotarySlider");
    offsetControl->setSize(getWidth(), getHeight());
    offsetControl->popupEnabled = true;
    offsetControl->popupParent = popupParent;
    addAndMakeVisible(offsetControl);
    sxSetBounds(*offsetControl, "slider.right + 5, 0, left + 54, top + 54");

    colourPicker = colorpickerparts::addSwatch(*this, name + "Color", useDialogPanel, this);
    colourPicker->setComponentID("colorPicker");
    // With a composite 300 wide the slider spans 5 to 142, the rotary control 147 to 201, this
    // swatch 206 to 250 and the second one 255 to 299.
    sxSetBounds(*colourPicker, "rotarySlider.right + 5, 17, left + 44, top + 23");
    secondColourPicker = colorpickerparts::addSwatch(*this, name + "Color2", useDialogPanel, this);
    sxSetBounds(*secondColourPicker, "colorPicker.right + 5, 17, left + 44, top + 23");
}

SxLabelSliderDualColorPickerRoundSlider::~SxLabelSliderDualColorPickerRoundSlider()
{
    deleteAllChildren();
}

void SxLabelSliderDualColorPickerRoundSlider::colorPickerChanged(juce::Component* picker, juce::uint32 packed)
{
    const juce::String pickerName = picker != nullptr ? picker->getName() : juce::String();
    juce::uint32* target = nullptr;
    // The longer name is tested first because "color2" also contains "color": "GlowColor2" stops
    // here, while "GlowColor" falls through to the first colour.
    if (pickerName.containsIgnoreCase("color2"))
        target = secondColourPointer;
    else if (pickerName.containsIgnoreCase("color"))
        target = colourPointer;
    if (target != nullptr)
        *target = packed;
    // The colour is stored before this call, so the receiver already reads the new value.
    if (controlCallback != nullptr)
        controlCallback->controlChanged(picker);
    updateFromModel();
}

void SxLabelSliderDualColorPickerRoundSlider::updateFromModel()
{
    slider->refreshFromBoundValue();
    SxColorPicker* const pickers[2] = { colourPicker, secondColourPicker };
    juce::uint32* const bound[2] = { colourPointer, secondColourPointer };
    colorpickerparts::showBoundColours(pickers, bound, 2);
    offsetControl->updateFromModel();
}
