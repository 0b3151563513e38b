#pragma once

#include <juce_core/juce_core.h>

// Machine identifier of this computer (uname's machine field) and a readable name for it.
class UIDeviceHardware
{
public:
    juce::String platform() const;
    juce::String platformString() const;
};
