#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxSmartPtr.h"
#include "effects/cubist/CubistRenderState.h"
#include "effects/cubist/CubistSettings.h"
#include "effects/cubist/ShapeTile.h"
#include "effects/cubist/UserClick.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "tools/SxPointListLineToolCallback.h"
#include "ui/SxBrushToolCallback.h"
#include "ui/SxCustomImageComponentCallback.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class GenericImageList;
class SxColorChipSelectionSlider;
class SxComponent;
class SxCustomImageComponent;
class SxGenericSlideLayoutComponent;
class SxImageButton;
class SxLabelFiveColorPickers;
class SxLabelSegmentController;
class SxLabelSlider;
class SxLabelTwoSliders;
class SxPointListLineTool;
class SxQuadTransform;
class SxThreeImageButton;

// Cubist tiles: the photo cut into key-shaped tiles, each shifted, turned,
// shaded, varied in contrast, tinted and rim-lit, casting one soft shadow, the
// whole sheet laid on a plane narrowing towards the top over a paper. Base of
// the family's other styles. Per-tile values come from positionRandomFloat
// with the layer's seed, so the layout repeats between preview and full size.
// The fields belong to the thread that made the layer (its controls, loads,
// resets and tools); a render reads a copy taken under the layer's lock when
// it starts, lays its tiles out into its own list and hands that list back
// through a locked store.
class Blokkia_Plane : public Layer,
                      public CubistSettings,
                      public SxBrushToolCallback,
                      public SxPointListLineToolCallback,
                      public SxCustomImageComponentCallback
{
public:
    static constexpr const char* backgroundsGroup = "Blokkia_Backgrounds";
    static constexpr const char* backgroundThumbnailsGroup = "Blokkia_Thumbnail_Backgrounds";
    static constexpr const char* shapesGroup = "Blokkia_Shapes";

    Blokkia_Plane();
    ~Blokkia_Plane() override;

    Layer* newInstance() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    bool usesScrollingTabPages() const override;
    juce::Component* buildToolPanel() override;
    void buildControls() override;
    void syncControls() override;
    void controlChanged(juce::Component* control) override;
    void imageListItemChosen(GenericImageList* list, int index) override;
    void releaseControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool flag) override;
    void sourceImageChanged() override;
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override;
    void render(LayerRenderContext* context) override;

    bool acceptsCustomImage() override { return true; }
    virtual void customImageChanged(SxImageRgbaBytes* image, const juce::String& path) override;
    // Loads the paper of backgroundFileName into the cache.
    virtual void loadPaperImage(float scale);
    virtual void addTile(int& counter, const SxStrokePoint& centre, const SxImageRgbaBytes& image,
                         const SxStrokePoint& size);
    // Lays tiles out for the image with the fields' settings into `tiles`.
    virtual void generateTiles(const SxImageRgbaBytes& image);
    virtual void addPointListPoint(const SxStrokePoint& point, int toolId) override;
    virtual void addPointListPoints(const std::vector<SxStrokePoint>& points, int toolId) override;

    // The key-shape samplers: the mask byte under a layer pixel of the tile,
    // bilinear at full size, else the byte at the truncated position.
    static uint8_t sampleKeyshapeMask(const ShapeTile& tile, float x, float y, bool fullSize);
    static uint8_t sampleKeyshapeShade(const ShapeTile& tile, float x, float y, bool fullSize);
    static uint8_t sampleKeyshapeTop(const ShapeTile& tile, float x, float y, bool fullSize);

    // Settings beside the table: the paper entry and the custom paper's path.
    juce::String backgroundFileName;
    juce::String customImagePath;

    // Reset, randomise, save and load of the CubistSettings fields.
    static const stylesettings::Table<CubistSettings>& settingsTable();
    CubistSettings& settings() { return *this; }

    // Working state of the layer's thread.
    std::vector<ShapeTile> tiles;
    std::vector<UserClick> userClicks;
    std::shared_ptr<const SxImageRgbaBytes> customImage;
    // The cached paper textures, shared with the renders.
    CubistPaperCache paperImage { backgroundsGroup };

    // Controls (null until built).
    // The brush tools sit in the tool panel, which does not own them.
    std::unique_ptr<SxPointListLineTool> lineOnTool;
    std::unique_ptr<SxPointListLineTool> lineOffTool;
    SxImageButton* restoreShapesButton = nullptr;
    SxLabelSegmentController* tileStyleSegment = nullptr;
    SxLabelSegmentController* colorStyleSegment = nullptr;
    SxThreeImageButton* randomizeButton = nullptr;
    SxLabelFiveColorPickers* tintColors = nullptr;
    SxLabelTwoSliders* sizeSliders = nullptr;
    SxLabelTwoSliders* tintSliders = nullptr;
    SxLabelTwoSliders* shiftSliders = nullptr;
    SxLabelSlider* shadowStrengthSlider = nullptr;
    SxLabelSlider* shadowHeightSlider = nullptr;
    SxGenericSlideLayoutComponent* paperPanel = nullptr;
    SxLabelSegmentController* paperStyleSegment = nullptr;
    GenericImageList* paperList = nullptr;
    SxCustomImageComponent* customImageComponent = nullptr;
    SxColorChipSelectionSlider* paperTintSlider = nullptr;

