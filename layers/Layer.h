#pragma once

#include "core/SxImageRgbaBytes.h"
#include "core/SxPlacement.h"
#include "core/SxPropertySet.h"
#include "layers/LayerAttachment.h"
#include "layers/LayerCallback.h"
#include "layers/LayerItem.h"
#include "layers/LayerRenderCache.h"
#include "layers/LayerRenderContext.h"
#include "layers/LayerSaveOptions.h"
#include "ui/GenericImageListCallback.h"
#include "ui/SegmentControllerCallback.h"
#include "ui/SxComboBoxCallback.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxMainTabComponentCallback.h"
#include "ui/SxTool.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class LayerManager;
class SxUpdateComponent;

// Base of every effect style and of the base image layer. A layer holds the
// effect's parameters, renders its result from the image below it, builds its
// controls into tab pages that the application shows, owns the tools that
// paint its masks, and saves and loads its parameters through a property set.
//
// Images held here are reference counted; "deleting" one releases this
// layer's reference.
class Layer : public GenericImageListCallback,
              public SegmentControllerCallback,
              public juce::Button::Listener,
              public SxControlChangedCallback,
              public juce::Slider::Listener,
              public juce::MultiTimer,
              public SxMainTabComponentCallback,
              public SxComboBoxCallback
{
public:
    Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Deletes the cached input, the sub-layers, the output, flatten and work
    // images and the attachments, then the tools, then the control host unless
    // it has a parent.
    ~Layer() override;

    void imageListItemChosen(GenericImageList* list, int index) override;
    virtual void clearTools();
    // A new default object of the same class.
    virtual Layer* newInstance();
    // Makes this layer a copy of another layer of the same class.
    virtual void copyFrom(Layer* other);
    // The layers-panel row of this layer (owned by the caller).
    virtual LayerItem* createLayerItem();
    virtual bool showsCompositeMode() const;
    virtual void releaseControls();
    virtual void willShowControls();
    virtual void resetParameters();
    virtual void resetShapes();
    virtual void randomizeParameters();
    virtual void randomizeFromManager();
    virtual juce::String getStyleName() const;
    // Names the style's preset folder.
    virtual juce::String getStyleLongName() const;
    // layerName, or the style name when that is empty.
    virtual juce::String getLayerName() const;
    virtual void addTool(SxTool* tool, bool makeFirstCurrent);
    virtual void removeTool(SxTool* tool);
    virtual SxTool* getCurrentTool() const;
    virtual bool hasTools() const;
    void mainTabChanged(SxMainTabComponent* page) override;
    // The effect's tool panel (owned by the caller), or null.
    virtual juce::Component* buildToolPanel();
    virtual bool allowToolChange(SxTool* tool);
    virtual void setCurrentTool(SxTool* tool);
    virtual void toolEvent(juce::Component* component);
    // The layer takes ownership.
    virtual void addAttachment(LayerAttachment* attachment);
    // Removes the first occurrence; the caller owns it afterwards.
    virtual void removeAttachment(LayerAttachment* attachment);
    virtual void buildControls();
    virtual void controlsShown();
    virtual bool usesScrollingTabPages() const;
    virtual void createMainTabs();
    // 0 means one page.
    virtual int getMainTabCount() const;
    void controlChanged(juce::Component* control) override;
    void buttonClicked(juce::Button* button) override;
    void timerCallback(int timerId) override;
    void segmentChanged(int index, SegmentController* source) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void comboBoxItemChosen(juce::Component* comboBox) override;
    virtual void syncControls();
    // Tells the owner that the layer stack changed (for the undo store).
    virtual void notifyOwnerComponent();
    virtual juce::Array<juce::Component*> getMainTabs() const;
    virtual SxTool* getDefaultTool();
    // Whether the style's preset folder exists and holds more than one file.
    virtual bool hasUserPresets() const;
    virtual void installFactoryPresets();
    virtual void saveParameters(SxPropertySet& set, const LayerSaveOptions* options);
    virtual void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options);
    // lines: an old one-value-per-line preset split into lines.
    virtual void loadLegacyParameters(const juce::StringArray& lines);
    virtual void releaseRenderCaches(SxImageRgbaBytes* image, bool flag);
    virtual void sourceImageChanged();
    // The image to render at full resolution; one other than the given image
    // belongs to the caller.
    virtual SxImageRgbaBytes* prepareSourceImage(SxImageRgbaBytes* image);
    virtual void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings);
    virtual void endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings);
    // region: an inclusive dirty rectangle, or null for the whole image.
    virtual void parametersChanged(const float* region);
    virtual bool isLockedBackground() const;
    virtual bool isSelected() const;
    virtual void setSelected(bool shouldBeSelected);
    virtual int getCurrentTabIndex() const;
    virtual int getDefaultTabIndex() const;
    virtual bool isVisible() const;
    virtual void setVisible(bool shouldBeVisible);
    virtual bool needsRender() const;
    virtual void setNeedsRender(bool flag);
    virtual void render(LayerRenderContext* context);
    // Copies the dirty rectangle of the context's input into destination and
    // blends layerImage onto it by compositeMode.
    virtual void compositeLayer(LayerRenderContext* context, SxImageRgbaBytes* layerImage, SxImageRgbaBytes* destination);
    // The output for the context: rendered when needed, else the cached output.
    virtual SxImageRgbaBytes* getRenderedImage(LayerRenderContext* context);
    // Whether a thread is inside getRenderedImage of this layer now.
    bool isBeingRendered() const;
    virtual void ensureOutputImage(LayerRenderContext* context);
    virtual void releaseOutputImage();
    virtual bool rendersWhenHidden() const;
    virtual bool needsFlattenPass() const;
    virtual SxImageRgbaBytes* renderFlattenPass(LayerRenderContext* context);
    virtual void releaseFlattenImage();
    virtual bool handleKeyPress(const juce::KeyPress& key);
    virtual bool handleKeyStateChange(bool isKeyDown);
    virtual LayerRenderContext* getRenderContext();
    virtual void renderRegionNow(const float* rect, bool flag);
    virtual void renderWholeImageNow(bool flag);
    virtual void ensureWorkImage(LayerRenderContext* context);
    virtual bool acceptsSubLayersBelow() const;
    virtual bool acceptsSubLayersAbove() const;
    // 0: below (applied to the input), 1: above.
    virtual int getSubLayerPosition() const;
    virtual bool showsSubLayerGroupLabel() const;
    virtual bool allowsSubLayerDrop(Layer* candidate);
    virtual SxImageRgbaBytes* getSourceImage(LayerRenderContext* context);
    // The source with the below-sub-layers applied (cached), or the source.
    virtual SxImageRgbaBytes* getInputWithSubLayers(LayerRenderContext* context);
    virtual void addSubLayer(Layer* sub);
    // Inserts after index position within the sub-layer's group.
    virtual void insertSubLayer(Layer* sub, int position);
    virtual void removeSubLayer(Layer* sub);
    virtual void enterFullResolutionMode(SxImageRgbaBytes* image, SxImageRgbaBytes* settings);
    virtual void leaveFullResolutionMode(SxImageRgbaBytes* image, SxImageRgbaBytes* settings);
    virtual void prepareSubLayers(SxImageRgbaBytes* image);
    virtual void renderSubLayersBelow(LayerRenderContext* context, SxImageRgbaBytes* image);
    virtual void renderSubLayersAbove(LayerRenderContext* context, SxImageRgbaBytes* image);
    // Drawn by the document view over the image when this is the one selected
    // top-level layer; imageRect is the drawn image and viewBounds the whole
    // view {0, 0, width - 1, height - 1}, both in view pixels. Nothing here.
    virtual void paintOnDocument(juce::Graphics& g, juce::Component* document, const float* imageRect,
                                 const float* viewBounds) {}
    // What the layer's row in the layers panel shows: an opacity slider, a
    // source-image button, and rows for the sub-layers (false counts none).
    virtual bool showsOpacityControl() const;
    virtual bool showsSourceButton() const;
    virtual bool supportsSubLayers() const;

    // The plain class name stored in layer stacks ("Watercolor").
    juce::String getClassName() const;

    // Whether layer can take candidate as a sub-layer (by the candidate's position).
    static bool canAcceptSubLayer(const Layer* layer, const Layer* candidate);

    // The effect preset folder: <application data folder>/EffectPresets/<folder>/,
    // folder being the style long name unless subFolder is given.
    static juce::File getEffectPresetFolder(const Layer& layer, const juce::String& subFolder = {});

    int32_t compositeMode = 0;
    float layerOpacity = 1.0f;
    juce::String layerName;
    SxTool* currentTool = nullptr;
    juce::Array<SxTool*> tools;
    juce::Array<LayerAttachment*> attachments;
    juce::Array<juce::Component*> mainTabs;
    juce::Array<SxUpdateComponent*> updateComponents;
    int32_t currentTabIndex = -1;
    SxImageRgbaBytes* outputImage = nullptr;
    SxImageRgbaBytes* flattenImage = nullptr;
    SxImageRgbaBytes* workImage = nullptr;
    SxPlacement placement;
    LayerCallback* ownerCallback = nullptr;
    LayerManager* layerManager = nullptr;
    LayerRenderContext renderContext;
    SxImageRgbaBytes* cachedInput = nullptr;
    SxImageRgbaBytes* cachedInputSource = nullptr;
    bool fullResolution = false;
    LayerRenderCache* renderCache = nullptr;
    bool selected = false;
    bool visible = true;
    // The output is stale (read by render threads while the message thread marks it).
    std::atomic<bool> needsRenderFlag { true };
    bool dependsOnLayersBelow = true;
    bool includeInLayerPresets = true;
    SxComponent* controlHost;
    bool subLayersShown = true;
    juce::Array<Layer*> subLayers;
    Layer* parent = nullptr;

protected:
    void releaseCachedInput();
    void releaseRenderCache();

private:
    // The thread inside getRenderedImage, and whether another thread marked the
    // layer meanwhile (that mark must survive the end of the render).
    mutable juce::SpinLock renderStateLock;
    juce::Thread::ThreadID renderingThread = nullptr;
    bool markedDuringRender = false;
    // The cached input was invalidated during such a render and is rebuilt by the next one.
    bool cachedInputStale = false;

    // Sets the flag; a mark also drops the cached input unless another thread renders.
    void markRenderState(bool flag);
};

// Sets the manager (or the owner) of the layer and of all its sub-layers.
void setLayerManagerRecursive(Layer* layer, LayerManager* manager);
void setOwnerComponentRecursive(Layer* layer, LayerCallback* callback);

// The file installPresetFile writes (its folder made), or File() when the
// names are not plain file names or the file is a folder.
juce::File presetFileTarget(const Layer* layer, const juce::String& fileName, const juce::String& subFolder = {});

// Writes one built-in preset file into the layer's effect preset folder (or
// into the folder subFolder under EffectPresets), replacing a file of that name.
void installPresetFile(const Layer* layer, const juce::String& fileName, const void* data, size_t size,
                       const juce::String& subFolder = {});
