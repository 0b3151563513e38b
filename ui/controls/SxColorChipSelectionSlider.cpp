/*
 * Builds a row with a caption, one slider and a colour swatch, in a stacked or an inline layout.
 * The swatch writes the bound packed colour and reports this row as the changed control;
 * updateFromModel carries bound values back to the slider and the swatch.
 */
#include "ui/controls/SxColorChipSelectionSlider.h"

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/ColorPickerParts.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxSliderBase.h"

SxColorChipSelectionSlider::SxColorChipSelectionSlider(const juce::String& name, juce::Component* popupParent,
                                                       const juce::String& labelText, juce::uint32* colour,
                                                       bool useDialogPanel, bool labelInline)
    : SxSlider(name, popupParent), colourPointer(colour)
{
    sxSetBounds(*this, "0, 0, left + parent.width, top + 44");
    label = sliderparts::addCaption(*this, "SxLabelSliderLabel", labelText);
    // At a parent width of 300 the slider spans 5 to 250 and the swatch 255 to 299.
    sxSetBounds(*slider, "5, 10, left + parent.width - 5 - 50, top + 34");
    colourPicker = colorpickerparts::addSwatch(*this, name + "Color", useDialogPanel, this);
    sxSetBounds(*colourPicker, "parent.width - 1 - 44, 16, left + 44, top + 23");
    if (labelInline)
    {
        label->setTopLeftPosition(0, 5);
        // The third term has no "left +", so it is the right edge itself: at a width of 300 the
        // slider spans 60 to 240, leaving the first 60 pixels to the caption.
        sxSetBounds(*slider, "60, 0, parent.width - 5 - 55, top + 34");
        sxSetBounds(*colourPicker, "parent.width - 1 - 44, 6, left + 44, top + 23");
    }
}

SxColorChipSelectionSlider::~SxColorChipSelectionSlider()
{
    deleteAllChildren();
}

void SxColorChipSelectionSlider::colorPickerChanged(juce::Component*, juce::uint32 packed)
{
    // Storing comes first, so the listener already sees the new colour in the model.
    if (colourPointer != nullptr)
        *colourPointer = packed;
    if (controlCallback != nullptr)
        controlCallback->controlChanged(this);
    updateFromModel();
}

void SxColorChipSelectionSlider::updateFromModel()
{
    slider->refreshFromBoundValue();
    colorpickerparts::showBoundColours(&colourPicker, &colourPointer, 1);
}
