#pragma once

#include "effects/watercolor/Watercolor.h"

#include <cstdint>

class SxThreeImageButton;

// The two colours of the duotone: packed (alpha in the low byte, then red,
// green, blue).
struct TwoToneColours
{
    uint32_t color1 = 0;
    uint32_t color2 = 0;
};

// The watercolour painting of a duotone: before painting, each pixel's
// brightness is placed on ramps from black through two user colours to white
// and the two are mixed by how blue the pixel is. Renders read the colours
// from the copy they took when they started, as they do the other settings.
class TwoTone : public Watercolor, public TwoToneColours
{
public:
    TwoTone();
    ~TwoTone() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    bool usesScrollingTabPages() const override;
    int getMainTabCount() const override;
    void controlChanged(juce::Component* control) override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void adjustColors(SxImageRgbaBytes& image) override;

    // The "Randomize Colors" button (null while the controls are not built).
    SxThreeImageButton* randomColorsButton = nullptr;

private:
    void setDefaultColors();
    void randomizeColors();

    stylesettings::Snapshot<TwoToneColours> coloursSnapshot;
};
