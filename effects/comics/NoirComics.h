#pragma once

#include "effects/comics/Comic.h"

#include <vector>

// A toned black-and-white comic in which only the colours near one kept hue
// stay coloured.
class NoirComics : public Comic
{
public:
    NoirComics();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    void resetParameters() override;
    void randomizeParameters() override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void buildControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void reduceColors(SxImageRgbaBytes& out, LayerRenderContext* context) override;

    // A new colour variance, and a kept hue from the source palette.
    virtual void pickKeptHue();

    float colorHue = 0.0f;
    float colorVariance = 0.0f;
    uint32_t sepiaColor = 0;
    float sepiaStrength = 0.0f;
    std::vector<uint32_t> sourcePalette;
};
