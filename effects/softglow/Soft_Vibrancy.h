#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// A soft-light grey of a box blur, mixed back by the strength.
class Soft_Vibrancy : public Sepia_Overlay
{
public:
    Soft_Vibrancy();

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    int getMainTabCount() const override;
    void installFactoryPresets() override;
    bool hasSaturationControl() const override;
    void applyLook(SxImageRgbaBytes& image, LayerRenderContext* context) override;
};
