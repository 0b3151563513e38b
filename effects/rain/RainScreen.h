#pragma once

#include "core/SxImageAlphaByte.h"
#include "effects/precipitation/PrecipitationStyle.h"
#include "effects/rain/RainSettings.h"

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
//
// The settings are the fields of RainSettings, edited on the message thread;
// a render reads the copy it took when it started (rendered()).
class RainScreen : public PrecipitationStyle, public RainSettings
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
    void buildControls() override;
    bool usesScrollingTabPages() const override { return true; }
    void syncControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void sourceImageChanged() override;
    void render(LayerRenderContext* context) override;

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

    // Reset, randomise, save and load of the rain settings, and their slider rows.
    static const stylesettings::Table<RainSettings>& settingsTable();

    static constexpr const char* cloudGroup = "RainBackground";
    static constexpr const char* cloudThumbnailsGroup = "Thumbnail_RainBackground";
    static constexpr const char* rainGroup = "Rain";

    // Render caches (used under the render lock).
    SxRef<SxImageAlphaByte> cloudTexture;
    SxRef<SxImageRgbaBytes> dryResult;
    SxRef<SxImageRgbaBytes> rainResult;

    // Controls (null while the page is not built).
    SxLabelSlider* fadeSlider = nullptr;
    SxLabelImageListSlider* cloudImageListSlider = nullptr;

protected:
    // The settings of the running render.
    const RainSettings& rendered() const { return settingsSnapshot.rendering(); }
    // For a step: the running render's settings, or the settings taken now.
    const RainSettings& stepSettings();

    // Steps 1-3 of a render: base render, result images of the source's size,
    // the cloud texture. False without a source.
    bool beginRender(LayerRenderContext* context);
    // Grey mix, tone (unless left out) and brightness of rainResult in place.
    void toneDown(bool withToneColour = true);
    // Local contrast of rainResult at the radius (times the scale).
    void sharpenRain(LayerRenderContext* context, double radius);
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

    // The vignette ellipse (radii 1.35 x the half sizes) rendered into a mask
    // of the given size and the vignette colour laid through it at alpha.
    void shadeEdges(SxImageRgbaBytes& image, int maskWidth, int maskHeight, double innerFraction, int alpha);

    void freeCloudTexture();
    void freeResults();

private:
    stylesettings::Snapshot<RainSettings> settingsSnapshot;
};
