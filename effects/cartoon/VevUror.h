#pragma once

#include "effects/cartoon/Vectorize.h"
#include "ui/controls/SxLabelFiveColorPickers.h"
#include "ui/controls/SxThreeImageButton.h"

#include <array>

// A cartoon in a five-colour palette: after the smoothing the band filter maps
// each pixel's brightness through a ramp of the five colours, then adjusts
// saturation, brightness and sharpness. The palette can be drawn at random
// from the working image.
class VevUror : public Vectorize, public VevUrorSettings
{
public:
    VevUror();
    ~VevUror() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    int getMainTabCount() const override;
    void controlChanged(juce::Component* control) override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    // The family's, then a palette drawn from the new working image.
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void filterBand(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView) override;

    // Five colours picked at random from a palette of the owner's working
    // image, sorted dark to light; nothing without a working image. Places an
    // extraction too small to fill keep the default colours.
    virtual void paletteFromImage();

    // Blue, magenta, green, orange, purple.
    static std::array<uint32_t, 5> defaultPalette();
    // 0.3 R + 0.59 G + 0.11 B.
    static float luminance(uint32_t colour);

    // Keys, defaults, ranges, random rules and slider rows of the own
    // settings in saved order: edgeSmoothing and the palette, then
    // (laterOwnSettingsTable) brightness. The palette is drawn between the two.
    static const stylesettings::Table<VevUrorSettings>& ownSettingsTable();
    static const stylesettings::Table<VevUrorSettings>& laterOwnSettingsTable();

    juce::Component::SafePointer<SxThreeImageButton> randomButton;
    juce::Component::SafePointer<SxLabelFiveColorPickers> colorPickers;

protected:
    void addFilterInputs(std::vector<float>& inputs) const override;

private:
    void setDefaultPalette();
    std::array<uint32_t*, 5> palette();

    stylesettings::Snapshot<VevUrorSettings> ownSnapshot;
};
