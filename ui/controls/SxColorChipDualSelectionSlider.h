/*
 * Declares a slider row with a second slider and a colour swatch. The row keeps raw pointers to
 * the values it edits, so the storage behind them has to stay valid for as long as they are bound.
 */
#pragma once

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/SxColorPickerCallback.h"
#include "ui/controls/SxSlider.h"

class SxColorPicker;
class SxControlChangedCallback;

// A caption and a second caption, two sliders side by side and a colour swatch.
class SxColorChipDualSelectionSlider : public SxSlider, public SxColorPickerCallback
{
public:
    SxColorChipDualSelectionSlider(const juce::String& name, juce::Component* popupParent,
                                   const juce::String& labelText, const juce::String& secondaryText,
                                   juce::uint32* colourPointer, bool useDialogPanel);
    ~SxColorChipDualSelectionSlider() override;

    void colorPickerChanged(juce::Component* picker, juce::uint32 packed) override;
    void updateFromModel() override;
    void setSliderEnabled(bool enabled) override;

    void setSecondValuePointer(float* value);
    // Registers the layer on both sliders.
    void addLayerListener(Layer* layer);

    SxColorPicker* colourPicker = nullptr;
    // Null until the owner sets it after construction; swatch changes are then stored without a
    // report.
    SxControlChangedCallback* controlCallback = nullptr;
    // Not owned. When null, a picked colour is still reported but not stored by the row.
    juce::uint32* colourPointer;
    SxSliderBase* secondSlider = nullptr;
    juce::Label* secondaryLabel = nullptr;
};
