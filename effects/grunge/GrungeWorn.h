#pragma once

#include "effects/grunge/Grunge.h"

// The toned photo worn away by the two grunge textures over a tinted paper,
// closed by the edge.
class GrungeWorn : public Grunge
{
public:
    GrungeWorn();
    ~GrungeWorn() override;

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
    // Empty: the render does its own texture work.
    void applyTextures(LayerRenderContext* context) override;

    uint32_t agedPaperColor = 0;
    float agedTintPaperStrength = 0.0f;
    juce::String papersFileName;
    SxImageRgbaBytes* paperTexture = nullptr;
    SxLabelImageListSlider* grungeTexturePicker = nullptr;
    SxLabelImageListSlider* grunge2TexturePicker = nullptr;
    SxColorChipImageListSlider* paperPicker = nullptr;
};
