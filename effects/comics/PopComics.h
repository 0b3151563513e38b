#pragma once

#include "effects/comics/Comic.h"

#include <vector>

class SxLabelSixColorPickers;
class SxThreeImageButton;

// A comic printed with six user colours and the smooth steps between
// neighbouring ones.
class PopComics : public Comic, public PopComicsSettings
{
public:
    PopComics();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    void resetParameters() override;
    void randomizeParameters() override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void controlChanged(juce::Component* control) override;
    void buildControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void reduceColors(SxImageRgbaBytes& out, LayerRenderContext* context) override;

    // The six default colours shuffled.
    virtual void randomizeColors();

    static const uint32_t defaultColors[6];
    SxThreeImageButton* randomButton = nullptr;
    SxLabelSixColorPickers* colorPickersComponent = nullptr;

protected:
    // Replaces the list's contents in place.
    void setColors(const std::vector<uint32_t>& colours);

private:
    stylesettings::Snapshot<PopComicsSettings> colourSnapshot;
};
