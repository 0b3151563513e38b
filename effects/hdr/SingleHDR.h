#pragma once

#include "effects/shared/EffectBrushPanel.h"
#include "layers/Layer.h"
#include "ui/SxBrushToolCallback.h"

#include <functional>

class SxLabelImageListSlider;
class SxLabelImageListTwoSliders;
class SxMainTabComponent;

// The single-image HDR look: strong local contrast from a local histogram
// equalisation, a colour wash laid over in Overlay mode, film grain and a dark
// vignette. Base of the HDR family, whose styles replace only the picture
// they start from and their HDR step. Brushing takes the HDR step away and
// keeps wash, grain and vignette.
//
// Every render of the family holds one process-wide recursive lock
// (renderLock) from start to end; the textures and the two brush pictures are
// made, used and freed only under it.
class SingleHDR : public Layer, public SxBrushToolCallback
{
public:
    SingleHDR();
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

    float radius = 0.25f;
    float strength = 1.0f;
    // Stored and restored only.
    float smoothing = 0.15f;
    float vignette = 0.5f;
    float vignetteStrength = 0.0f;
    juce::String backGroundFileName;
    float textureStrength = 0.0f;
    juce::String colorFileName;
    float colorStrength = 0.0f;
    float colorShift = 0.0f;

    SxImageRgbaBytes* grainTexture = nullptr;
    SxImageRgbaBytes* colorTexture = nullptr;
    // The pictures with and without the HDR step, while the brush mask exists.
    SxImageRgbaBytes* hdrResult = nullptr;
    SxImageRgbaBytes* plainResult = nullptr;

    // Controls (null while the page is not built).
    SxLabelImageListSlider* grainList = nullptr;
    SxLabelImageListTwoSliders* colorList = nullptr;
    EffectBrushPanel brushPanel { EffectBrushState::Family::hdr };

protected:
    // The render of the family: steps 1-3 and 6-11 around prepare, which
    // fills plainResult (when it exists) and the HDR picture from the source
    // and runs the style's HDR step on the picture.
    void renderSkeleton(LayerRenderContext* context,
                        const std::function<void(SxImageRgbaBytes& picture, const SxImageRgbaBytes& source)>& prepare);

    // The base teardown of the controls and forgetting their references,
    // without recording the brush tool flags.
    void releaseControlsKeepingToolFlags();

    // The "Adjust" page with the pan tool's place left to the caller: the
    // page set up, then rowsBefore, then the two vignette rows (the fade with
    // its tooltip) and the grain and colour rows.
    SxMainTabComponent* buildAdjustPage(const std::function<void(SxMainTabComponent& page)>& rowsBefore,
                                        const juce::String& vignetteFadeTooltip);
    void finishAdjustPage(SxMainTabComponent& page, bool makePanToolCurrent);
    // The "Area" and "Strength" rows.
    void addAreaAndStrengthRows(SxMainTabComponent& page);
    static constexpr const char* vignetteFadeTooltip =
        "Add a darkened edge around the image move the slider right to increase the distance it covers.";
    // One slider row bound to value, reporting to this style.
    SxSlider* addSliderRow(SxMainTabComponent& page, const juce::String& name, const juce::String& label, float& value,
                           const juce::String& tooltip);

    // Release an image that renders use, after any running render.
    void freeUnderRenderLock(SxImageRgbaBytes*& image);
    void freeTextures();
    void freeResults();

private:
    void drawGrainName();
    void drawColorName();
};
