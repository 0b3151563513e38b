#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxSmartPtr.h"
#include "effects/chalkboard/ChalkboardSettings.h"
#include "effects/shared/PlacedItemList.h"
#include "imaging/ArchiveTextureCache.h"
#include "layers/Layer.h"
#include "layers/StyleSettings.h"
#include "tools/FunStuffDelegate.h"
#include "tools/SxBrushLineToolCallback.h"
#include "tools/SxFunStuffPlacementToolCallback.h"

#include <juce_core/juce_core.h>

#include <memory>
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
// and text bubbles) are drawn in chalk. The effect owns its items; the message
// thread changes them only while no render runs (it waits for the preview
// render before it hands a change on).
//
// The board settings are the fields of ChalkboardSettings, edited on the
// message thread; a render reads the copy it took when it started.
class ChalkboardEffect : public Layer,
                         public SxBrushLineToolCallback,
                         public FunStuffDelegate,
                         public SxFunStuffPlacementToolCallback,
                         public ChalkboardSettings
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
    SxRef<SxImageAlphaByte> chalkTexture(const juce::String& name, const LayerRenderContext* context);

    // Sizes of the fits (exposed for the application and tests).
    static SxStrokePoint fitPhotoSize(int w, int h);
    static SxStrokePoint fitMainPhotoSize(int w, int h);
    static SxStrokePoint fitFunStuffSize(int w, int h);
    // A new image of the fitted size drawn from photo and flattened onto white.
    static SxImageRgbaBytes* fitAndFlatten(const SxImageRgbaBytes& photo, const SxStrokePoint& size);

    static constexpr const char* texturesGroup = "Chalkboard-Textures2";
    static constexpr const char* smudgesGroup = "Chalkboard-Smudges";
    static constexpr const char* funStuffGroup = "Chalkboard-Fun Stuff";

    // Reset, save and load of the board settings.
    static const stylesettings::Table<ChalkboardSettings>& settingsTable();

    juce::uint32 paintColor = 0;
    juce::uint32 paintStrokeColor = 0;
    SxChalkboardFunItem* currentItem = nullptr;
    SxStrokePoint documentFrame;

    SxRef<SxImageRgbaBytes> smudgeImage;
    SxRef<SxImageRgbaBytes> boardImage;

    // Controls (null while not built).
    GenericImageList* funStuffList = nullptr;
    SxLabelImageListSlider* smudgePicker = nullptr;
    SxLabelColorPicker* mainColorChip = nullptr;
    SxFunStuffPlacementTool* placementTool = nullptr;
    SxToolLayoutController* toolLayout = nullptr;
    // The fun-stuff pop-over and the panel in it that holds funStuffList while
    // it shows, the effect's: kept after the box closes (a choice, Escape or a
    // click outside) until it opens again or the controls go.
    std::unique_ptr<SxCallOutBox> callOutBox;
    std::unique_ptr<SxComponent> funStuffPanel;
    SxBrushLineTool* brushOnTool = nullptr;
    SxBrushLineTool* brushOffTool = nullptr;
    SxSlider* brushOnSizeSlider = nullptr;
    SxSlider* brushOnOpacitySlider = nullptr;
    SxSlider* brushOffSizeSlider = nullptr;
    SxSlider* brushOffOpacitySlider = nullptr;
    SxComponent* itemEditorContainer = nullptr;

    // The placed items in drawing order, owned by the layer (the placement
    // tool adds its duplicates to the order, handed over in funItemAdded).
    // Changes are made on the message thread with renders held.
    PlacedItemList chalkItems;
    float paintBrushSize = 100.0f;
    float eraseBrushSize = 100.0f;
    float paintBrushStrength = 0.5f;
    float eraseBrushStrength = 0.5f;
    // Chalk textures of texturesGroup scaled for the render scale, by entry.
    ArchiveTextureCache chalkTextureCache;
    int chosenFunStuffIndex = 0;
    // Processors the item drawing counts on (0: the machine's).
    int processorCount = 0;
    int processors() const;

    // Waits for (ends) a preview render in progress before the message thread
    // changes the item list or an item; renders never see a change half done.
    static void holdRenders();

private:
    // The settings of the running render.
    const ChalkboardSettings& rendered() const { return settingsSnapshot.rendering(); }
    // Every item rescaled (stretched) from one frame to another for a
    // resolution switch, to be prepared again; the texture cache emptied.
    void rescaleItems(const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);

    // At the start of a render: the settings it reads.
    void takeSettings();

    juce::SpinLock settingsLock;
    stylesettings::Snapshot<ChalkboardSettings> settingsSnapshot;
    // A render (or a step called outside one, which takes the settings itself) is running.
    bool insideRender = false;
    // The thread that edits the settings.
    const juce::Thread::ThreadID ownerThread = juce::Thread::getCurrentThreadId();

    void dropSmudgeImage();
    void dropBoardImage();
    void deleteAllItems();
    // The working image's size (the output's when there is no owner).
    SxStrokePoint workingSize() const;
    SxImageRgbaBytes* sourcePhoto() const;
    // The size reduced by the factor 0.9 while it exceeds the working image.
    SxStrokePoint shrunkIntoImage(SxStrokePoint size) const;
    void placeRandomly(SxFunItem& item);
    void appendAndSelect(std::unique_ptr<SxChalkboardFunItem> item);
    void prepareNewItem(SxChalkboardFunItem& item, bool fitHandle);
    void makeMainPhotoItem();
    // The source photo through the main-photo fit as item's placement image.
    void giveSourcePhoto(SxChalkboardFunItem& item);
    void showFirstToolTab();
    void openFunStuffPopOver(juce::Component* button);
    // Closes the pop-over, takes the list out of its panel and deletes both.
    void dropFunStuffPopOver();
    void clearCurrentItemPaint(bool erase);
    bool handleBracket(bool up, float& size, SxSlider* slider, SxBrushLineTool* tool);
    // A brush size or opacity slider by its name: the brush setting and its tool follow it.
    bool brushSliderMoved(const juce::String& name);
    void reportChange();
};
