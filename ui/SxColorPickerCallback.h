#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

class SxColorPickerCallback
{
public:
    // colour is packed: alpha in bits 0-7, red 8-15, green 16-23, blue 24-31.
    virtual void colorPickerChanged(juce::Component* picker, uint32_t colour) {}

protected:
    ~SxColorPickerCallback() = default;
};
