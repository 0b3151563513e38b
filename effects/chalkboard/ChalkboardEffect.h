#pragma once

#include "core/SxGrayImageCache.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/Layer.h"
#include "tools/FunStuffDelegate.h"
#include "tools/SxBrushLineToolCallback.h"
#include "tools/SxFunStuffPlacementToolCallback.h"

#include <juce_core/juce_core.h>

#include <vector>

class GenericImageList;
class SxBrushLineTool;
class SxCallOutBox;
class SxChalkboardFunItem;
class SxFunStuffPlacementTool;
class SxLabelImageListSlider;
class SxLabelColorPicker;
class SxSlider;
class SxToolLayoutController;

// The chalkboard: a toned board with smudges of half-erased chalk and a chalk
// border, on which placed items (the photograph, further photographs, clip-art
// and text bubbles) are drawn in chalk. The items live in one process-wide
// list; the message thread changes it only while no render runs (the
// application waits for the preview render before it hands a change on).
class ChalkboardEffect : public Layer,
                         public SxBrushLineToolCallback,
                         public FunStuffDelegate,
                         public SxFunStuffPlacementToolCallback
{
public:
    ChalkboardEffect();
    ~ChalkboardEffect() override;

    void imageListItemChosen(GenericImageList* list, int index) override;
    Layer* newInstance() override;
    void releaseControls() override;
    void resetParameters() override;
    void randomizeParameters() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
    juce::Component* buildToolPanel() override;
    void toolEvent(juce::Component* component) override;
    void buildControls() override;
    int getMainTabCount() const override { return 0; }
    void controlChanged(juce::Component* control) override;
    void timerCallback(int timerId) override;
    void syncControls() override;
    void installFactoryPresets() override;
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override;
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override;
    void releaseRenderCaches(SxImageRgbaBytes* image, bool keepItems) override;
    void sourceImageChanged() override;
    SxImageRgbaBytes* prepareSourceImage(SxImageRgbaBytes* source) override;
    void beginFullResolution(SxImageRgbaBytes* working, SxImageRgbaBytes* source) override;
    void endFullResolution(SxImageRgbaBytes* working, SxImageRgbaBytes* source) override;
    void render(LayerRenderContext* context) override;
    SxImageRgbaBytes* getRenderedImage(LayerRenderContext* context) override;
    bool handleKeyPress(const juce::KeyPress& key) override;
    bool usesScrollingTabPages() const override { return true; }
    // The placement tool (null while the tool panel is not built).
    SxTool* getActiveOverlay() const;

    // Placed items.
    std::vector<SxFunItem*>& getFunItems(SxFunStuffPlacementTool* tool) override;
    void funItemChanged(SxFunStuffPlacementTool* tool, SxFunItem* item, const SxPlacement& previous,
                        const float* bounds, bool changed) override;
    void funItemAdded(SxFunStuffPlacementTool* tool, SxFunItem* item) override;
    // The tool's fit handle.
    void resetFunItem(SxFunItem* item) override;
    void fitFunItemToImage(SxFunStuffPlacementTool* tool, SxFunItem* item);
    void deleteFunItem(SxFunItem* item) override;
    bool canEditFunItems() override;
    void paintFunItemOverlay(SxFunStuffPlacementTool*, juce::Graphics&, SxDocumentViewServices*) override {}

    void addBubbleItem();
    // Takes the photo (released here).
    void addImageItem(SxImageRgbaBytes* photo);
    // Takes the object (released here).
    void addFunStuffItem(SxImageRgbaBytes* object, const juce::String& name);

    // FunStuffDelegate.
    juce::Component* getFunStuffParent() override;
    void funStuffControlChanged(juce::Component* control) override { controlChanged(control); }

    // Brushes.
    void drawStrokeSegment(SxBrushLineTool* tool, const SxStrokePoint& to, const SxStrokePoint& from, SxBrush* brush,
                           bool erase) override;
    void paintStrokeOverlay(SxBrushLineTool* tool, juce::Graphics& g, SxDocumentViewServices* document,
                            const float* imageRect) override;
    void strokeCompleted(SxBrushLineTool*, const std::vector<SxStrokePoint>&) override {}
    bool shouldReportStrokeArea() override { return true; }

    // Rendering.
    void loadSmudgeImage();
    // Screens the border ring for the given scale into mask.
    void addBorderMask(SxImageAlphaByte& mask, float scale);
    void renderFunItems(SxImageRgbaBytes& output, LayerRenderContext* context);
    void compositeChalkItem(SxImageRgbaBytes& output, SxChalkboardFunItem* item, LayerRenderContext* context,
                            const float* rect);
    // The texture of "Chalkboard-Textures2" named name, scaled for context
    // and cached; null when it cannot be loaded.
    static SxImageAlphaByte* chalkTexture(const juce::String& name, const LayerRenderContext* context);

    // Sizes of the fits (exposed for the application and tests).
    static SxStrokePoint fitPhotoSize(int w, int h);
    static SxStrokePoint fitMainPhotoSize(int w, int h);
    static SxStrokePoint fitFunStuffSize(int w, int h);
    // A new image of the fitted size drawn from photo and flattened onto white.
    static SxImageRgbaBytes* fitAndFlatten(const SxImageRgbaBytes& photo, const SxStrokePoint& size);

    static constexpr const char* texturesGroup = "Chalkboard-Textures2";
    static constexpr const char* smudgesGroup = "Chalkboard-Smudges";
    static constexpr const char* funStuffGroup = "Chalkboard-Fun Stuff";

    // Settings (packed colours: alpha in the lowest byte, then red, green, blue).
    juce::uint32 chalkboardColor = 0;
    float chalkboardColorStrength = 0.0f;
    juce::uint32 borderColor = 0xFFFFFFFFu;
    float borderColorStrength = 0.4f;
    float borderWidth = 0.25f;
    float borderInset = 0.25f;
    float borderRadius = 0.25f;
    juce::String smudgeFileName;
    float smudgeStrength = 0.25f;

    juce::uint32 paintColor = 0;
    juce::uint32 paintStrokeColor = 0;
    SxChalkboardFunItem* currentItem = nullptr;
    SxStrokePoint documentFrame;

    SxImageRgbaBytes* smudgeImage = nullptr;
    SxImageRgbaBytes* boardImage = nullptr;

    // Controls (null while not built).
    GenericImageList* funStuffList = nullptr;
    SxLabelImageListSlider* smudgePicker = nullptr;
    SxLabelColorPicker* mainColorChip = nullptr;
    SxFunStuffPlacementTool* placementTool = nullptr;
    SxToolLayoutController* toolLayout = nullptr;
    SxCallOutBox* callOutBox = nullptr;
    SxBrushLineTool* brushOnTool = nullptr;
    SxBrushLineTool* brushOffTool = nullptr;
    SxSlider* brushOnSizeSlider = nullptr;
    SxSlider* brushOnOpacitySlider = nullptr;
    SxSlider* brushOffSizeSlider = nullptr;
    SxSlider* brushOffOpacitySlider = nullptr;
    SxComponent* itemEditorContainer = nullptr;

    // Process-wide state shared by every chalkboard object.
    static std::vector<SxFunItem*> chalkItems;
    static float paintBrushSize;
    static float eraseBrushSize;
    static float paintBrushStrength;
    static float eraseBrushStrength;
    static SxGrayImageCache chalkTextureCache;
    static int chosenFunStuffIndex;
    // Processors the item drawing counts on (0: the machine's).
    static int processorCount;
    static int processors();

    // Waits for (ends) a preview render in progress before the message thread
    // changes the item list or an item; renders never see a change half done.
    static void holdRenders();

private:
    void dropSmudgeImage();
    void dropBoardImage();
    void deleteAllItems();
    // The working image's size (the output's when there is no owner).
    SxStrokePoint workingSize() const;
    SxImageRgbaBytes* sourcePhoto() const;
    void placeRandomly(SxFunItem& item);
    void appendAndSelect(SxChalkboardFunItem* item);
    void prepareNewItem(SxChalkboardFunItem& item, bool fitHandle);
    void makeMainPhotoItem();
    // The source photo through the main-photo fit as item's placement image.
    void giveSourcePhoto(SxChalkboardFunItem& item);
    void showFirstToolTab();
    void openFunStuffPopOver(juce::Component* button);
    void clearCurrentItemPaint(bool erase);
    bool handleBracket(bool up, float& size, SxSlider* slider, SxBrushLineTool* tool);
    void reportChange();
};
