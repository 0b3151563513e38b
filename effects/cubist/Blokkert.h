#pragma once

#include "effects/cubist/Blokkia_Plane.h"

// Cubist 3-D tiles: cubes, squares, triangles or diamonds on offset grids,
// shaded by a grey overlay, each tile levelled on its own and laid straight
// onto the paper (no plane).
class Blokkert : public Blokkia_Plane
{
public:
    Blokkert();

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    void installFactoryPresets() override;
    void layOutTiles(const CubistSettings& settings, const SxImageRgbaBytes& image,
                     std::vector<ShapeTile>& into) const override;
    void render(LayerRenderContext* context) override;

    // The coverage and shading masks of the current tileStyle.
    uint8_t sampleCubeMask(const ShapeTile& tile, float x, float y, bool fullSize) const;
    uint8_t sampleCubeShade(const ShapeTile& tile, float x, float y, bool fullSize) const;

protected:
    static TileMasks cubeMasks(int tileStyle);
};
