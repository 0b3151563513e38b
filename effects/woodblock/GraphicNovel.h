#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxSmartPtr.h"
#include "effects/woodblock/WoodblockPrintCache.h"
#include "effects/woodblock/WoodblockSettings.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "ui/SxBrushToolCallback.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class SxColorChipImageListSlider;
class SxLabelImageList;
class SxMainTabComponent;
class SxSlider;

// A multi-colour woodblock print: the brightened, locally equalised and
// sharpened photo posterised into flat colour areas, multiplied onto a tinted
// wood or paper, framed by an optional edge mask, with a smoothed dark outline
// traced from the photo printed on top. Base of the five-colour style.
//
// The settings are the fields of WoodblockSettings, edited on the message
// thread; a render reads the copy it took when it started (rendered()). The
// paper and edge slots are changed under the settings lock only: a render
// holds its own references to what it draws.
class GraphicNovel : public Layer, public SxBrushToolCallback, public WoodblockSettings
{
public:
    static const char* const backgroundsGroup;
    static const char* const backgroundThumbnailsGroup;
    static const char* const edgesGroup;
    static const char* const edgeThumbnailsGroup;

    GraphicNovel();
    ~GraphicNovel() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    bool usesScrollingTabPages() const override;
    int getMainTabCount() const override;
    juce::Component* buildToolPanel() override;
    void imageListItemChosen(GenericImageList* list, int index) override;
    void controlChanged(juce::Component* control) override;
    void syncControls() override;
    void buildControls() override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void sourceImageChanged() override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;

    // Drops the paper and the edge image.
    virtual void releaseTextures();
    // Loads the paper and the edge image that are named but not loaded; a name
    // the archive cannot give is cleared. Outside a render it takes the
    // edited settings first.
    virtual void loadTextures();
    // Smooths the outline mask in two overlapping halves and prints it over
    // the output through the edge mask (or everywhere without one).
    virtual void smoothOutlineHalves(LayerRenderContext* context, SxImageAlphaByte& outline,
                                     const SxImageAlphaByte* edge);

    // Brightens, equalises locally and sharpens the image in place.
    static void prepareImage(SxImageRgbaBytes& image);
    // Darkens every pixel of source three times by the outline mask, with the
    // opacity strength x edge / 255, into destination (which may be source).
    static void compositeOutline(SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                 const SxImageAlphaByte& outline, const SxImageAlphaByte* edge, float strength);
    // The outline smoothing of smoothOutlineHalves without the print: median
    // trunc(scale), ink lines of width lineWidth x scale, then the two halves
    // (overlapping by trunc(15 x scale) rows) smoothed with mode
    // fullResolution + 1, on two CarvoOutlineThreads at once or, without
    // onTwoThreads, one after the other on the calling thread. Both ways give
    // the same bytes. The halves stop once cancel is raised, and the call then
    // throws RowBands::Cancelled with the outline incomplete.
    static void smoothOutlineMask(SxImageAlphaByte& outline, float scale, bool fullResolution, float lineWidth,
                                  float smoothing, float threadLineWidth, bool onTwoThreads,
                                  const std::atomic<bool>* cancel = nullptr);

    // Loaded images (null when dropped); see loadTextures.
    SxRef<SxImageRgbaBytes> paperImage;
    SxRef<SxImageAlphaByte> edgeImage;
    SxColorChipImageListSlider* paperPicker = nullptr;
    SxLabelImageList* edgeList = nullptr;

    // Reset, randomise, save and load of the settings, and their slider rows;
    // the five-colour style adds its palette and names "numberColors" "Color
    // Smoothing".
    static const stylesettings::Table<WoodblockSettings>& settingsTable(bool fiveColours);

protected:
    explicit GraphicNovel(bool fiveColours);

    // The settings of the running render; outside a render the edited ones.
    const WoodblockSettings& rendered() const { return insideRender ? renderSettings : *this; }
    // Hands the edited settings to later renders, after the pending clears of
    // names that a render could not load.
    void publishSettings();
    // The slot's image as the running render holds it, or null.
    SxImageRgbaBytes* renderPaper() const { return heldPaper.get(); }
    // Replaces the paper in its slot (and in the render's hold) unless the
    // slot was dropped since the render started.
    void keepPaper(SxImageRgbaBytes* image);

    void dropPaper();
    void dropEdge();
    // Draws that both woodblock styles make: seed, the six sliders and the
    // black boost, in that order.
    void randomizeCommonSettings();

