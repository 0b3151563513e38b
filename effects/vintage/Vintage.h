#pragma once

#include "effects/vintage/VintageStyleParts.h"
#include "layers/Layer.h"
#include "ui/SxBrushToolCallback.h"

class SxLabelImageList;
class SxLabelImageListWithColorPickerInImageList;

// An old print on aged paper: the photograph, toned with an age colour, laid into a worn-paper
// texture and faded into it towards its edges, an optional old border over a background
// colour, and film grain.
class Vintage : public Layer, public SxBrushToolCallback
{
public:
    Vintage();
    ~Vintage() override;

    void imageListItemChosen(GenericImageList* list, int index) override;
    Layer* newInstance() override;
    void releaseControls() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    juce::Component* buildToolPanel() override;
    void buildControls() override;
    bool usesScrollingTabPages() const override { return true; }
    int getMainTabCount() const override;
    void controlChanged(juce::Component* control) override;
    void syncControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadLegacyParameters(const juce::StringArray& lines) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void sourceImageChanged() override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;
    SxImageRgbaBytes* getRenderedImage(LayerRenderContext* context) override;

    // Loads the textures for a render; the scale is not used.
    virtual void loadTextures(float scale);
    // Nothing calls it.
    virtual void unusedHook() {}

    // Age tint of the photograph; without textures the paper itself.
    uint32_t ageColor = 0;
    // Shows through the transparent parts of the border.
    uint32_t paperColor = 0;
    // Stored and restored only.
    float paperStrength = 1.0f;
    float textureStrength = 0.5f;
    float strength = 0.5f;
    float imageFadeOut = 0.5f;
    // Stored and restored only.
    float outlineStrength = 0.25f;
    float imageFade = 0.75f;
    int32_t mergeStyle = 1;
    float contrast = 0.0f;
    juce::String overlayName;
    juce::String borderName;

    SxImageRgbaBytes* overlayImage = nullptr;
    SxImageRgbaBytes* borderImage = nullptr;
    SxImageAlphaByte* grainMask = nullptr;

    SxLabelImageList* overlayList = nullptr;
    SxLabelImageListWithColorPickerInImageList* borderList = nullptr;

    // The members the shared vintage code works on.
    vintageparts::Fields fields();
    vintageparts::Textures textures();
};
