#pragma once

#include "effects/hdr/SingleHDR.h"

// The HDR family's strongest look: the local-contrast look and the local
// histogram equalisation on a grey of the photograph, with the photograph's
// hue and saturation put back, so the light is the HDR picture's and the
// colours are the photograph's.
class ContrastedHDR : public SingleHDR
{
public:
    ContrastedHDR();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
};
