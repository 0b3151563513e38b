#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// A contrasted grey blur of the picture overlaid on it.
class Hard_Glow : public Sepia_Overlay
{
public:
    Hard_Glow();

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    int getMainTabCount() const override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    bool hasSaturationControl() const override;
    void applyLook(SxImageRgbaBytes& image, LayerRenderContext* context) override;

    // The glow blur, 0 .. 1.
    float softness = 0.65f;
};
