#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxSmartPtr.h"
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
    virtual void loadPaperImage(float scale);
    virtual void addTile(int& counter, const SxStrokePoint& centre, const SxImageRgbaBytes& image,
                         const SxStrokePoint& size);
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

    // Working state.
    std::vector<ShapeTile> tiles;
    std::vector<UserClick> userClicks;
    SxRef<SxImageRgbaBytes> customImage;
    SxRef<SxImageRgbaBytes> paperImage;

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
    // The border band's weight (0 .. 1) under a layer pixel of the tile: the
    // padded band mask read 2 pixels in, bilinear in 1/256 steps at full size.
    static float borderWeight(const SxImageAlphaByte& border, const ShapeTile& tile, float x, float y, bool fullSize);

    // Whether the brush left the tile on; the points are in layer pixels.
    bool tileIsOn(const ShapeTile& tile, const std::vector<SxStrokePoint>& points, const SxImageAlphaByte* coverage,
                  bool fullSize) const;
    // tileIsOn for every tile, the brush points mapped by the caller.
    std::vector<char> visibleTiles(const std::vector<SxStrokePoint>& points, const SxImageAlphaByte* coverage,
                                   bool fullSize) const;
    // One render's images and scale; beginRender runs Layer's render, loads
    // the paper, copies the source into the output and, for the full-size
    // render, scales the brush points to the output; endRender scales them back.
    struct RenderFrame
    {
        const SxImageRgbaBytes* src = nullptr;
        SxImageRgbaBytes* out = nullptr;
        float scale = 1.0f;
        bool full = false;
        SxStrokePoint working, layerSize;
        bool scaledToFull = false;
    };
    bool beginRender(LayerRenderContext* context, RenderFrame& frame);
    void endRender(const RenderFrame& frame);
    // Colour keys made of the name and ".red", ".green", ".blue", ".alpha".
    static void saveDottedColour(SxPropertySet& set, const juce::String& name, uint32_t colour);
    static uint32_t loadDottedColour(const SxPropertySet& set, const juce::String& name);
    // The tones and paper settings to their reset values.
    void resetTones();
    // The owner's working-image size; false without one.
    bool workingImageSize(SxStrokePoint& size) const;
    // Rescales every brush point from one frame to another (stretching each axis).
    void rescaleClicks(const SxStrokePoint& newSize, const SxStrokePoint& oldSize);
    // The custom paper, the stretched and tinted paper texture, or transparency.
    void drawPaper(SxImageRgbaBytes& out);
    // The soft shadow of the visible tiles laid onto target: about reach x
    // dropShadowHeight x scale pixels down and to the right, with alpha
    // trunc(dropShadowStrength x alphaScale + 25).
    void castShadow(SxImageRgbaBytes& target, const std::vector<char>& on, const SxImageAlphaByte* coverage, float scale,
                    bool fullSize, float reach = 25.0f, float alphaScale = 195.0f);
    // Draws one tile into layer; clipped receives its bounds clipped to the
    // layer and the answer is its contrast amount.
    float drawTile(ShapeTile& tile, const SxImageRgbaBytes& source, SxImageRgbaBytes& layer, bool fullSize,
                   const TileMasks& masks, float* clipped) const;
    // The render of the flat styles: paper, shadow, then each tile levelled on
    // its own and laid onto the output; the source's transparency is kept.
    // afterLayout, when given, may complete the masks once the tiles are laid out.
    void renderFlat(LayerRenderContext* context, const TileMasks& masks,
                    const std::function<void(TileMasks&)>& afterLayout = {});
    // Step 5 of the layout: appends the tile at (x, y) and drops it again when it
    // touches the border margin g; the counter then advances by one.
    void addLaidOutTile(int& counter, int x, int y, const SxImageRgbaBytes& image, const SxStrokePoint& size, int g);
    // The border margin of the layout for an image's unit u.
    int borderMargin(float u) const;
    // Replaces the segments of the shape-style row, labelled "1" .. or empty.
    void setTileStyleSegments(int count, bool numbered = true);
    void freePaperImage();
    void freeCustomImage();
    void notifyChange();

private:
    // The brush tools forgotten by the tool services and deleted.
    void releaseLineTools();
    // The paper panel's contents for the current paper style.
    void rebuildPaperPanel();
};
