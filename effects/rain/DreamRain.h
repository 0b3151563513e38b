#pragma once

#include "effects/rain/RainScreen.h"

// The rain look over a soft glow: the photograph blurred and laid over itself
// in Overlay mode, mixed back with the sharp photograph, before the rain
// steps. Local contrast at three times the base radius and a softer vignette.
class DreamRain : public RainScreen, public RomanticSettings
{
public:
    DreamRain();

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void render(LayerRenderContext* context) override;
    void applyVignette(SxImageRgbaBytes& image, LayerRenderContext* context) override;

    // The glow share's key, default, random rule and slider row.
    static const stylesettings::Table<RomanticSettings>& romanticTable();

private:
    stylesettings::Snapshot<RomanticSettings> romanticSnapshot;
};
