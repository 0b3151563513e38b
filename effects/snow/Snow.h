#pragma once

#include "core/SxImageAlphaByte.h"
#include "effects/precipitation/PrecipitationStyle.h"
#include "effects/snow/SnowSettings.h"

class SxImageAlphaByte;
class SxLabelImageListSlider;

// A winter scene: the photograph washed out and whitened, falling snow from a
// texture screened over it with a vertical fade, and a cloud texture that
// lightens the sky. Brushing shows the picture without the snow (a little
// darker, clouds kept).
//
// The settings are the fields of SnowSettings, edited on the message thread;
// a render reads the copy it took when it started.
class Snow : public PrecipitationStyle, public SnowSettings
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
    void buildControls() override;
    void syncControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void sourceImageChanged() override;
    void render(LayerRenderContext* context) override;

    // Loads each named texture that is not loaded (the group's first entry
    // when the name is missing); the scale is not used.
    virtual void loadSnowTextures(float scale);
    virtual void renderFinished() {}
    // Screens the snow texture, fitted to the picture, over the image.
    virtual void applySnowfall(SxImageRgbaBytes& image, LayerRenderContext* context);
    // Lightens the image with the cloud texture stretched over it.
    virtual void applyMist(SxImageRgbaBytes& image, LayerRenderContext* context);

    // Reset, randomise, save and load of the snow settings, and their slider rows.
    static const stylesettings::Table<SnowSettings>& settingsTable();

    static constexpr const char* mistGroup = "Mist";
    static constexpr const char* snowGroup = "SnowContent";

    // Render caches (used under the render lock).
    SxRef<SxImageAlphaByte> mistTexture;
    // The snow texture as loaded, and a copy fitted to the last render size.
    SxRef<SxImageAlphaByte> snowTexture;
    SxRef<SxImageAlphaByte> fittedSnow;
    // The pictures with and without the snow.
    SxRef<SxImageRgbaBytes> snowResult;
    SxRef<SxImageRgbaBytes> snowFreeResult;

    SxLabelImageListSlider* snowList = nullptr;
    SxLabelImageListSlider* cloudList = nullptr;

private:
    // For a step: the running render's settings, or the settings taken now.
    const SnowSettings& stepSettings();
    void freeMist();
    void freeSnow();

    stylesettings::Snapshot<SnowSettings> settingsSnapshot;
};
