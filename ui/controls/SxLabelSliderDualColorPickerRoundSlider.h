#pragma once

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxOffsetControl.h"
#include "ui/SxColorPickerCallback.h"
#include "ui/controls/SxSlider.h"

class SxColorPicker;
class SxControlChangedCallback;
class SxOffsetControl;

// A caption, a slider, a rotary direction control (54 x 54) and two colour
// swatches in a row. Swatch reports are told apart by name: one containing
// "color2" (any case) writes the second colour, otherwise "color" the first.
class SxLabelSliderDualColorPickerRoundSlider : public SxSlider, public SxColorPickerCallback
{
public:
    SxLabelSliderDualColorPickerRoundSlider(const juce::String& name, juce::Component* popupParent,
                                            const juce::String& labelText, juce::uint32* colourPointer,
                                            juce::uint32* secondColourPointer, bool useDialogPanel);
    ~SxLabelSliderDualColorPickerRoundSlider() override;

    void colorPickerChanged(juce::Component* picker, juce::uint32 packed) override;
    void updateFromModel() override;

    SxOffsetControl* offsetControl = nullptr;
    SxColorPicker* colourPicker = nullptr;
    SxColorPicker* secondColourPicker = nullptr;
    juce::uint32* colourPointer;
    juce::uint32* secondColourPointer;
    SxControlChangedCallback* controlCallback = nullptr;
};
