#pragma once

#include "core/SxSmartPtr.h"
#include "effects/cubist/Blokkia_Plane.h"

class SxColorChipSelectionSlider;

// Photo tiles with a coloured border along each tile's inner edge: circles
// and squares on an even grid fitted to the image, interlocking triangles or
// a honeycomb of hexagons, rendered flat like the overlapping-shapes style.
class PhotoGrid : public Blokkia_Plane, public PhotoGridBorder
{
public:
    PhotoGrid();

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void layOutTiles(const CubistSettings& settings, const SxImageRgbaBytes& image,
                     std::vector<ShapeTile>& into) const override;
    void render(LayerRenderContext* context) override;

    // The coverage mask of the current tileStyle.
    uint8_t sampleShapeMask(const ShapeTile& tile, float x, float y, bool fullSize) const;
    // Rebuilds borderMask for the current tiles and scale.
    void buildBorderMask(float scale);
    // The padded border band of the tiles at the scale (null without a border).
    static SxRef<SxImageAlphaByte> makeBorderMask(const std::vector<ShapeTile>& tiles, const PhotoGridBorder& border,
                                                  int tileStyle, float scale);

    // Reset, save and load of the border settings.
    static const stylesettings::Table<PhotoGridBorder>& borderTable();

    SxColorChipSelectionSlider* borderSlider = nullptr;

    // The padded border band of buildBorderMask (null without a border).
    SxRef<SxImageAlphaByte> borderMask;

private:
    static const SxImageAlphaByte* coverageMask(int tileStyle);

    stylesettings::Snapshot<PhotoGridBorder> borderSnapshot;
};
