#pragma once

#include "core/SxStrokePoint.h"
#include "layers/Layer.h"
#include "ui/SxBrushToolCallback.h"

#include <cstdint>

class SxColorChipImageListSlider;
class SxMainTabComponent;

// An oil painting: the photo's tonal structure traced into brush strokes
// (the process-wide sharedOilStrokes), the photo laid on a canvas relief, the
// strokes stamped with an oil brush, toned and enhanced, bristle texture
// strokes lit as relief, and an optional painted edge. Base of the
// impressionist style.
class PhotoPictoraOil : public Layer, public SxBrushToolCallback
{
public:
    static const char* const edgesGroup;
    static const char* const edgeThumbnailsGroup;
    static const char* const generalGroup;

    PhotoPictoraOil();
    ~PhotoPictoraOil() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    bool usesScrollingTabPages() const override;
    int getMainTabCount() const override;
    juce::Component* buildToolPanel() override;
    void buildControls() override;
    void controlChanged(juce::Component* control) override;
    void imageListItemChosen(GenericImageList* list, int index) override;
    void syncControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadLegacyParameters(const juce::StringArray& lines) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void sourceImageChanged() override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;

    // Deletes the canvas and stroke layers.
    virtual void releaseStrokeCaches();
    // Loads the named edge mask when it is not loaded; a name the archive
    // cannot give is cleared (no edge).
    virtual void loadEdgeTexture();
    virtual void reservedOilOperation1();
    virtual void reservedOilOperation2();

    juce::String edgeFileName;
    SxImageAlphaByte* edgeTexture = nullptr;
    float edgeCanvasTexture = 0.5f;
    uint32_t canvasColor = 0;
    SxImageRgbaBytes* canvasCache = nullptr;
    SxImageRgbaBytes* strokeCache = nullptr;
    SxStrokePoint strokeSize;
    uint32_t sepiaColor = 0;
    float sepiaStrength = 0.75f;
    float mBrushSize = 0.5f;
    float mDepth = 0.5f;
    float mVariation = 0.125f;
    float mCanvas = 0.25f;
    float contrast = 0.25f;
    float hueShift = 0.0f;
    float mEdgeZoom = 0.0f;
    int brushStyle = 0;
    SxColorChipImageListSlider* canvasTextureControl = nullptr;

protected:
    // The steps of the render that the impressionist style changes.
    struct RenderRecipe
    {
        bool loadCanvasUpFront;  // the height map before the strokes
        bool retraceOnVariation; // a changed seed empties the strokes
        bool canvasLighting;     // the "Canvas" relief
        float enhance;           // share of "Color Enhance" in saturation and sharpening
        bool gouachePass;        // gouache texture strokes instead of bristles
    };
    void renderWith(LayerRenderContext* context, const RenderRecipe& recipe);

    // The "Adjust" page with the rows of the oil styles; the impressionist
    // style leaves out the brush style and the canvas rows.
    void buildAdjustPage(bool brushStyleAndCanvasRows);
    // Reads the keys; shared by both loads.
    void finishLoad(float previousBrushSize);
    void dropEdgeTexture();
};

// The stored edge name without a trailing ".jpg" or ".png" (any letter case).
juce::String oilEdgeName(const juce::String& storedName);

// int(mVariation x 100) of the last render of the oil style; 0 at start.
extern int lastStrokeVariation;
// The archive's "Canvas" of "Oil_Effect_General" inverted into a height map,
// kept for the life of the process; null until loaded or when missing.
extern SxImageAlphaByte* oilCanvasTexture;
// Loads oilCanvasTexture when it is still null.
void loadOilCanvasTexture();
