#pragma once

#include "effects/cartoon/Vectorize.h"

// The lighter cartoon of the family: three smoothing passes after a stronger
// first blur, which keeps more of the photograph's shading.
class Cartoon : public Vectorize
{
public:
    Cartoon();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    void installFactoryPresets() override;
    void filterBand(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView) override;
};
