#pragma once

#include "effects/softglow/Sepia_Overlay.h"

#include <vector>

// Selective colour: the colours near one hue stay, the rest turns toned grey.
class Color_Filter : public Sepia_Overlay
{
public:
    Color_Filter();

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    bool usesScrollingTabPages() const override { return true; }
    int getMainTabCount() const override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    bool hasSaturationControl() const override;
    void applyLook(SxImageRgbaBytes& image, LayerRenderContext* context) override;

    // The selected hue as a fraction of 360 degrees.
    float hueColor = 252.0f / 255.0f;
    float hueVariance = 0.25f;
    // How much colour stays outside the selection.
    float softness = 0.125f;
    uint32_t sepiaColor = SxImageRgbaBytes::packPixel(255, 170, 130, 0);
    // Six colours of the current picture; only the random hue reads them.
    std::vector<uint32_t> palette;
};
