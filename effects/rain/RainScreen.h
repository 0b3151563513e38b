#pragma once

#include "effects/shared/EffectBrushPanel.h"
#include "layers/Layer.h"
#include "ui/SxBrushToolCallback.h"

#include <cstdint>
#include <functional>

class SxImageAlphaByte;
class SxLabelImageListSlider;
class SxLabelSlider;
class SxMainTabComponent;

// The rain look: the photograph toned down to a grey wet day, a cloud sky that
// fades out toward the ground, falling rain streaks that fade out likewise and
// a vignette. Base of the rain family. Brushing takes the rain away and keeps
// toning, clouds and vignette.
class RainScreen : public Layer, public SxBrushToolCallback
{
public:
    RainScreen();
    ~RainScreen() override;

    void imageListItemChosen(GenericImageList* list, int index) override;
    Layer* newInstance() override;
    void releaseControls() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::Component* buildToolPanel() override;
    void buildControls() override;
    bool usesScrollingTabPages() const override { return true; }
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
    // Loads cloudTexture when a name is set and it is not loaded (scale unused).
    virtual void loadCloudTexture(float scale);
    // Paints the rain streaks onto the image.
    virtual void applyRain(SxImageRgbaBytes& image, LayerRenderContext* context);
    // Darkens the image with the cloud texture, fading out toward the ground.
    virtual void applyClouds(SxImageRgbaBytes& image, LayerRenderContext* context);
    // Shades the image's edges with the vignette colour.
    virtual void applyVignette(SxImageRgbaBytes& image, LayerRenderContext* context);

    // The streak indices (thickness, length, direction) of the settings.
    static void rainIndices(float thickness, float length, float angle, int& t, int& l, int& a);
    // "%d-%d-%d-RainImage".
    static juce::String rainMaskName(int t, int l, int a);
    // Paints streaks (rain colour, opacity, fade distance as a fraction of the
    // height) onto image; streaks outside it count as transparent black.
    static void paintRainStreaks(SxImageRgbaBytes& image, const SxImageRgbaBytes& streaks, uint32_t rainColour,
                                 float opacity, float fade);
    // A stored cloud name in its current form.
    static juce::String normalisedCloudName(const juce::String& stored);

    static constexpr const char* cloudGroup = "RainBackground";
    static constexpr const char* cloudThumbnailsGroup = "Thumbnail_RainBackground";
    static constexpr const char* rainGroup = "Rain";

    juce::String grungeFileName;
    float strength = 0.75f;
    float rainThickness = 0.5f;
    float rainLength = 0.5f;
    float rainAngle = 0.0f;
    float rainFade = 0.5f;
    float textureStrength = 0.5f;
    float saturationStrength = 0.73f;
    float brightnessStrength = 0.5f;
    float contrastStrength = 0.5f;
    float spotlightStrength = 0.7f;
    uint32_t toneColor = 0;
    float toneColorStrength = 0.25f;
    uint32_t rainColor = 0;
    uint32_t vingetteColor = 0;
    // Stored, restored and randomised only.
    float vingetteColorStrength = 0.25f;

    SxImageAlphaByte* cloudTexture = nullptr;
    SxImageRgbaBytes* rainStreakImage = nullptr;
    SxImageRgbaBytes* dryResult = nullptr;
    SxImageRgbaBytes* rainResult = nullptr;

    // Controls (null while the page is not built).
    SxLabelSlider* fadeSlider = nullptr;
    SxLabelImageListSlider* cloudImageListSlider = nullptr;
    EffectBrushPanel brushPanel { EffectBrushState::Family::rain };

protected:
    // The fade distance d as a fraction of the picture height.
    float fadeDistance() const;
    // Steps 1-3 of a render: base render, result images of the source's size,
    // the cloud texture. False without a source.
    bool beginRender(LayerRenderContext* context);
    // Grey mix, tone (unless left out) and brightness of rainResult in place.
    void toneDown(bool withToneColour = true);
    // dryResult from rainResult, clouds and vignette on both, rain on
    // rainResult, then finish on both, the source's alpha on both, the
    // streaks freed.
    void finishRender(LayerRenderContext* context,
                      const std::function<void(SxImageRgbaBytes& image)>& finish = {});

    // The "Adjust" page; extraRow adds rows between the contrast and the
    // vignette rows; vignetteBesideTone puts the vignette in the saturation's
    // place; lastRows adds rows after the clouds.
    void buildAdjustPage(const std::function<void(SxMainTabComponent& page)>& extraRow,
                         bool vignetteBesideTone = false,
                         const std::function<void(SxMainTabComponent& page)>& lastRows = {});
    void addSliderRow(SxMainTabComponent& page, SxLabelSlider* row, float& value, const juce::String& tooltip,
                      bool pairLeft);

    // The vignette ellipse (radii 1.35 x the half sizes) rendered into a mask
    // of the given size and the vignette colour laid through it at alpha.
    void shadeEdges(SxImageRgbaBytes& image, int maskWidth, int maskHeight, double innerFraction, int alpha) const;

    void freeCloudTexture();
    void freeResults();
    void freeStreaks();
};
