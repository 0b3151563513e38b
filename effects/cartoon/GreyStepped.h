#pragma once

#include "effects/cartoon/Vectorize.h"
#include "ui/controls/SxLabelColorPicker.h"

// A single-colour cartoon: the band filter turns the colours grey before the
// smoothing, and the grey picture is screened with the "Toon Shade" colour.
class GreyStepped : public Vectorize, public GreySteppedSettings
{
public:
    GreyStepped();
    ~GreyStepped() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    int getMainTabCount() const override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    // The family render, then the screen with monoColor of the output and of
    // the clean colours; both keep the alpha of the family render.
    void render(LayerRenderContext* context) override;
    void filterBand(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView) override;

    // The number of smoothing passes for a colour smoothing: trunc(4 c + 2).
    static int smoothingPasses(float colorSmoothing);

    // Keys, defaults, ranges and random rules of the own settings in saved
    // order (the random channels of monoColor are drawn before them).
    static const stylesettings::Table<GreySteppedSettings>& ownSettingsTable();

    juce::Component::SafePointer<SxLabelColorPicker> monoColorPicker;

private:
    stylesettings::Snapshot<GreySteppedSettings> ownSnapshot;
};
