#pragma once

#include "effects/grunge/Grunge.h"

// An old stained print on aged paper: the colour washed out, a tone, the
// grunge textures soft-lighting the picture, a tinted paper overlay and the edge.
class GrungeDistressed : public Grunge
{
public:
    GrungeDistressed();
    ~GrungeDistressed() override;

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
    // The aged-paper composite: soft-lit grunge textures, the paper, the edge.
    void applyTextures(LayerRenderContext* context) override;

    SxLabelImageListSlider* paperPicker = nullptr;
    uint32_t agedPaperColor = 0;
    float agedPaperStrength = 0.0f;
    float agedTintPaperStrength = 0.0f;
    juce::String papersFileName;
    SxImageRgbaBytes* paperTexture = nullptr;
    float fade = 0.0f;
};
