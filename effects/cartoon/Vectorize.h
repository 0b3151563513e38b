#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/DualCoreEffect.h"
#include "ui/SxBrushToolCallback.h"

#include <cstdint>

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
// The brush mask, brush size and strength and the remembered active brush are
// shared by every object of the family. They and the images here are replaced
// or resized only on the message thread once a running preview render has
// ended, or on the render thread itself.
class Vectorize : public DualCoreEffect, public SxBrushToolCallback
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

    // Settings, in the order they are saved.
    float colorSmoothing = 0.0f;
    float outlineWidth = 0.0f;
    float outlineDetail = 0.0f;
    float outlineStrength = 0.0f;
    // Bytes A, R, G, B (alpha in the lowest byte).
    uint32_t outlineColor = 0;
    // 0 the colour, 1 a transparent version of it, 2 the source's colours.
    int outlineMode = 1;
    float saturation = 0.0f;
    // 0 "Smooth", 1 "Cartoon".
    int outlineStyle = 0;

    // At the output size (owned), or null.
    SxImageAlphaByte* outlineMask = nullptr;
    SxImageRgbaBytes* cleanCopy = nullptr;

    // Controls, valid while they exist.
    juce::Component::SafePointer<SxBrushTool> brushOnTool;
    juce::Component::SafePointer<SxBrushTool> brushOffTool;
    juce::Component::SafePointer<SxImageButton> brushRestoreButton;
    juce::Component::SafePointer<SxSlider> brushSizeSlider;
    juce::Component::SafePointer<SxSlider> brushOpacitySlider;
    SxLabelSlider* saturationSlider = nullptr;
    SxLabelSegmentController* outlineStyleSegmentControl = nullptr;
    SxLabelSegmentController* outlineModeSegmentControl = nullptr;

    // Family state.
    // 0 = outline kept, 255 = outline removed; at the working (or, while a
    // full-size render runs, the full) image's size.
    static SxImageAlphaByte* brushMask;
    static float brushSize;
    static float brushStrength;
    static bool brushOnToolWasActive;
    static bool brushOffToolWasActive;

protected:
    // The four keys key.red, .green, .blue and .alpha of a packed colour;
    // missing keys load as 0.
    static void saveColour(SxPropertySet& set, const juce::String& key, uint32_t colour);
    static uint32_t loadColour(const SxPropertySet& set, const juce::String& key);
    void dropOutlineMask();
    void dropCleanCopy();
    // The "Adjust" page with its seven rows (the page is laid out by the caller).
    SxMainTabComponent* buildAdjustPage();
    // The smoothing factor of the band filter: (colorSmoothing x slope + base) x 0.75.
    float smoothingFactor(float slope, float base) const;
    // passes bilateral smoothings of the band with the sigmas of the factor.
    void smoothBand(LayerRenderContext* context, SxImageRgbaBytes& band, int passes, float factor);

private:
    void renderCartoonOutline(SxImageRgbaBytes& image, SxImageRgbaBytes* baseImage);
    void renderSmoothOutline(SxImageRgbaBytes& image);
    SxBrushTool* makeBrushTool(juce::Component& panel, const juce::String& name, uint8_t mode, const char* images,
                               const juce::String& bounds, const juce::String& tooltip);
    void deleteBrushTool(juce::Component::SafePointer<SxBrushTool>& tool);
    void setBrushSizeEverywhere(float size);
};
