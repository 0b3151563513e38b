#pragma once

#include "effects/hdr/SingleHDR.h"

// The HDR family's local-contrast look: shadows lifted, highlights held and
// the detail sharpened through the mid and light tones, with some of the
// photograph's colour kept.
class ContrastedLight : public SingleHDR
{
public:
    ContrastedLight();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
};
