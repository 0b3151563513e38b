/*
 * Declares a slider row that also edits two packed colours held by the caller. The swatches report
 * through the colour picker callback, and the row stores the value before it passes the change on
 * to controlCallback.
 */
#pragma once

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/SxColorPickerCallback.h"
#include "ui/controls/SxSlider.h"

class SxColorPicker;
class SxControlChangedCallback;

// A caption, a slider and two colour swatches, each bound to its own colour.
class SxTwoColorChipSelectionSlider : public SxSlider, public SxColorPickerCallback
{
public:
    SxTwoColorChipSelectionSlider(const juce::String& name, juce::Component* popupParent,
                                  const juce::String& labelText, juce::uint32* colourPointer,
                                  juce::uint32* secondColourPointer, bool useDialogPanel);
    ~SxTwoColorChipSelectionSlider() override;

    void colorPickerChanged(juce::Component* picker, juce::uint32 packed) override;
    void updateFromModel() override;

    SxColorPicker* colourPicker = nullptr;
    SxColorPicker* secondColourPicker = nullptr;
    SxControlChangedCallback* controlCallback = nullptr;
    // Not owned: picks are written through both pointers, so the variables must outlive the row.
    juce::uint32* colourPointer;
    juce::uint32* secondColourPointer;
};
