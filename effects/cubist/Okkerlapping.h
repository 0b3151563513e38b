#pragma once

#include "effects/cubist/Blokkia_Plane.h"

// Overlapping cubist shapes: circles, soft-cornered squares or hexagons in a
// staggered honeycomb, grown past their pitch so that neighbours overlap,
// rendered flat like the 3-D style without its shading.
class Okkerlapping : public Blokkia_Plane
{
public:
    Okkerlapping();

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    void installFactoryPresets() override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void layOutTiles(const CubistSettings& settings, const SxImageRgbaBytes& image,
                     std::vector<ShapeTile>& into) const override;
    void render(LayerRenderContext* context) override;

    // The coverage mask of the current tileStyle ("circle" for a style it lacks).
    uint8_t sampleShapeMask(const ShapeTile& tile, float x, float y, bool fullSize) const;

private:
    static const SxImageAlphaByte* coverageMask(int tileStyle);
};
