#pragma once

#include "effects/blackwhite/BlackWhite.h"

// A harder black and white: the grey mix goes through a local histogram
// equalisation, then the tone and one pass of local contrast. Shows every row
// of the base page but the darken/brighten one, whose value it keeps and saves
// but never renders.
class StormtoneBlackWhite : public BlackWhite
{
public:
    StormtoneBlackWhite();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    void resetParameters() override;
    void randomizeParameters() override;
    void buildControls() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void installFactoryPresets() override;
    void render(LayerRenderContext* context) override;
};
