#pragma once

#include "effects/shared/EffectBrushPanel.h"
#include "layers/Layer.h"
#include "ui/SxBrushToolCallback.h"

class SxImageAlphaByte;
class SxLabelImageListSlider;
class SxMainTabComponent;

// A winter scene: the photograph washed out and whitened, falling snow from a
// texture screened over it with a vertical fade, and a cloud texture that
// lightens the sky. Brushing shows the picture without the snow (a little
// darker, clouds kept).
class Snow : public Layer, public SxBrushToolCallback
{
public:
    Snow();
    ~Snow() override;

    void imageListItemChosen(GenericImageList* list, int index) override;
    Layer* newInstance() override;
    void releaseControls() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::Component* buildToolPanel() override;
    void buildControls() override;
    int getMainTabCount() const override;
    void controlChanged(juce::Component* control) override;
    void syncControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void sourceImageChanged() override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;
    SxImageRgbaBytes* getRenderedImage(LayerRenderContext* context) override;
    bool handleKeyPress(const juce::KeyPress& key) override;

    SxImageAlphaByte* getBrushMask() override;

    // The family brush mask.
    virtual SxImageAlphaByte* brushMask();
    // Loads each named texture that is not loaded (the group's first entry
    // when the name is missing); the scale is not used.
    virtual void loadSnowTextures(float scale);
    virtual void renderFinished() {}
    // Screens the snow texture, fitted to the picture, over the image.
    virtual void applySnowfall(SxImageRgbaBytes& image, LayerRenderContext* context);
    // Lightens the image with the cloud texture stretched over it.
    virtual void applyMist(SxImageRgbaBytes& image, LayerRenderContext* context);

    static constexpr const char* mistGroup = "Mist";
    static constexpr const char* snowGroup = "SnowContent";

    juce::String grungeFileName;
    juce::String snowFileName;
    float strength = 0.75f;
    float rainFade = 0.5f;
    float textureStrength = 0.5f;
    float saturationStrength = 0.73f;
    float brightnessStrength = 0.5f;
    float contrastStrength = 0.5f;
    // Stored and restored only.
    float spotlightStrength = 0.7f;
    float vingetteColorStrength = 0.25f;
    uint32_t vingetteColor = 0;

    SxImageAlphaByte* mistTexture = nullptr;
    // The snow texture as loaded, and a copy fitted to the last render size.
    SxImageAlphaByte* snowTexture = nullptr;
    SxImageAlphaByte* fittedSnow = nullptr;
    // The pictures with and without the snow.
    SxImageRgbaBytes* snowResult = nullptr;
    SxImageRgbaBytes* snowFreeResult = nullptr;

    SxLabelImageListSlider* snowList = nullptr;
    SxLabelImageListSlider* cloudList = nullptr;
    EffectBrushPanel brushPanel { EffectBrushState::Family::snow };

private:
    void freeMist();
    void freeSnow();
    void freeResults();
    SxLabelImageListSlider* addTextureRow(SxMainTabComponent& page, const char* name, const char* label, float& value,
                                          const char* thumbnails, const char* title, const char* sliderTooltip,
                                          const char* listTooltip);
};
