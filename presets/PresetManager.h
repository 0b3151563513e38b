#pragma once

#include "ui/PresetImageListCallback.h"
#include "presets/PresetSegmentControllerCallback.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxScrollerCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetImageList;
class PresetManagerCallback;
class PresetSegmentController;
class SxColorComponent;
class SxComponent;
class SxExpandTabButton;
class SxImageRgbaBytes;
class SxRoundRectangleButton;
class SxScrollEdgeFade;
class SxScroller;

// The preset panel along the bottom of the main window (the "Style Browser"):
// the product tabs (when there is more than one product and no host hides
// them), the current product's style tabs and the current style's preset
// thumbnails, with the save, delete-mode and (invisible) randomise buttons.
// Clicks go to the host through PresetManagerCallback. The panel can also be
// docked over an invisible placeholder and expand upwards over the document
// (createDockAndExpandTab); this application does not dock it.
//
// The main component creates it, sets `host`, places getOuterComponent() as
// "presetControlComponent" and calls buildUI. Message thread only.
class PresetManager : public juce::Component,
                      public PresetImageListCallback,
                      public PresetSegmentControllerCallback,
                      public juce::Button::Listener,
                      public juce::MultiTimer,
                      public SxScrollerCallback,
                      public juce::ComponentListener,
                      public SxComponentOperations
{
public:
    static constexpr int hideTimer = 200;
    static constexpr int showTimer = 201;
    static constexpr int pendingStyleTimer = 350;
    static constexpr int pendingCategoryTimer = 351;
    static constexpr int expansionTimer = 360;
    static constexpr int listCheckTimer = 361;
    static constexpr int pendingPresetTimer = 362;

    PresetManager();
    ~PresetManager() override;

    //==========================================================================
    // The panel's own operations, in their fixed order.

    // Selects the product tab without reporting it and rebuilds the style tabs.
    virtual void selectCategoryTab(int index);
    // Selects every style tab whose label equals the name, ignoring case.
    virtual void selectStyleByName(const juce::String& name);
    // 200/201: the end of a hide or show; 350/351: a deferred tab tap;
    // 360/361: expansion steps and list checks; 362: a pending preset.
    void timerCallback(int timerId) override;
    void buttonClicked(juce::Button* button) override;
    void presetChosen(const juce::File& presetFile) override;
    // Asks the host to restart the preview rendering.
    void previewsNeeded(const juce::File& presetFile) override;
    // "<application data>/<application folder>/EffectPresets/"
    virtual juce::String getEffectPresetsRoot();
    // The root, followed outside layer-stack mode by the effect layer's long name and "/".
    virtual juce::String getEffectPresetFolder();
    // "<application data>/<application folder>/Layer_Presets/"
    virtual juce::String getLayerPresetFolder();
    // Hands a rendered preview (of the preset file at that path) to the list.
    virtual void setRenderedPreview(const juce::String& presetName, SxImageRgbaBytes* image);
    void segmentSelected(int index, PresetSegmentController* row, juce::Button* tab) override;
    void scrollerMoved(SxScroller* scroller) override;
    // The short names of the current product's styles.
    virtual juce::StringArray getStyleNames();
    // Rebuilds the style tabs.
    virtual void layoutPanel();
    // Builds the panel, or refreshes the list for the selected style.
    virtual void buildUI();
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted(juce::Component& component) override;
    virtual void selectStyleTab(int index);
    // The wrapped layout while the list is expanded, else the one-row layout.
    virtual void layoutStyleTabs();
    // Loads the preset through the host while a photograph is open.
    virtual void applyPreset(const juce::File& presetFile);

    //==========================================================================
    // Component overrides.

    // Passes the flag to the tab rows and buttons; the panel stays enabled.
    void setEnabled(bool shouldBeEnabled) override;
    void resized() override;
    // Hides the panel.
    void dismiss() override;

    using juce::Component::addAndMakeVisible;
    using juce::Component::getHeight;
    using juce::Component::getWidth;
    using juce::Component::setPositioner;
    using juce::Component::setSize;

    //==========================================================================
    // Non-virtual operations.

    // Slides the outer component up by its height, or down out of view.
    void showPresetStrip();
    void hidePresetStrip();
    // The dock when there is one, else the panel.
    juce::Component* getOuterComponent();
    // Sets the background's title when it is a titled panel.
    void setCategoryTitle(const juce::String& name);
    void discardRenderedPreviews();
    // More than one product, and no Photoshop, PaintShop or Affinity host.
    bool showsAppSelection();

    // Docking and expansion.
    void createDockAndExpandTab();
    void setExpanded(bool expand, bool animate);
    void layoutDocked();
    void setListExpanded(bool expand);
    int getExpandedHeight();
    void raiseForExpansion();
    void finishExpansion();
    void restoreStackingOrder(juce::Component* component, juce::Component* sibling, juce::Component* other);
    // Collapses the expanded strip when the clicked component lies outside it.
    void collapseOnOutsideClick(juce::Component* clicked);
    void bringExpandTabToFront();
    void layoutWrappedStyleTabs();
    void layoutSingleRowStyleTabs();
    void setHeightInParent(juce::Component* component, int height);
    void layoutList();

    //==========================================================================
    // Members, in their fixed order.
    SxColorComponent* background = nullptr;
    SxComponent* scrollerParent = nullptr;
    SxScroller* styleScroller = nullptr;
    juce::Component* styleTabStrip = nullptr;
    juce::ImageButton* leftArrow = nullptr;
    juce::ImageButton* rightArrow = nullptr;
    PresetManagerCallback* host = nullptr;
    PresetImageList* imageList = nullptr;
    PresetSegmentController* styleTabs = nullptr;
    PresetSegmentController* categoryTabs = nullptr;
    SxColorComponent* categoryRowParent = nullptr;
    SxScroller* categoryScroller = nullptr;
    // The shaded ends of the two tab rows while they overflow (owned by the tree).
    SxScrollEdgeFade* styleRowFade = nullptr;
    SxScrollEdgeFade* categoryRowFade = nullptr;
    SxRoundRectangleButton* changeAppButton = nullptr;
    // A child of the main component.
    juce::ImageButton* upArrowButton = nullptr;
    juce::ImageButton* addButton = nullptr;
    juce::ImageButton* removeButton = nullptr;
    juce::ImageButton* randomizeButton = nullptr;
    EaseComponentAnimator animator;
    bool enabled = true;
    juce::Component::SafePointer<juce::Component> dock;
    juce::Component::SafePointer<SxExpandTabButton> expandTab;
    juce::Component::SafePointer<juce::Component> siblingBelowPanel;
    juce::Component::SafePointer<juce::Component> siblingBelowTab;
    bool expanded = false;
    bool listExpanded = false;
    bool raised = false;
    float progress = 0.0f;
    float startProgress = 0.0f;
    double animationStart = 0.0;
    double animationDuration = 200.0;
    int panelWidthAtListExpansion = 0;
    int rememberedListTop = 28;
    int rememberedListHeight = 128;
    juce::String pendingPresetFile;

    // Written by a tab tap that first has to scroll; read by timers 350 and 351.
    static inline int pendingStyleIndex = 0;
    static inline int pendingCategoryIndex = 0;

protected:
    // The panel's child "mainInsideComponent", or null.
    juce::Component* getMainInside() const;
    // Shows the arrow buttons that lead to hidden style tabs.
    void updateArrowButtons();
    // Centres a tab row's scroller in its parent, or lets it fill the parent.
    void centreScroller(SxScroller* scroller, int contentWidth);
    // Scrolls a tab row so that the tab is centred; false when no move was needed.
    bool scrollTabToCentre(SxScroller* scroller, juce::Component* tab);
    // The components of the first build, from the background to the buttons.
    void buildBackground(bool categoryRow);
    void buildStyleRow(bool categoryRow, const juce::String& firstBounds, const juce::String& finalBounds);
    void buildArrowButtons(bool categoryBrowser);
    void buildCategoryRow();
    void buildStripButtons(bool categoryRow);
    // A new, empty style row in place of the old one, in the panel's enabled state.
    void replaceStyleRow();
    // Fills a tab row with one tab per label, with the style-tab pictures.
    void fillStyleTabs(PresetSegmentController& row, const juce::StringArray& names);
    // The tab rows' height while the list is expanded.
    int tabRowsHeight();
    // Puts a raised panel and tab back where they were in the stacking order.
    void lowerAfterExpansion();

private:
    // The up arrow lives in the main component; it goes with the panel.
    juce::Component::SafePointer<juce::ImageButton> upArrowWatch;

    JUCE_DECLARE_NON_COPYABLE(PresetManager)
};
