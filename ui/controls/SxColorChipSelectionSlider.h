/*
 * Declares a slider row with a colour swatch whose value lives outside the control, reached
 * through a raw pointer that must stay valid while the row exists.
 */
#pragma once

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/SxColorPickerCallback.h"
#include "ui/controls/SxSlider.h"

class SxColorPicker;
class SxControlChangedCallback;

// A caption, a slider and a colour swatch (44 x 23) at the right edge.
class SxColorChipSelectionSlider : public SxSlider, public SxColorPickerCallback
{
public:
    // labelInline puts the caption to the left of the slider instead of above it.
    SxColorChipSelectionSlider(const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                               juce::uint32* colourPointer, bool useDialogPanel, bool labelInline);
    ~SxColorChipSelectionSlider() override;

    void colorPickerChanged(juce::Component* picker, juce::uint32 packed) override;
    void updateFromModel() override;

    SxColorPicker* colourPicker = nullptr;
    // Optional; set after construction to hear about swatch changes.
    SxControlChangedCallback* controlCallback = nullptr;
    juce::Label* label = nullptr;
    juce::uint32* colourPointer;
};
