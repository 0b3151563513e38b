#pragma once

#include "effects/woodblock/GraphicNovel.h"

class SxLabelFiveColorPickers;
class SxThreeImageButton;

// The woodblock print in gradients between five chosen colours, which the
// user picks or a button draws from the photograph, in place of the colours
// taken from the photo.
class PaletteColors : public GraphicNovel
{
public:
    PaletteColors();
    ~PaletteColors() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void controlChanged(juce::Component* control) override;
    void buildControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void render(LayerRenderContext* context) override;

    // Draws the five colours from a palette of the application's source
    // image; nothing changes without one.
    void pickPaletteColors();

    // The gradient palette of the render: n = trunc((numberColors x 35 + 5) / 4)
    // steps from each colour to the next, then the fifth colour, sorted by
    // R + G + B.
    std::vector<uint32_t> gradientPalette() const;
    // The same of the given settings.
    static std::vector<uint32_t> gradientPaletteOf(const WoodblockSettings& settings);

    SxThreeImageButton* randomColorsButton = nullptr;
    SxLabelFiveColorPickers* palettePickers = nullptr;

private:
    // The paper kept at the output's size between previews.
    void paintCachedPaper(SxImageRgbaBytes& out, bool fullResolution);
};
