#pragma once

#include "effects/blackwhite/BlackWhite.h"

// Infrared film: the channels glow with a blurred grey of the mix, the source
// is screened over the result and mixed back in, and the grey mix uses weights
// stretched away from a third each, so a weak channel counts against the grey.
class StormtoneInfrared : public BlackWhite
{
public:
    StormtoneInfrared();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    void resetParameters() override;
    void randomizeParameters() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void installFactoryPresets() override;
    void render(LayerRenderContext* context) override;
};
