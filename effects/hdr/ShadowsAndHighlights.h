#pragma once

#include "effects/hdr/SingleHDR.h"

// The HDR family's shadow and highlight correction: dark areas opened up and
// bright ones held back.
class ShadowsAndHighlights : public SingleHDR
{
public:
    ShadowsAndHighlights();

    Layer* newInstance() override;
    void releaseControls() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    void buildControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void render(LayerRenderContext* context) override;

    float shadowStrength = 1.0f;
    float highlightStrength = 0.7f;

    // Controls (null while the page is not built).
    SxSlider* shadowStrengthSlider = nullptr;
    SxSlider* highlightStrengthSlider = nullptr;
};