protected:
    // The masks a style draws its tiles with: coverage always; the key's side
    // shading and top face (the plane) or a grey overlay shading (the flat 3-D
    // styles) where the style has them.
    struct TileMasks
    {
        const SxImageAlphaByte* coverage = nullptr;
        const SxImageAlphaByte* keyShade = nullptr;
        const SxImageAlphaByte* keyTop = nullptr;
        const SxImageAlphaByte* overlayShade = nullptr;
        bool rimLight = true;
        // A border band along the tile's inner edge (a padded mask) in a colour.
        const SxImageAlphaByte* border = nullptr;
        uint32_t borderColor = 0;
    };
    static TileMasks keyshapeMasks();
    struct TileDraw;
    static TileDraw prepareTile(ShapeTile& tile, const CubistSettings& settings, int w, int h);
    static void drawTileRows(const TileDraw& draw, const CubistSettings& settings, const SxImageRgbaBytes& source,
                             SxImageRgbaBytes& layer, bool fullSize, const TileMasks& masks, int firstRow, int endRow);
    // Appends the tiles of this style's layout for the image and the settings
    // to `into`.
    virtual void layOutTiles(const CubistSettings& settings, const SxImageRgbaBytes& image,
                             std::vector<ShapeTile>& into) const;
    // addTile with the given settings, into the given list.
    static void addTileTo(std::vector<ShapeTile>& into, const CubistSettings& settings, int& counter,
                          const SxStrokePoint& centre, const SxImageRgbaBytes& image, const SxStrokePoint& size);
    // The border band's weight (0 .. 1) under a layer pixel of the tile: the
    // padded band mask read 2 pixels in, bilinear in 1/256 steps at full size.
    static float borderWeight(const SxImageAlphaByte& border, const ShapeTile& tile, float x, float y, bool fullSize);

    // Whether the brush left the tile on: points[i] is clicks[i]'s position
    // in layer pixels.
    static bool tileIsOn(const ShapeTile& tile, const std::vector<UserClick>& clicks,
                         const std::vector<SxStrokePoint>& points, const SxImageAlphaByte* coverage, bool fullSize);
    // One render's images, scale, settings, inputs and tiles. beginRender runs
    // Layer's render, takes the settings and inputs under the lock, loads the
    // paper, copies the source into the output and, for the full-size render,
    // scales the brush points to the output; endRender hands the layout back.
    struct RenderFrame
    {
        const SxImageRgbaBytes* src = nullptr;
        SxImageRgbaBytes* out = nullptr;
        float scale = 1.0f;
        bool full = false;
        SxStrokePoint working, layerSize;
        bool scaledToFull = false;
        CubistSettings settings;
        CubistInputs inputs;
        std::shared_ptr<const SxImageRgbaBytes> paper;
        // The render's layout, in the frame kept by endRender.
        std::vector<ShapeTile> tiles;
        uint64_t layoutGeneration = 0;
    };
    // tileIsOn for every tile of the frame, the brush points mapped by the caller.
    static std::vector<char> visibleTiles(const RenderFrame& frame, const std::vector<SxStrokePoint>& points,
                                          const SxImageAlphaByte* coverage);
    bool beginRender(LayerRenderContext* context, RenderFrame& frame);
    void endRender(RenderFrame& frame);
    // The layout of the last render (or of generateTiles), for later renders.
    std::vector<ShapeTile> lastLayout() const { return layouts.last(); }
    // Hands the edited settings and inputs to later renders (layer's thread).
    void publishSettings();
    // A derived style's own settings, taken along with the base's by every render.
    void addSnapshot(stylesettings::SnapshotSource& snapshot);
    juce::SpinLock& getSettingsLock() { return settingsLock; }
    bool onOwnerThread() const { return juce::Thread::getCurrentThreadId() == ownerThread; }
    // Empties `tiles` and the kept layout.
    void clearTiles();
    // Colour keys made of the name and ".red", ".green", ".blue", ".alpha".
    static void saveDottedColour(SxPropertySet& set, const juce::String& name, uint32_t colour);
    static uint32_t loadDottedColour(const SxPropertySet& set, const juce::String& name);
    // The tones and paper settings to their reset values.
    void resetTones();
    // The owner's working-image size; false without one.
    bool workingImageSize(SxStrokePoint& size) const;
    // Rescales every brush point from one frame to another (stretching each axis).
    static void rescaleClicks(std::vector<UserClick>& clicks, const SxStrokePoint& newSize,
                              const SxStrokePoint& oldSize);
    // The custom paper, the stretched and tinted paper texture, or transparency.
    static void drawPaper(SxImageRgbaBytes& out, const RenderFrame& frame);
    // The soft shadow of the frame's visible tiles laid onto target: about
    // reach x dropShadowHeight x scale pixels down and to the right, with alpha
    // trunc(dropShadowStrength x alphaScale + 25).
    static void castShadow(SxImageRgbaBytes& target, RenderFrame& frame, const std::vector<char>& on,
                           const SxImageAlphaByte* coverage, float reach = 25.0f, float alphaScale = 195.0f);
    // Draws one tile into layer; clipped receives its bounds clipped to the
    // layer and the answer is its contrast amount.
    static float drawTile(ShapeTile& tile, const CubistSettings& settings, const SxImageRgbaBytes& source,
                          SxImageRgbaBytes& layer, bool fullSize, const TileMasks& masks, float* clipped);
    // Draws the tiles that are on into layer, in their order (as drawTile on
    // each in turn does), all of them in each band of the layer's rows.
    static void drawTiles(std::vector<ShapeTile>& tiles, const std::vector<char>& on, const CubistSettings& settings,
                          const SxImageRgbaBytes& source, SxImageRgbaBytes& layer, bool fullSize,
                          const TileMasks& masks);
    // The render of the flat styles: paper, shadow, then each tile levelled on
    // its own and laid onto the output; the source's transparency is kept.
    // masksFor gives the masks once the tiles are laid out.
    void renderFlat(LayerRenderContext* context, const std::function<TileMasks(const RenderFrame&)>& masksFor);
    // Step 5 of the layout: appends the tile at (x, y) and drops it again when it
    // touches the border margin g; the counter then advances by one.
    static void addLaidOutTile(std::vector<ShapeTile>& into, const CubistSettings& settings, int& counter, int x,
                               int y, const SxImageRgbaBytes& image, const SxStrokePoint& size, int g);
    // The border margin of the layout for an image's unit u.
    static int borderMargin(const CubistSettings& settings, float u);
    // Replaces the segments of the shape-style row, labelled "1" .. or empty.
    void setTileStyleSegments(int count, bool numbered = true);
    void freePaperImage();
    void freeCustomImage();
    void notifyChange();

private:
    // The inputs as the layer's thread holds them.
    CubistInputs editedInputs() const;
    // The inputs a render takes: published by the layer's thread.
    class InputsSnapshot : public stylesettings::SnapshotSource
    {
    public:
        InputsSnapshot(const Blokkia_Plane& layer, juce::SpinLock& lock) : layer(layer), lock(lock) {}
        void publish() override;
        void takeLocked() override;
        const CubistInputs& rendering() const { return renderingCopy; }

    private:
        const Blokkia_Plane& layer;
        juce::SpinLock& lock;
        CubistInputs published, renderingCopy;
    };

    // The brush tools forgotten by the tool services and deleted.
    void releaseLineTools();
    // The paper panel's contents for the current paper style.
    void rebuildPaperPanel();
    // Deletes the paper panel's rows that no component holds at present.
    void releaseDetachedPaperRows();

    const juce::Thread::ThreadID ownerThread;
    // Guards the published settings and inputs.
    juce::SpinLock settingsLock;
    stylesettings::Snapshot<CubistSettings> settingsSnapshot;
    InputsSnapshot inputsSnapshot;
    stylesettings::SnapshotGroup snapshots;
    CubistLayoutStore layouts;
};
