#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// A soft-light glow of a box blur and a warm tone.
class Shadow_Medium_SoftLight : public Sepia_Overlay
{
public:
    Shadow_Medium_SoftLight();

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

    uint32_t sepiaColor = SxImageRgbaBytes::packPixel(255, 170, 130, 0);
};