    // Render steps shared with the five-colour style.
    // The Layer body, the source copied into the output and prepared, the
    // textures loaded, and the outline's grey source (the prepared output with
    // the black boost, else the photo); the source, or null when there is
    // nothing to render.
    const SxImageRgbaBytes* beginPrint(LayerRenderContext* context, SxImageAlphaByte& outline);
    // The pieces of beginPrint: the Layer body and the render's settings (the
    // source, or null when there is nothing to render); the source copied
    // into the output and prepared, the textures loaded; the outline's grey
    // from an image.
    const SxImageRgbaBytes* startPrint(LayerRenderContext* context);
    void preparePrint(LayerRenderContext* context);
    static void greyForOutline(const SxImageRgbaBytes& grey, SxImageAlphaByte& outline);
    // The output mapped onto the palette, and the colour layer made from it:
    // median-filtered, saturated twice and faded by the colour strength.
    SxImageRgbaBytes* buildColourLayer(LayerRenderContext* context, std::vector<uint32_t>& palette);
    // The edge mask at the output's size (resampled with type), multiplied
    // into the colour layer's alpha; null when no edge is loaded.
    SxImageAlphaByte* applyEdgeMask(SxImageRgbaBytes& colourLayer, int type);
    // The colour layer multiplied onto the paper (and released), the outline
    // printed, the source's alpha applied.
    void finishRender(LayerRenderContext* context, const SxImageRgbaBytes& source,
                      SxRef<SxImageRgbaBytes>& colourLayer, SxImageAlphaByte& outline, const SxImageAlphaByte* edge);
    // Whether a newer preview superseded the render; if so the render's
    // references are released and it returns with the output incomplete.
    bool stopped(LayerRenderContext* context);
    // Releases the render's references on every way out of a render, a
    // cancelled one (RowBands::Cancelled) included.
    struct PrintScope
    {
        GraphicNovel& style;
        ~PrintScope() { style.releaseHeld(); }
    };
    // Runs the colour steps while the outline mask is smoothed beside them
    // (the steps must leave the outline and the print cache alone); the
    // smoothing of smoothOutlineHalves is then done.
    void colourBesideOutline(LayerRenderContext* context, SxImageAlphaByte& outline,
                             const std::function<void()>& colourSteps);

    // Control rows shared with the five-colour style.
    SxMainTabComponent* setUpAdjustPage();
    // The table's slider row of the key on a row of its own.
    void addSliderRow(SxMainTabComponent* page, const char* key);
    void addColourRows(SxMainTabComponent* page);
    void addOutlineRows(SxMainTabComponent* page);
    void addBlackBoostRow(SxMainTabComponent* page);
    void addPaperAndEdgeRows(SxMainTabComponent* page);
    void finishAdjustPage(SxMainTabComponent* page);
    void reportChange();

    const bool fiveColours;

private:
    void paintPaper(SxImageRgbaBytes& out);
    // Takes the settings and the slots' images for a render.
    void takeSettings();
    // loadTextures of the paper, the edge or both, decoded beside alongside
    // (when given), which must touch neither.
    void loadTexturesFor(bool paper, bool edge, const std::function<void()>& alongside);
    // The render's references released.
    void releaseHeld();
    // A name that could not be loaded: cleared at once on the thread that
    // made the layer, else when the settings are next published.
    void clearName(juce::String WoodblockSettings::*name);
    // The outline smoothing's settings for the render.
    WoodblockPrintCache::OutlineKey outlineKeyFor(const LayerRenderContext& context) const;
    // The kept outline of the key copied into outline, or the outline
    // smoothed (and kept for previews); colourSteps, when given, run beside
    // the smoothing.
    void smoothOutline(const WoodblockPrintCache::OutlineKey& key, SxImageAlphaByte& outline,
                       const std::function<void()>* colourSteps, const std::atomic<bool>* cancel);

    // Guards the published settings, the slots, their generations and the
    // pending clears.
    mutable juce::SpinLock settingsLock;
    stylesettings::Snapshot<WoodblockSettings> settingsSnapshot;
    uint32_t paperGeneration = 0, edgeGeneration = 0;
    juce::String pendingPaperClear, pendingEdgeClear;
    // Render thread: the settings, references and generations it took.
    WoodblockSettings renderSettings;
    SxRef<SxImageRgbaBytes> heldPaper;
    SxRef<SxImageAlphaByte> heldEdge;
    uint32_t paperTakenAt = 0, edgeTakenAt = 0;
    bool insideRender = false;
    // Previews of one photo keep their steps here (render thread); a changed
    // source marks it stale (under the lock) and the next render empties it.
    WoodblockPrintCache printCache;
    bool printCacheStale = false;
    bool cachingPrint = false;
    // The running render's outline mask is smoothed already.
    bool outlineSmoothed = false;
    const juce::Thread::ThreadID ownerThread;
};

// A stored texture name without its ".jpg" or, failing that, ".png" ending
// (compared case-sensitively).
juce::String woodblockTextureName(const juce::String& storedName);
