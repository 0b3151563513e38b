#pragma once

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/SxColorPickerCallback.h"
#include "ui/SxComponent.h"

class SxColorPicker;
class SxControlChangedCallback;

// A caption over five colour swatches, each bound to its own packed colour.
// Swatches are 23 x 23 at y 25, at x = 11 + i (b + 22) with b = (width - 125) / 4.
class SxLabelFiveColorPickers : public SxComponent, public juce::Button::Listener, public SxColorPickerCallback
{
public:
    SxLabelFiveColorPickers(const juce::String& name, const juce::String& text, juce::uint32* bound1,
                            juce::uint32* bound2, juce::uint32* bound3, juce::uint32* bound4, juce::uint32* bound5,
                            bool useDialogPanel);
    ~SxLabelFiveColorPickers() override;

    void colorPickerChanged(juce::Component* picker, juce::uint32 packed) override;
    void buttonClicked(juce::Button* button) override;
    void updateFromModel() override;
    void resized() override;

    SxColorPicker* pickers[5] = {};
    SxControlChangedCallback* listener = nullptr;
    juce::uint32* boundColours[5] = {};
};
