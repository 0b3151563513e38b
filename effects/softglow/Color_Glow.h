#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// A white glow of the bright parts of the picture.
class Color_Glow : public Sepia_Overlay
{
public:
    Color_Glow();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    int getMainTabCount() const override;
    void installFactoryPresets() override;
    bool hasSaturationControl() const override;
    void applyLook(SxImageRgbaBytes& image, LayerRenderContext* context) override;
};
