#pragma once

#include "effects/hdr/SingleHDR.h"

// The HDR family in black and white: a weighted grey of the photograph
// whose weights always add up to 1, then the HDR step. Brushing shows the
// plain grey picture.
class HDRBlackWhite : public SingleHDR
{
public:
    HDRBlackWhite();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
};
