#pragma once

#include "effects/hdr/SingleHDR.h"

// The HDR family's shadow and highlight correction: dark areas opened up and
// bright ones held back.
class ShadowsAndHighlights : public SingleHDR
{
public:
    ShadowsAndHighlights();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
};
