#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/cartoon/VectorizeSettings.h"
#include "effects/shared/EffectBrushState.h"
#include "layers/DualCoreEffect.h"
#include "layers/StyleSettings.h"
#include "ui/SxBrushToolCallback.h"

#include <cstdint>
#include <mutex>
#include <vector>

class SxBrushTool;
class SxImageButton;
class SxLabelSegmentController;
class SxLabelSlider;
class SxMainTabComponent;
class SxSlider;

// Flat, smoothed colour areas with a drawn outline. The colours are filtered
// in two overlapping bands on two threads; an outline mask is computed from
// the photograph at a fixed working size and laid over the colours in one of
// three colour modes; a brush mask painted by the user takes the outline away
// again without filtering anew. Base of the cartoon family, whose styles only
// replace the band filter and add a few settings.
//
// The settings are the fields of VectorizeSettings (and of a style's own
// struct), edited on the message thread; a render reads the copy it took when
// it started (rendered()).
//
// The brush mask, brush size and strength and the remembered active brush are
// shared by every object of the family (brushState()). The images here are
// replaced only on the message thread once a running preview render has
// ended, or on the render thread itself. A preview render keeps the filtered
// colours it made, and every render the outline at its working size, each
// with what it was made from, and uses them again while those inputs stay
// the same.
class Vectorize : public DualCoreEffect, public SxBrushToolCallback, public VectorizeSettings
{
public:
    Vectorize();
    ~Vectorize() override;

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
    // image: the working image; settings: the full-size image.
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;
    // Renders when needed, then lays the outline and the brush over the dirty
    // region of the clean colours: a brush stroke only composites again.
    SxImageRgbaBytes* getRenderedImage(LayerRenderContext* context) override;
    // "[" and "]" step the family brush size by 16 within 5..160.
    bool handleKeyPress(const juce::KeyPress& key) override;

    SxImageAlphaByte* getBrushMask() override;

    // The two bands each call filterBand.
    void renderTopHalf(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView) override;
    void renderBottomHalf(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView) override;
    // 140 rows.
    float getBandOverlap() override;
    // The source into the output, then the saturation raised by saturation and
    // by half of it.
    void preRender(LayerRenderContext* context) override;
    // The outline, when it reads only the source photo, while the bands are
    // filtered.
    void renderBesideBands(LayerRenderContext* context) override;

    // Takes the copy of the settings a render reads, unless the running
    // render has taken it (a render does this when it starts).
    void takeSettings();

    // The family brush mask.
    virtual SxImageAlphaByte* getFamilyBrushMask();
    // Nothing.
    virtual void spareHook();
    // Makes outlineMask from the filtered image (and the base image) by
    // outlineStyle.
    virtual void renderOutline(LayerRenderContext* context, SxImageRgbaBytes& image, SxImageRgbaBytes* baseImage);
    // Filters one band: bandCopy receives the result, bandView shows the same
    // rows of the work image.
    virtual void filterBand(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView);

    // The bilateral sampling of a band by its smaller side: 18 up to 850
    // pixels, 10 up to 1500, 8 above.
    static float bandSampling(const SxImageRgbaBytes& band);
    // The brush size after a bracket key: up or down by 16 within 5..160.
    static float steppedBrushSize(float size, bool up);

    // At the output size, or null.
    SxRef<SxImageAlphaByte> outlineMask;
    SxRef<SxImageRgbaBytes> cleanCopy;

    // Controls, valid while they exist.
    juce::Component::SafePointer<SxBrushTool> brushOnTool;
    juce::Component::SafePointer<SxBrushTool> brushOffTool;
    juce::Component::SafePointer<SxImageButton> brushRestoreButton;
    juce::Component::SafePointer<SxSlider> brushSizeSlider;
    juce::Component::SafePointer<SxSlider> brushOpacitySlider;
    SxLabelSlider* saturationSlider = nullptr;
    SxLabelSegmentController* outlineStyleSegmentControl = nullptr;
    SxLabelSegmentController* outlineModeSegmentControl = nullptr;

    // The family's brush: 0 = outline kept, 255 = outline removed; at the
    // working (or, while a full-size render runs, the full) image's size.
    static EffectBrushState& brushState();

    // Keys, defaults, ranges, random rules and slider rows of the settings in
    // saved order: colorSmoothing .. outlineColor, then (laterSettingsTable)
    // outlineMode, saturation and outlineStyle. The random channels of
    // outlineColor are drawn between the two.
    static const stylesettings::Table<VectorizeSettings>& settingsTable();
    static const stylesettings::Table<VectorizeSettings>& laterSettingsTable();

protected:
    // Hands the edited settings to later renders.
    void publishSettings();
    // A style's own settings, taken along with these by every render.
    void addSnapshot(stylesettings::SnapshotSource& snapshot);
    // The settings of the running render.
    const VectorizeSettings& rendered() const { return settingsSnapshot.rendering(); }
    // The lock of every snapshot's published copy.
    juce::SpinLock& getSettingsLock() { return settingsLock; }
    // What the band filter reads besides the image and the scale, in a fixed
    // order: the filtered colours are made again when any of it changes.
    virtual void addFilterInputs(std::vector<float>& inputs) const;
    void dropOutlineMask();
    void dropCleanCopy();
    // The "Adjust" page with its seven rows (the page is laid out by the caller).
    SxMainTabComponent* buildAdjustPage();
    // The smoothing factor of the band filter: (colorSmoothing x slope + base) x 0.75.
    float smoothingFactor(float slope, float base) const;
    // passes bilateral smoothings of the band with the sigmas of the factor.
    void smoothBand(LayerRenderContext* context, SxImageRgbaBytes& band, int passes, float factor);

private:
    // What a preview render made and what it was made from.
    struct FilterCache
    {
        SxRef<SxImageRgbaBytes> input, filtered;
        std::vector<float> inputs;
    };
    struct OutlineCache
    {
        SxRef<SxImageAlphaByte> grey, outline;
        int style = -1;
        float width = 0.0f, detail = 0.0f;
    };

    // The filtered colours of the context's input (the band filter runs when
    // the cache does not hold them).
    void filterColours(LayerRenderContext* context);
    // The outline before the colour mode at the output size, from the grey at
    // its working size.
    SxImageAlphaByte* outlineFromGrey(SxImageAlphaByte& grey, int width, int height);
    SxImageAlphaByte* cartoonOutlineGrey(SxImageRgbaBytes& image, SxImageRgbaBytes* baseImage) const;
    SxImageAlphaByte* smoothOutlineGrey(SxImageRgbaBytes& image) const;
    // Whether the outline's grey comes from the source photo rather than the
    // filtered colours.
    bool outlineReadsSourceOnly(const LayerRenderContext& context) const;
    void dropRenderCaches();

    SxBrushTool* makeBrushTool(juce::Component& panel, const juce::String& name, uint8_t mode, const char* images,
                               const juce::String& bounds, const juce::String& tooltip);
    void deleteBrushTool(juce::Component::SafePointer<SxBrushTool>& tool);
    void setBrushSizeEverywhere(float size);

    juce::SpinLock settingsLock;
    stylesettings::Snapshot<VectorizeSettings> settingsSnapshot;
    std::vector<stylesettings::SnapshotSource*> snapshots;
    bool settingsTaken = false;
    // The running render made outlineMask beside the bands (render thread).
    bool outlineMadeBeside = false;

    // Guards the two caches (render thread, and drops on the message thread).
    std::mutex cacheLock;
    FilterCache filterCache;
    OutlineCache outlineCache;
};
