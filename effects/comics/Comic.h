#pragma once

#include "core/SxSmartPtr.h"
#include "effects/comics/ComicSettings.h"
#include "effects/shared/PlacedItemList.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "tools/FunStuffDelegate.h"
#include "tools/SxFunStuffPlacementToolCallback.h"
#include "ui/SxBrushToolCallback.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class GenericImageList;
class SxCallOutBox;
class SxColorChipImageListSlider;
class SxFunItem;
class SxFunStuffPlacementTool;
class SxLabelSegmentController;
class SxLabelTwoSliders;
class SxMainTabComponent;
class SxOffsetControl;
class SxThreeImageButton;

// A printed comic: a reduced palette, ink outlines and solid blacks, a dot,
// line or halftone screen, a rounded border on a white margin and a paper
// texture, with clip-art and speech bubbles placed on top. Base of the comics
// family, which shares its pipeline.
//
// The settings are the fields of ComicSettings (and of each style's own
// settings struct), edited on the message thread; a render reads the copies
// it took when it started (rendered()). The layer owns its placed items.
class Comic : public Layer,
              public SxBrushToolCallback,
              public FunStuffDelegate,
              public SxFunStuffPlacementToolCallback,
              public ComicSettings
{
public:
    Comic();
    ~Comic() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    int getMainTabCount() const override;
    bool usesScrollingTabPages() const override;
    void buildControls() override;
    juce::Component* buildToolPanel() override;
    void controlChanged(juce::Component* control) override;
    void imageListItemChosen(GenericImageList* list, int index) override;
    void syncControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void render(LayerRenderContext* context) override;
    SxImageRgbaBytes* getRenderedImage(LayerRenderContext* context) override;
    SxImageRgbaBytes* prepareSourceImage(SxImageRgbaBytes* image) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void sourceImageChanged() override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;

    // FunStuffDelegate.
    juce::Component* getFunStuffParent() override;
    void funStuffControlChanged(juce::Component* control) override;

    // SxFunStuffPlacementToolCallback.
    void funItemChanged(SxFunStuffPlacementTool* tool, SxFunItem* item, const SxPlacement& start,
                        const float* dirtyRect, bool finished) override;
    std::vector<SxFunItem*>& getFunItems(SxFunStuffPlacementTool* tool) override;
    void funItemAdded(SxFunStuffPlacementTool* tool, SxFunItem* item) override;
    void resetFunItem(SxFunItem* item) override;
    bool canEditFunItems() override;
    void paintFunItemOverlay(SxFunStuffPlacementTool* tool, juce::Graphics& g,
                             SxDocumentViewServices* document) override;

    // Shows the line-angle row only for the line screen; laid out at once when
    // immediate, else animated.
    virtual void updateControlVisibility(bool immediate);
    virtual std::vector<SxFunItem*>& getFunItemList();
    virtual SxImageRgbaBytes* getOutputImage();
    virtual void bringFunItemToFront(SxFunItem* item);
    // Also the placement tool's delete: destroys the item, selects the first
    // remaining one and re-renders the item's area.
    void deleteFunItem(SxFunItem* item) override;
    // One of the eight random papers.
    virtual void randomizeTexture();
    // Loads, sizes and tints the paper once.
    virtual void ensureTexture();
    virtual void emptyStep();
    // The colour step: sharpen, blur, palette of the photo, saturation.
    virtual void reduceColors(SxImageRgbaBytes& out, LayerRenderContext* context);
    virtual void renderOutline(SxImageRgbaBytes& out, LayerRenderContext* context);
    virtual void renderInkAndScreen(SxImageRgbaBytes& out, LayerRenderContext* context);
    virtual void renderPaperAndFrame(SxImageRgbaBytes& out, LayerRenderContext* context);

    // Placed items.
    void addFunItem(SxImageRgbaBytes* image, const juce::String& entryName);
    void addBubbleItem(SxImageRgbaBytes* image, int entryIndex);
    // Draws every placed item over the output, the top half on a worker thread.
    void renderComicFunItems(SxImageRgbaBytes& out, LayerRenderContext* context);
    // One item into one rectangle (x0, y0, x1, y1 inclusive) of the output,
    // printed on the paper texture.
    void renderComicFunItem(SxImageRgbaBytes& out, SxFunItem* item, const LayerRenderContext& context,
                            const float* rect);

    // Reset, save and load of the base settings, and their plain slider rows.
    static const stylesettings::Table<ComicSettings>& settingsTable();

    // The tinted paper at the output's size (null when dropped) and the last
    // comic without its items; both under the settings lock.
    SxRef<SxImageRgbaBytes> paperTexture;
    SxRef<SxImageRgbaBytes> cachedRender;
    // The paper of the running render (render thread).
    SxRef<SxImageRgbaBytes> renderPaper;
    PlacedItemList funItems;

    SxLabelSegmentController* dotStyleSegment = nullptr;
    SxLabelSegmentController* dotSizeSegment = nullptr;
    juce::Component* angleHolder = nullptr;
    SxOffsetControl* angleControl = nullptr;
    SxLabelTwoSliders* outlineSizeAndBlackThreasholdSliders = nullptr;
    SxLabelTwoSliders* borderInsetAndRadiusSliders = nullptr;
    SxColorChipImageListSlider* textureTintImageListSlider = nullptr;
    std::unique_ptr<GenericImageList> funStuffList;
    std::unique_ptr<GenericImageList> bubbleList;
    std::unique_ptr<SxCallOutBox> funStuffCallOut;

    std::unique_ptr<SxFunStuffPlacementTool> placementTool;
    SxThreeImageButton* addFunStuffButton = nullptr;
    SxThreeImageButton* addFunBubbleButton = nullptr;

protected:
    // Hands the edited settings to later renders (message thread); a setting
    // is published before the cache it feeds is dropped.
    void publishSettings();
    // A style's own settings, taken along with the base's by every render.
    void addSnapshot(stylesettings::SnapshotSource& snapshot);
    const ComicSettings& rendered() const { return settingsSnapshot.rendering(); }
    juce::SpinLock& getSettingsLock() { return settingsLock; }
    // Takes the settings of a render and the cache generations of that moment.
    void takeSettings();

    void releasePaperTexture();
    void releaseCachedRender();
    // syncControls, the owner's undo step and a new render.
    void commonTail();
    SxMainTabComponent* adjustPage() const;
    // The width of the first page's column of rows.
    int panelWidth() const;
    // Removes the named control from the first page and lays it out again.
    void removeAdjustControl(const juce::String& name);
    // The grey image floor((R + G + B) / 3) of the image.
    static void greyOf(const SxImageRgbaBytes& image, SxImageAlphaByte& grey);
    // The border box {i, i, W - 2, H - 2}, its corner radius and line width.
    void borderGeometry(const SxImageRgbaBytes& out, float scale, float* rect, float& radius, float& lineWidth) const;
    void openChooser(GenericImageList* list, juce::Component* button);
    // The text box of a bubble from its "_m" mask: the mask's box and the
    // two insets scaled to the item's width.
    static void fitBubbleTextBox(SxFunItem* bubble);
    void renderRegionOf(const std::array<float, 4>& bounds);
    void saveComicFunItems(SxPropertySet& set);
    void loadComicFunItems(const SxPropertySet& set);
    void repaintDocument();

private:
    // Guards the published settings and the two caches with their generations.
    juce::SpinLock settingsLock;
    stylesettings::Snapshot<ComicSettings> settingsSnapshot;
    stylesettings::SnapshotGroup snapshots;
    uint32_t paperGeneration = 0, renderGeneration = 0;
    // The generations when the running render took its settings (render thread).
    uint32_t paperTakenAt = 0, renderTakenAt = 0;
};
