#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/Layer.h"
#include "ui/SxBrushToolCallback.h"

#include <juce_core/juce_core.h>

#include <cstdint>

class SxLabelImageListSlider;
class SxLabelImageListTwoSliders;
class SxLabelSegmentController;

// The watercolour painting: the source's colours are prepared, the image is
// repainted with strokes of the built-in "Octagon" shape while a wet-edge mask
// is collected, laid onto a paper that carries a coloured wash, the wet edges
// are darkened and a bloom mask lightens or darkens the paint.
//
// The paper, wash and bloom images are cached at the source size. The render
// thread builds and reads them while control changes on the message thread
// drop them: a render holds a reference to every cache it uses, and a cache
// built while a drop happened is used for that render only.
class Watercolor : public Layer, public SxBrushToolCallback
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

    // Settings, in the order they are saved.
    float overallStrength = 1.0f;
    float paintAreaSize = 0.5f;
    float saturation = 0.25f;
    float wetEdgeStrength = 0.5f;
    float wetEdgeDetail = 0.75f;
    // 0..5: "paper-01".."paper-06"; 6: plain light grey.
    int textureStyle = 0;
    juce::String washFile;
    float washHueShift = 0.0f;
    float washStrength = 0.25f;
    bool washFlippedHorizontal = false;
    bool washFlippedVerticle = false;
    juce::String bloomFile;
    float bloomStrength = 0.5f;
    // 0 "Normal", 1 "Inverse".
    int bloomStyle = 0;
    bool bloomFlippedHorizontal = false;
    bool bloomFlippedVerticle = false;

    // Caches at the source size (null when dropped).
    SxImageRgbaBytes* paperImage = nullptr;
    SxImageRgbaBytes* washImage = nullptr;
    SxImageAlphaByte* bloomMask = nullptr;

    // Controls (null while the controls are not built).
    SxLabelSegmentController* paperSegmentController = nullptr;
    SxLabelImageListTwoSliders* washControl = nullptr;
    SxLabelImageListSlider* bloomControl = nullptr;
    SxLabelSegmentController* bloomStyleSegmentController = nullptr;

protected:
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
    Image* retainCache(Image* const& slot, const uint32_t& generation, uint32_t& takenAt) const;
    template <typename Image>
    void dropCache(Image*& slot, uint32_t& generation);
    // Stores a newly built cache unless the slot was dropped since takenAt.
    template <typename Image>
    void publishCache(Image*& slot, const uint32_t& generation, uint32_t takenAt, Image* image);

    // The names, read and written under the cache lock (the render copies them).
    juce::String getWashFile() const;
    juce::String getBloomFile() const;
    void setWashFile(const juce::String& name);
    void setBloomFile(const juce::String& name);

    SxImageRgbaBytes* loadPaper(int style, int width, int height) const;
    SxImageRgbaBytes* loadWash(const juce::String& name, int width, int height) const;
    SxImageAlphaByte* loadBloom(const juce::String& name, int width, int height) const;

    juce::Component* makeSectionBar(const juce::String& labelName, const juce::String& text,
                                    const juce::String& horizontalName, const juce::String& verticalName);

    // Guards the cache pointers, their generations and the two names.
    mutable juce::SpinLock cacheLock;
    uint32_t paperGeneration = 0, washGeneration = 0, bloomGeneration = 0;
};
