#pragma once

#include "effects/grunge/Grunge.h"

// A hard, gritty print on aged paper: large-radius contrast, small-radius
// sharpening (a softening for old presets), a tone, soft-lit grunge textures,
// a tinted paper overlay and the edge.
class GrungeGritty : public Grunge
{
public:
    GrungeGritty();
    ~GrungeGritty() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    int getMainTabCount() const override;
    void imageListItemChosen(GenericImageList* list, int index) override;
    void syncControls() override;
    void buildControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadLegacyParameters(const juce::StringArray& tokens) override;
    void sourceImageChanged() override;
    void render(LayerRenderContext* context) override;

    void renderHook() override;
    void spareHook() override;
    // The aged-paper composite on this style's paper fields.
    void applyTextures(LayerRenderContext* context) override;

    float aceStrength = 0.0f;
    float softenSharpen = 0.0f;
    uint32_t agedPaperColor = 0;
    float agedPaperStrength = 0.0f;
    float agedTintPaperStrength = 0.0f;
    juce::String papersFileName;
    SxImageRgbaBytes* paperTexture = nullptr;
    SxLabelImageListSlider* paperPicker = nullptr;
};
