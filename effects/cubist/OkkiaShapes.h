#pragma once

#include "effects/cubist/Blokkia_Plane.h"

// Packed cubist shapes: circles, suns, random shapes, flowers, puff balls or
// bullseyes of decreasing size dropped at seeded free spots until no room is
// left, never overlapping, laid flat over the paper. The full-size render
// draws the preview's layout scaled up.
class OkkiaShapes : public Blokkia_Plane
{
public:
    OkkiaShapes();

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void layOutTiles(const CubistSettings& settings, const SxImageRgbaBytes& image,
                     std::vector<ShapeTile>& into) const override;
    void render(LayerRenderContext* context) override;

    // The coverage mask of the current tileStyle ("circle" for a style it lacks).
    uint8_t sampleShapeMask(const ShapeTile& tile, float x, float y, bool fullSize) const;
    // At least 4 pixels inside every border of the image.
    bool isFreeSpot(const SxStrokePoint& point, const SxImageRgbaBytes& image) const;
    // The first of up to 10,000 seeded candidates that is a free spot; the
    // counter advances by 2 per candidate. False when none is.
    bool findFreeSpot(int& counter, const SxImageRgbaBytes& image, SxStrokePoint& point) const;
    // Whether the brush left the tile on: a point hits within the shape's
    // radius plus 5 pixels; the last hit decides.
    static bool tileIsOnByRadius(const ShapeTile& tile, const std::vector<UserClick>& clicks);

    SxLabelSlider* imageShiftSlider = nullptr;

private:
    static const SxImageAlphaByte* coverageMask(int tileStyle);
    static void rescaleTiles(std::vector<ShapeTile>& tiles, const SxStrokePoint& newSize,
                             const SxStrokePoint& oldSize);
};
