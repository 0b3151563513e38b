#pragma once

#include "effects/portrait/OilRealism.h"

class SxLabelSixColorPickers;
class SxThreeImageButton;

// The painted portrait over a recoloured photograph: every pixel takes the hue
// of the nearest of up to six palette colours picked from the photograph,
// keeping its own saturation and lightness.
class ColorfulPortrait : public OilRealism
{
public:
    ColorfulPortrait();

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    int getMainTabCount() const override;
    void buildControls() override;
    void releaseControls() override;
    void syncControls() override;
    void controlChanged(juce::Component* control) override;
    void installFactoryPresets() override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void applyPaletteColors(SxImageRgbaBytes& image) override;
    bool isPaletteStyle() const override;

    // Up to six colours of the source image, saturated and brightened a little,
    // drawn at random into the colour list; nothing without a source image.
    void pickPortraitPalette();
    // The recolouring of the image with a palette (every pixel the hue of its
    // nearest entry, the first of equally near ones); only the saturation
    // boost with an empty palette.
    static void recolourWithPalette(SxImageRgbaBytes& image, const std::vector<uint32_t>& palette);

    SxThreeImageButton* randomButton = nullptr;
    SxLabelSixColorPickers* colorPickersComponent = nullptr;

private:
    // What the pickers past the end of a short palette show and edit.
    juce::uint32 spareColours[6] = {};
};
