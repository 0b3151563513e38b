#pragma once

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/SxColorPickerCallback.h"
#include "ui/SxComponent.h"

class SxColorPicker;
class SxControlChangedCallback;

// A caption over six colour swatches, each bound to its own packed colour.
// Swatches are 23 x 23 at y 25; with a = (width - 148) / 5 they step by a + 23,
// the last step by a + 21.
class SxLabelSixColorPickers : public SxComponent, public juce::Button::Listener, public SxColorPickerCallback
{
public:
    SxLabelSixColorPickers(const juce::String& name, const juce::String& text, juce::uint32* bound1,
                           juce::uint32* bound2, juce::uint32* bound3, juce::uint32* bound4, juce::uint32* bound5,
                           juce::uint32* bound6, bool useDialogPanel);
    ~SxLabelSixColorPickers() override;

    void colorPickerChanged(juce::Component* picker, juce::uint32 packed) override;
    void buttonClicked(juce::Button* button) override;
    void updateFromModel() override;
    void resized() override;

    void setPickersTooltip(const juce::String& text);

    SxColorPicker* pickers[6] = {};
    SxControlChangedCallback* listener = nullptr;
    juce::uint32* boundColours[6] = {};
};
