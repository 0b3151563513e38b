#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxSmartPtr.h"
#include "effects/watercolor/WatercolorSettings.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "ui/SxBrushToolCallback.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <mutex>

class SxLabelImageListSlider;
class SxLabelImageListTwoSliders;
class SxLabelSegmentController;

// The watercolour painting: the source's colours are prepared, the image is
// repainted with strokes of the built-in "Octagon" shape while a wet-edge mask
// is collected, laid onto a paper that carries a coloured wash, the wet edges
// are darkened and a bloom mask lightens or darkens the paint.
//
// The settings are the fields of WatercolorSettings, edited on the message
// thread; a render reads the copy it took when it started (rendered()).
//
// The paper, wash and bloom images are cached at the source size. The render
// thread builds and reads them while control changes on the message thread
// drop them: a render holds a reference to every cache it uses, and a cache
// built from settings older than a drop is used for that render only. A
// preview render also keeps the painted colours and wet edges with the
// prepared colours and settings they came from, and uses them again while
// those stay the same.
class Watercolor : public Layer, public SxBrushToolCallback, public WatercolorSettings
{
public:
    Watercolor();
    ~Watercolor() override;

    void imageListItemChosen(GenericImageList* list, int index) override;
    Layer* newInstance() override;
    void releaseControls() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    void buildControls() override;
    bool usesScrollingTabPages() const override;
    int getMainTabCount() const override;
    void controlChanged(juce::Component* control) override;
    void syncControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void sourceImageChanged() override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;

    // A new image at the source size: the paper with the wash multiplied in,
    // or null when no paper can be had. Also makes bloomMask current.
    virtual SxImageRgbaBytes* buildPaperImage(LayerRenderContext* context);
    // Prepares the colours of the copied source in place before painting.
    virtual void adjustColors(SxImageRgbaBytes& image);

    static constexpr const char* texturesGroup = "Rinsewell_Textures";
    static constexpr const char* washesGroup = "Rinsewell_Washes";
    static constexpr const char* bloomsGroup = "Rinsewell_Blooms";
    static constexpr const char* washThumbnailsGroup = "Rinsewell_Thumbnail_Washes";
    static constexpr const char* bloomThumbnailsGroup = "Rinsewell_Thumbnail_Blooms";

    // Caches at the source size (null when dropped).
    SxRef<SxImageRgbaBytes> paperImage;
    SxRef<SxImageRgbaBytes> washImage;
    SxRef<SxImageAlphaByte> bloomMask;

    // Controls (null while the controls are not built).
    SxLabelSegmentController* paperSegmentController = nullptr;
    SxLabelImageListTwoSliders* washControl = nullptr;
    SxLabelImageListSlider* bloomControl = nullptr;
    SxLabelSegmentController* bloomStyleSegmentController = nullptr;

    // Reset, randomise, save and load of the settings, and their slider rows.
    static const stylesettings::Table<WatercolorSettings>& settingsTable();

protected:
    // Hands the edited settings to later renders; a setting is published
    // before the cache it feeds is dropped.
    void publishSettings();
    // Copies that the render takes along with this style's own (TwoTone's colours).
    void addSnapshot(stylesettings::SnapshotSource& snapshot);
    // The settings of the running render.
    const WatercolorSettings& rendered() const { return settingsSnapshot.rendering(); }
    // The lock of the caches and of every snapshot's published copy.
    juce::SpinLock& getSettingsLock() const { return cacheLock; }

    void dropPaperImage();
    void dropWashImage();
    void dropBloomMask();
    void dropCaches();
    // The layer-stack-changed notification, then a whole-layer render request.
    void reportChange();

private:
    // The cache with one more reference (null when dropped), and the
    // generation it was taken at.
    template <typename Image>
    SxRef<Image> retainCache(const SxRef<Image>& slot, const uint32_t& generation, uint32_t& takenAt) const;
    template <typename Image>
    void dropCache(SxRef<Image>& slot, uint32_t& generation);
    // Stores a newly built cache unless the slot was dropped since takenAt.
    template <typename Image>
    void publishCache(SxRef<Image>& slot, const uint32_t& generation, uint32_t takenAt, Image* image);

    SxImageRgbaBytes* loadPaper(int style, int width, int height) const;
    SxImageRgbaBytes* loadWash(const WatercolorSettings& settings, int width, int height) const;
    SxImageAlphaByte* loadBloom(const WatercolorSettings& settings, int width, int height) const;

    // What the painting pass of a preview made and what it was made from;
    // randomState is the toolkit generator's state the pass left.
    struct PassCache
    {
        SxRef<SxImageRgbaBytes> input, painted;
        SxRef<SxImageAlphaByte> edges;
        float detail = 0.0f, strength = 0.0f, areaSize = 0.0f, scale = 0.0f;
        bool fixedWorkingSize = false;
        int64_t randomState = 0;
    };
    // The painting pass over image in place; edges receives the wet-edge mask.
    void paintPass(SxImageRgbaBytes& image, SxRef<SxImageAlphaByte>& edges, const LayerRenderContext& context);
    // Decodes the paper, wash and bloom that the caches lack into early, at
    // the source size and with the running render's settings.
    void decodeMissingTextures(const LayerRenderContext& context);
    void dropPassCache();

    juce::Component* makeSectionBar(const juce::String& labelName, const juce::String& text,
                                    const juce::String& horizontalName, const juce::String& verticalName);

    // Guards the cache pointers, their generations and the published settings.
    mutable juce::SpinLock cacheLock;
    uint32_t paperGeneration = 0, washGeneration = 0, bloomGeneration = 0;
    // Takes the settings of a render and the cache generations of that moment.
    void takeSettings();

    // The generations when the running render took its settings (render thread).
    uint32_t paperTakenAt = 0, washTakenAt = 0, bloomTakenAt = 0;
    bool insideRender = false;
    stylesettings::Snapshot<WatercolorSettings> settingsSnapshot;
    std::vector<stylesettings::SnapshotSource*> snapshots;
    // Guards passCache (render thread, and drops on the message thread).
    std::mutex passLock;
    PassCache passCache;
    // The paper with the tinted wash multiplied in, with the paper and wash
    // images and the settings it was made from.
    struct WashedPaper
    {
        SxRef<SxImageRgbaBytes> paper, wash, washed;
        float hueShift = 0.0f, strength = 0.0f;
    };
    std::mutex washLock;
    WashedPaper washedPaper;
    // Textures the running render decoded before buildPaperImage asks for
    // them (render thread; emptied when the render ends).
    struct EarlyTextures
    {
        SxRef<SxImageRgbaBytes> paper, wash;
        SxRef<SxImageAlphaByte> bloom;
        int width = 0, height = 0;
    };
    EarlyTextures early;
};
