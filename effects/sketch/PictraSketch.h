#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/shared/CacheSlots.h"
#include "imaging/TensorSmoothing.h"
#include "layers/Layer.h"
#include "ui/SxBrushToolCallback.h"

#include <juce_core/juce_core.h>

#include <CImg.h>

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
// The caches (outlineCache, realismImage) and the loaded textures are built on
// the render thread and dropped by control changes on the message thread: both
// sides change the pointers under cacheLock, and a render holds its own
// reference to every image it uses.
class PictraSketch : public Layer, public SxBrushToolCallback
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

    // Loads the edge mask and the paper when their names are set and they are
    // not loaded; a name the archive cannot give loads the group's first entry
    // (the name stays).
    virtual void loadTextures();

    static constexpr const char* edgesGroup = "Sketch_SketchEdges";
    static constexpr const char* papersGroup = "Sketch_SketchPapers";
    static constexpr const char* strokesGroup = "Sketch_Strokes";
    static constexpr const char* edgeThumbnailsGroup = "Sketch_Thumbnail_SketchEdges";
    static constexpr const char* paperThumbnailsGroup = "Sketch_Thumbnail_SketchPapers";
    static constexpr const char* strokeThumbnailsGroup = "Sketch_Thumbnail_Strokes";
    static constexpr const char* generalGroup = "PhotoPictora_Sketch_General";

    // Fields in declaration order.
    SxImageAlphaByte* outlineCache = nullptr;
    juce::String edgeFileName;
    SxImageAlphaByte* edgeTexture = nullptr;
    juce::String paperFileName;
    SxImageRgbaBytes* paperTexture = nullptr;
    juce::String strokeFileName;
    // Packed A + 256 R + 65536 G + 16777216 B.
    uint32_t sepiaColor = 0;
    float sepiaStrength = 0.0f;
    float canvasColorStrength = 0.0f;
    uint32_t canvasColor = 0;
    float mOutline = 0.0f;
    float mOutlineDetail = 0.0f;
    float mOutlineStrength = 0.0f;
    float mShadeVariation = 0.0f;
    // Stored only.
    float contrast = 0.0f;
    float mShadows = 0.0f;
    // 0 "Accurate", 1 "Loose".
    int brushStyle = 0;
    SxImageRgbaBytes* realismImage = nullptr;
    SxColorChipImageListSlider* paperControl = nullptr;
    SxLabelDualImageList* shadeEdgeControl = nullptr;

protected:
    // Releases the image in the slot and clears it (under cacheLock).
    void dropOutlineCache();
    void dropRealismImage();
    void dropTextures();

private:
    template <typename Image>
    void dropSlot(Image*& slot);
    // The slot's image with one more reference (null when empty), and the
    // generation it was taken at.
    template <typename Image>
    Image* retainSlot(Image* const& slot, uint32_t& takenAt) const;
    // Stores a newly made image in the slot unless something was dropped
    // since takenAt.
    template <typename Image>
    void publishSlot(Image*& slot, uint32_t takenAt, Image* image);

    // The outline mask at the output size (a new reference).
    SxImageAlphaByte* outlineFor(const SxImageRgbaBytes& base, int width, int height);
    // The "Loose" drawing base at the source size (a new reference).
    SxImageRgbaBytes* realismFor(LayerRenderContext& context);
    // Selects the names in the lists, drops the outline when the outline
    // settings changed, and refreshes the controls: the common end of the loads.
    void finishLoad(float previousOutline, float previousDetail, int previousStyle);

    mutable juce::SpinLock cacheLock;
    uint32_t cacheGeneration = 0;
};

template <typename Image>
inline void PictraSketch::dropSlot(Image*& slot)
{
    cacheslots::drop(cacheLock, slot, cacheGeneration);
}

template <typename Image>
inline Image* PictraSketch::retainSlot(Image* const& slot, uint32_t& takenAt) const
{
    return cacheslots::retain(cacheLock, slot, cacheGeneration, takenAt);
}

template <typename Image>
inline void PictraSketch::publishSlot(Image*& slot, uint32_t takenAt, Image* image)
{
    cacheslots::publish(cacheLock, slot, cacheGeneration, takenAt, image);
}

// The diffusion-tensor fields of the upper and lower halves of the "Loose"
// pre-pass, shared by every sketch layer of the process; empty until a
// pre-pass makes them.
extern SxTensorField sketchTensorsTop;
extern SxTensorField sketchTensorsBottom;

// Frees both tensor fields. While a pre-pass works with them they are freed
// when it ends.
void freeSketchTensors();
