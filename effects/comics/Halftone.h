#pragma once

#include "effects/comics/Comic.h"

// The comic print over the photo's own colours: only the contrast sharpening
// stands in for the palette step.
class Halftone : public Comic
{
public:
    Halftone() = default;

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    void installFactoryPresets() override;
    void reduceColors(SxImageRgbaBytes& out, LayerRenderContext* context) override;
};
