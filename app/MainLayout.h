#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The geometry of the main window and its component: the opening sizes and
// every bounds expression of the main layout, each in one place, and the
// arithmetic that moves panels. Children are placed with relative bounds
// expressions, so a resize of the window needs no code. Pure functions of
// their arguments; the main component creates the children and places them.
class MainLayout
{
public:
    //==========================================================================
    // Opening sizes.

    // The main component's size while its children are built.
    static constexpr int designWidth = 1024;
    static constexpr int designHeight = 768;
    // The main window's content limits.
    static constexpr int minimumWidth = 1024;
    static constexpr int minimumHeight = 660;
    static constexpr int maximumSize = 15000;
    // The content size for displays W pixels wide:
    // w0 = trunc(0.3 W), width = w0 within 1024..1920, height = max(trunc(0.65 w0), 601).
    static juce::Rectangle<int> initialContentSize(int displaysWidth);

    //==========================================================================
    // Bounds expressions.

    // The top bar is 33 high; its shadow and the sub-tool bar hang under it.
    static constexpr int topBarHeight = 33;
    static juce::String topBar();
    static juce::String topBarShadow(int barHeight);

    // The seven buttons of the centre group, 62 pixels apart, the group
    // centred 5 pixels left of the middle of the window.
    enum class CentreButton { crop, undo, zoomIn, pan, zoomOut, redo, original };
    static juce::String centreButton(CentreButton button);
    // The top bar's buttons at its left and right ends.
    static juce::String getPhotoButton();
    static juce::String savePhotoButton();
    // The rounded "Apply to Photo" text button of host sessions.
    static juce::String applyToPhotoButton();
    static juce::String newsButton();
    static juce::String infoButton();
    static juce::String productsButton();
    static juce::String randomizeButton();

    // The preset strip across the bottom, just below the bottom edge; it
    // stops 256 short of the right edge when the presets sit beside the
    // controls, and is 185 high with the product row, else 155.
    static juce::String presetStrip(bool besideControls, bool showsAppSelection);
    // The effect panel, 256 wide, from under the top bar to the preset strip:
    // shown inside the right edge, or hidden just beyond it.
    static constexpr int effectPanelWidth = 256;
    static juce::String effectPanel(bool shown);
    // Inside the effect panel: the layers panel and the controls under it
    // (layer-stack mode), the title bar with its label and tab row, and the
    // tab pages under it.
    static juce::String layersPanel();
    static juce::String effectControlsBelowLayers();
    static juce::String effectTitleBar();
    static juce::String effectTitleLabel();
    static juce::String effectTabRow();
    static juce::String effectTabPages();
    // The tab pages made again after they were taken away (bottom 30 lower).
    static juce::String effectTabPagesRemade();
    // The slide arrows: hide at the panel's left edge, show at the window's right edge.
    static juce::String hideArrow();
    static juce::String showArrow();

    // The sub-tool bar: tucked behind the top bar while the layout is built,
    // shown under it while a style has a tool panel, tucked again after.
    static juce::String subToolBarAtBuild();
    static juce::String subToolBar(bool shown, int barHeight);
    static juce::String subToolPanelHolder(int barHeight);
    // A style's tool panel of a width, centred in the holder.
    static juce::String toolPanelCentred(int width);

    // The document view: before the layout is built, and between the bars
    // and panels after (one pixel into the effect panel and the strip).
    static juce::String documentViewAtStartUp();
    static juce::String documentView();
    // The outreach controllers, which show nothing of their own.
    static juce::String invisible();
    // The 400 x 197 about box, centred on the document area.
    static juce::String aboutBox();
    // The preferences panel, centred, above the top edge until it slides down.
    static juce::String preferencesPanel();

    //==========================================================================
    // Moves.

    // Where the effect panel slides to from its bounds: one panel width left
    // to show it, right to hide it.
    static juce::Rectangle<int> effectPanelSlideTarget(juce::Rectangle<int> panel, bool show);
    // The preferences panel slid down into the window, and back up out of it.
    static juce::Rectangle<int> preferencesShown(juce::Rectangle<int> panel);
    static juce::Rectangle<int> preferencesHidden(juce::Rectangle<int> panel);
    // The randomize hint's glow around its button.
    static juce::Rectangle<int> randomizeHintAround(juce::Rectangle<int> button);
    // The crop panel's side in a window: two thirds of its shorter side.
    static int cropPanelSide(int windowWidth, int windowHeight);
};
