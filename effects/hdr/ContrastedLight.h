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
    void releaseControls() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void render(LayerRenderContext* context) override;

    float shadowStrength = 0.45f;
    float contrastStrength = 0.5f;
    float saturation = 0.75f;

    // Controls (null while the page is not built).
    SxSlider* shadowStrengthSlider = nullptr;
    SxSlider* contrastStrengthSlider = nullptr;
    SxSlider* saturationSlider = nullptr;
};
