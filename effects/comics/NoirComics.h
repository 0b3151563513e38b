#pragma once

#include "effects/comics/Comic.h"

#include <vector>

// A toned black-and-white comic in which only the colours near one kept hue
// stay coloured.
class NoirComics : public Comic, public NoirComicsSettings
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

    // Reset, save and load of this style's keys ("contrast", the base's
    // field, among them) and the variance row.
    static const stylesettings::Table<NoirComics>& noirTable();

    std::vector<uint32_t> sourcePalette;

private:
    stylesettings::Snapshot<NoirComicsSettings> noirSnapshot;
};
