#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxSmartPtr.h"
#include "effects/shared/CacheSlots.h"
#include "effects/sketch/PictraSketchSettings.h"
#include "imaging/TensorSmoothing.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "ui/SxBrushToolCallback.h"

#include <juce_core/juce_core.h>

#include <CImg.h>

#include <atomic>
#include <cstdint>

class SxColorChipImageListSlider;
class SxLabelDualImageList;

// The pencil sketch: the photo is replaced by a tinted sketch paper, soft
// shading in a band of mid greys and shadows through a cross-hatch are drawn
// in the pencil colour, a pencil outline (built at about 1500 pixels on the
// long side and cached) is laid over them, and a soft-light pass with the
// photo's grey brings back its tones. "Loose" draws from a painterly version
// of the photo (realismImage, made on two threads) instead of the photo.
//
// The settings are the fields of PictraSketchSettings, edited on the message
// thread; a render reads the copy it took when it started (rendered()).
//
// The caches (outlineCache, realismImage) and the loaded textures are built on
// the render thread and dropped by control changes on the message thread: both
// sides change the pointers under cacheLock, and a render holds its own
// reference to every image it uses.
class PictraSketch : public Layer, public SxBrushToolCallback, public PictraSketchSettings
{
public:
    PictraSketch();
    ~PictraSketch() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    bool usesScrollingTabPages() const override;
    int getMainTabCount() const override;
    void buildControls() override;
    void releaseControls() override;
    void controlChanged(juce::Component* control) override;
    void imageListItemChosen(GenericImageList* list, int index) override;
    void syncControls() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadLegacyParameters(const juce::StringArray& values) override;
    void installFactoryPresets() override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void sourceImageChanged() override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;

    // Takes the settings a render reads, then loads the edge mask and the
    // paper when their names are set and they are not loaded; a name the
    // archive cannot give loads the group's first entry (the name stays).
    virtual void loadTextures();

    static constexpr const char* edgesGroup = "Sketch_SketchEdges";
    static constexpr const char* papersGroup = "Sketch_SketchPapers";
    static constexpr const char* strokesGroup = "Sketch_Strokes";
    static constexpr const char* edgeThumbnailsGroup = "Sketch_Thumbnail_SketchEdges";
    static constexpr const char* paperThumbnailsGroup = "Sketch_Thumbnail_SketchPapers";
    static constexpr const char* strokeThumbnailsGroup = "Sketch_Thumbnail_Strokes";
    static constexpr const char* generalGroup = "PhotoPictora_Sketch_General";

    // Keys, defaults, ranges, random rules and slider rows in saved order:
    // the names, the outline and shading numbers and brushStyle, then the
    // pencil colour (sepiaSettingsTable), then the paper tint
    // (canvasSettingsTable). The names and the two colours are drawn by code
    // beside the tables.
    static const stylesettings::Table<PictraSketchSettings>& settingsTable();
    static const stylesettings::Table<PictraSketchSettings>& sepiaSettingsTable();
    static const stylesettings::Table<PictraSketchSettings>& canvasSettingsTable();

    // Render caches (null when dropped).
    SxRef<SxImageAlphaByte> outlineCache;
    SxRef<SxImageAlphaByte> edgeTexture;
    SxRef<SxImageRgbaBytes> paperTexture;
    SxRef<SxImageRgbaBytes> realismImage;
    SxColorChipImageListSlider* paperControl = nullptr;
    SxLabelDualImageList* shadeEdgeControl = nullptr;

    // The diffusion-tensor fields of the upper and lower halves of the
    // "Loose" pre-pass; empty until a pre-pass makes them.
    SxTensorField sketchTensorsTop;
    SxTensorField sketchTensorsBottom;
    // Frees both tensor fields; while a pre-pass works with them they are
    // freed when it ends.
    void freeSketchTensors();

protected:
    // Releases the image in the slot and clears it (under cacheLock).
    void dropOutlineCache();
    void dropRealismImage();
    void dropTextures();

private:
    template <typename Image>
    void dropSlot(SxRef<Image>& slot);
    // The slot's image with one more reference (null when empty), and the
    // generation it was taken at.
    template <typename Image>
    SxRef<Image> retainSlot(const SxRef<Image>& slot, uint32_t& takenAt) const;
    // Stores a newly made image in the slot unless something was dropped
    // since takenAt.
    template <typename Image>
    void publishSlot(SxRef<Image>& slot, uint32_t takenAt, Image* image);

    // The outline mask at the output size (a new reference).
    SxImageAlphaByte* outlineFor(const SxImageRgbaBytes& base, int width, int height);
    // The "Loose" drawing base at the source size (a new reference).
    SxImageRgbaBytes* realismFor(LayerRenderContext& context);
    // Selects the names in the lists, drops the outline when the outline
    // settings changed, and refreshes the controls: the common end of the loads.
    void finishLoad(float previousOutline, float previousDetail, int previousStyle);
    // The names drawn at random: paper, edge, shade pattern.
    void drawNames();
    // The settings of the running render.
    const PictraSketchSettings& rendered() const { return settingsSnapshot.rendering(); }
    void publishSettings() { settingsSnapshot.publish(); }
    void freeTensorsNow();

    mutable juce::SpinLock cacheLock;
    uint32_t cacheGeneration = 0;
    stylesettings::Snapshot<PictraSketchSettings> settingsSnapshot;

    // Held by a pre-pass while its threads use the tensor fields.
    juce::CriticalSection tensorLock;
    std::atomic<bool> tensorFreePending { false };
};

template <typename Image>
inline void PictraSketch::dropSlot(SxRef<Image>& slot)
{
    cacheslots::drop(cacheLock, slot, cacheGeneration);
}

template <typename Image>
inline SxRef<Image> PictraSketch::retainSlot(const SxRef<Image>& slot, uint32_t& takenAt) const
{
    return cacheslots::retain(cacheLock, slot, cacheGeneration, takenAt);
}

template <typename Image>
inline void PictraSketch::publishSlot(SxRef<Image>& slot, uint32_t takenAt, Image* image)
{
    cacheslots::publish(cacheLock, slot, cacheGeneration, takenAt, image);
}
