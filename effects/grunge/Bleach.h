#pragma once

#include "effects/grunge/Grunge.h"

// The grunge style with a bleach wash in place of the local contrast: the
// colour is pulled towards the grey of a hard-light blend of each pixel with
// its own grey.
class Bleach : public Grunge, public BleachSettings
{
public:
    Bleach();

    Layer* newInstance() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    void buildControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadLegacyParameters(const juce::StringArray& tokens) override;
    void render(LayerRenderContext* context) override;

    static const stylesettings::Table<BleachSettings>& bleachTable();

private:
    stylesettings::Snapshot<BleachSettings> bleachSnapshot;
};
