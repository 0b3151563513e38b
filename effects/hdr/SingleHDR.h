#pragma once

#include "core/SxSmartPtr.h"
#include "effects/hdr/HDRSettings.h"
#include "effects/shared/EffectBrushPanel.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "ui/SxBrushToolCallback.h"

#include <functional>

class SxLabelImageListSlider;
class SxLabelSlider;
class SxLabelImageListTwoSliders;
class SxMainTabComponent;
class SxRGBSlider;

// The single-image HDR look: strong local contrast from a local histogram
// equalisation, a colour wash laid over in Overlay mode, film grain and a dark
// vignette. One implementation of the HDR family: its kind chooses the
// picture a render starts from, the HDR step, the own settings and the first
// control rows. Brushing takes the HDR step away and keeps wash, grain and
// vignette.
//
// The settings are the fields of HDRSettings, edited on the message thread;
// a render reads the copy it took when it started (rendered()).
//
// Every render of the family holds one process-wide recursive lock
// (renderLock) from start to end; the textures and the two brush pictures are
// made, used and freed only under it.
class SingleHDR : public Layer, public SxBrushToolCallback, public HDRSettings
{
public:
    SingleHDR();
    explicit SingleHDR(HDRKind kind);
    ~SingleHDR() override;

    void imageListItemChosen(GenericImageList* list, int index) override;
    Layer* newInstance() override;
    void releaseControls() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void mainTabChanged(SxMainTabComponent* page) override;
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
    // Loads each texture that is named and not loaded (none when its entry is missing).
    virtual void loadTextures();
    // The vignette on one picture.
    virtual void applyVignette(SxImageRgbaBytes& picture, LayerRenderContext* context);
    // The colour wash on hdrResult and plainResult.
    virtual void applyColorTexture(LayerRenderContext* context);
    // The grain on hdrResult and plainResult.
    virtual void applyGrain(LayerRenderContext* context);
    // The HDR step on picture in place.
    virtual void applyHdr(LayerRenderContext* context, SxImageRgbaBytes& picture, const SxImageRgbaBytes& source);

    // Makes plainResult and hdrResult of the source's size while the family
    // brush mask exists.
    void ensureResultImages(LayerRenderContext* context);

    // The lock every render of the family holds.
    static juce::CriticalSection& renderLock();

    static constexpr const char* grainsGroup = "Toneforge_Grains";
    static constexpr const char* colorsGroup = "Toneforge_Colors";
    static constexpr const char* grainThumbnailsGroup = "Thumbnail_Toneforge_Grains";
    static constexpr const char* colorThumbnailsGroup = "Thumbnail_Toneforge_Colors";

    // The settings every kind keeps, saved first; then the kind's own.
    static const stylesettings::Table<HDRSettings>& sharedSettingsTable();
    static const stylesettings::Table<HDRSettings>& ownSettingsTable(HDRKind kind);

    const HDRKind kind;

    SxRef<SxImageRgbaBytes> grainTexture;
    SxRef<SxImageRgbaBytes> colorTexture;
    // The pictures with and without the HDR step, while the brush mask exists.
    SxRef<SxImageRgbaBytes> hdrResult;
    SxRef<SxImageRgbaBytes> plainResult;

    // Controls (null while the page is not built).
    SxLabelImageListSlider* grainList = nullptr;
    SxLabelImageListTwoSliders* colorList = nullptr;
    // The kind's own rows (null while the page is not built or in other kinds).
    SxSlider* shadowStrengthSlider = nullptr;
    SxSlider* contrastStrengthSlider = nullptr;
    SxSlider* saturationSlider = nullptr;
    SxSlider* highlightStrengthSlider = nullptr;
    SxRGBSlider* colorStrengthSliders = nullptr;
    EffectBrushPanel brushPanel { EffectBrushState::Family::hdr };

protected:
    // The settings of the running render.
    const HDRSettings& rendered() const { return settingsSnapshot.rendering(); }
    // For a step: the running render's settings, or, called outside a render
    // (under the render lock), the settings taken now.
    const HDRSettings& stepSettings();

    // Release an image that renders use, after any running render.
    void freeUnderRenderLock(SxRef<SxImageRgbaBytes>& image);
    void freeTextures();
    void freeResults();

private:
    void drawGrainName();
    void drawColorName();
    // The reset and the random draws of a kind.
    void resetAs(HDRKind resetKind);
    void randomizeAs(HDRKind randomKind);

    // The render of the family: steps 1-3 and 6-11 around the kind's
    // starting picture and HDR step.
    void renderSkeleton(LayerRenderContext* context);
    // Fills plainResult (when it exists) and picture from the source and runs
    // the kind's HDR step on picture.
    void preparePicture(LayerRenderContext* context, SxImageRgbaBytes& picture, const SxImageRgbaBytes& source);

    // The "Adjust" page: the kind's first rows, the two vignette rows and
    // the grain and colour rows.
    void addOwnRows(SxMainTabComponent& page);
    void addGrainAndColorRows(SxMainTabComponent& page);
    // A slider row of a setting of the table, reporting to this style.
    SxLabelSlider* addSliderRow(SxMainTabComponent& page, const stylesettings::Table<HDRSettings>& table,
                           const char* key);
    // Keeps the grey weights at a sum of 1 after one of them moved.
    void shareWeights(const juce::String& movedSlider);
    void publishSettings();

    void takeSettings();

    // Guards the published settings.
    juce::SpinLock settingsLock;
    // A render is running (under the render lock).
    bool insideRender = false;
    stylesettings::Snapshot<HDRSettings> settingsSnapshot;
};
