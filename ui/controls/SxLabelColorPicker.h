#pragma once

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/SxColorPickerCallback.h"
#include "ui/SxComponent.h"

class SxColorPicker;
class SxControlChangedCallback;

// A caption with one colour swatch at the right edge, bound to a packed colour:
// 35 high, or 60 with a 50-pixel swatch when tall.
class SxLabelColorPicker : public SxComponent, public juce::Button::Listener, public SxColorPickerCallback
{
public:
    SxLabelColorPicker(const juce::String& name, const juce::String& text, juce::uint32* boundColour, bool tall,
                       bool useDialogPanel);
    ~SxLabelColorPicker() override;

    void colorPickerChanged(juce::Component* picker, juce::uint32 packed) override;
    void buttonClicked(juce::Button* button) override;
    void updateFromModel() override;
    // A caption that starts left of this control (a narrow one, half of a
    // pair) draws its text from this control's left edge, narrowed to fit.
    void childBoundsChanged(juce::Component* child) override;

    juce::Label* label = nullptr;
    SxColorPicker* picker = nullptr;
    SxControlChangedCallback* listener = nullptr;
    juce::uint32* boundColour;
};
