#pragma once

#include "effects/hdr/SingleHDR.h"

class SxRGBSlider;

// The HDR family in black and white: a weighted grey of the photograph
// whose weights always add up to 1, then the HDR step. Brushing shows the
// plain grey picture.
class HDRBlackWhite : public SingleHDR
{
public:
    HDRBlackWhite();

    Layer* newInstance() override;
    void releaseControls() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    // A moved weight slider shares the rest of 1 between the other two
    // weights by their old proportions, then the change goes on as for any control.
    void controlChanged(juce::Component* control) override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void render(LayerRenderContext* context) override;

    // Weights of the grey picture.
    float red = 0.2f;
    float green = 0.7f;
    float blue = 0.1f;

    // Control (null while the page is not built).
    SxRGBSlider* colorStrengthSliders = nullptr;
};
