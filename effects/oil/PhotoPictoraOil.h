#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxStrokePoint.h"
#include "effects/oil/OilSettings.h"
#include "imaging/ArchiveTextureCache.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "ui/SxBrushToolCallback.h"

#include <cstdint>

class SxColorChipImageListSlider;
class SxMainTabComponent;

// An oil painting: the photo's tonal structure traced into brush strokes
// (shared by the oil layers: OilFamily), the photo laid on a canvas relief, the
// strokes stamped with an oil brush, toned and enhanced, bristle texture
// strokes lit as relief, and an optional painted edge. Base of the
// impressionist style.
//
// The settings are the fields of OilSettings, edited on the message thread;
// a render reads the copy it took when it started (rendered()).
class PhotoPictoraOil : public Layer, public SxBrushToolCallback, public OilSettings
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
    // Takes decoded as the edge mask of the rendered name (null: the archive
    // cannot give it, and the name is cleared as by loadEdgeTexture).
    void useEdgeTexture(SxImageAlphaByte* decoded);
    virtual void reservedOilOperation1();
    virtual void reservedOilOperation2();

    // Reset, randomise, save and load of the settings, and their slider rows.
    static const stylesettings::Table<OilSettings>& settingsTable();

    // The loaded edge mask (null until a render loads it), the source with
    // the canvas relief and the painted strokes (render caches).
    SxRef<SxImageAlphaByte> edgeTexture;
    SxRef<SxImageRgbaBytes> canvasCache;
    SxRef<SxImageRgbaBytes> strokeCache;
    // The size of the image the shared strokes were traced for.
    SxStrokePoint strokeSize;
    // The archive's "Canvas" of "Oil_Effect_General" inverted into a height
    // map; null until loaded or when the archive has none.
    SxRef<SxImageAlphaByte> canvasTexture;
    // The archive's canvas and texture-pass entries, decoded by the first
    // render that needs them; emptied with the render caches.
    ArchiveTextureCache textures;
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
    // Loads canvasTexture when it is still null.
    void loadCanvasTexture();
    // Hands the edited settings to later renders.
    void publishSettings();
    // The settings of the running render.
    const OilSettings& rendered() const { return settingsSnapshot.rendering(); }
    OilSettings& settings() { return *this; }

private:
    juce::SpinLock settingsLock;
    stylesettings::Snapshot<OilSettings> settingsSnapshot;
};

// The stored edge name without a trailing ".jpg" or ".png" (any letter case).
juce::String oilEdgeName(const juce::String& storedName);
