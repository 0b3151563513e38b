/*
 * Gives places as text in the order left, top, right, bottom, where a later entry such as "left +
 * 50" builds on the component's own left edge. Names such as topBar, effectControlComponent and
 * presetControlComponent refer to other components and must match the ones the window uses. The
 * slide methods instead take a panel's present bounds and return the next ones.
 */
#include "app/MainLayout.h"

namespace
{
juce::String topBarButton(const char* left)
{
    // The left entry may itself be an expression: "parent.width - 68" gives a button from 68 to 18
    // pixels short of the right edge.
    return juce::String(left) + ", 1, left + 50, top + 30";
}
}

juce::Rectangle<int> MainLayout::initialContentSize(int displaysWidth)
{
    // The height follows w0, not the limited width: 1920 gives w0 576 and a size of 1024 x 601,
    // while 8000 gives 2400 and 1920 x 1560.
    const int w0 = (int) ((double) displaysWidth * 0.3);
    const int width = juce::jlimit(1024, 1920, w0);
    const int height = juce::jmax((int) ((double) w0 * 0.65), 601);
    return { width, height };
}

juce::String MainLayout::topBar()
{
    return "0, 0, left+parent.width, top+" + juce::String(topBarHeight);
}

juce::String MainLayout::topBarShadow(int barHeight)
{
    return "0, " + juce::String(barHeight) + ", topBar.width, top+8";
}

juce::String MainLayout::centreButton(CentreButton button)
{
    // Each offset from the group's origin, as the expression spells it.
    static const char* const offsets[] = { "- 188 + 165",      "- 146 + 165 + 20", "- 104 + 165 + 40", "- 62 + 165 + 60",
                                           "- 20 + 165 + 80",  "+ 22 + 165 + 100", "+ 64 + 165 + 120" };
    // The enum value indexes the table, so both must keep the same order. At parent.width 1024 the
    // shared part is 319; crop adds -23 and starts at 296, undo adds 39 and starts at 358.
    return juce::String("(parent.width - 256 - 130)/2 ") + offsets[(int) button] + ", 1, left + 50, top + 30";
}

juce::String MainLayout::getPhotoButton() { return topBarButton("16"); }
juce::String MainLayout::savePhotoButton() { return topBarButton("82"); }
juce::String MainLayout::applyToPhotoButton() { return "15, 5, left + 130, top + 24"; }
juce::String MainLayout::newsButton() { return topBarButton("parent.width - 234"); }
juce::String MainLayout::infoButton() { return topBarButton("parent.width - 180"); }
juce::String MainLayout::productsButton() { return topBarButton("parent.width - 126"); }
juce::String MainLayout::randomizeButton() { return topBarButton("parent.width - 68"); }

juce::String MainLayout::presetStrip(bool besideControls, bool showsAppSelection)
{
    const juce::String width = besideControls ? "left + parent.width - 256" : "left + parent.width";
    return "0, parent.height, " + width + (showsAppSelection ? ", top + 185" : ", top + 155");
}

juce::String MainLayout::effectPanel(bool shown)
{
    return juce::String(shown ? "parent.width - 256" : "parent.width")
           + ", topBar.height, left + 256, presetControlComponent.top";
}

juce::String MainLayout::layersPanel() { return "0, 0, parent.width, parent.height/2 - 4"; }
juce::String MainLayout::effectControlsBelowLayers() { return "0, parent.height/2 + 4, left + parent.width, parent.height"; }
juce::String MainLayout::effectTitleBar() { return "0,0,parent.width, 30"; }
juce::String MainLayout::effectTitleLabel() { return "0,5, parent.width, top + 23"; }
juce::String MainLayout::effectTabRow() { return "40, 0, parent.width, parent.height"; }
juce::String MainLayout::effectTabPages() { return "0, 30, left + parent.width, parent.height"; }
juce::String MainLayout::effectTabPagesRemade() { return "0, 30, left + parent.width, top + parent.height"; }
juce::String MainLayout::hideArrow() { return "parent.width - 256 - 33, 33, left + 41, top + 30"; }
juce::String MainLayout::showArrow() { return "parent.width - 35, 33, left + 41, top + 30"; }

juce::String MainLayout::subToolBarAtBuild() { return "0, 0, effectControlComponent.left, top+30"; }

juce::String MainLayout::subToolBar(bool shown, int barHeight)
{
    // With a bar height of 33 the sub-tool bar spans 33 to 63 when shown and 3 to 33, behind the
    // top bar, when not.
    return shown ? "0, " + juce::String(barHeight) + ", effectControlComponent.left, top+30"
                 : juce::String("0, topBar.bottom - 30, effectControlComponent.left, top+30");
}

juce::String MainLayout::subToolPanelHolder(int barHeight)
{
    return "0, 1+" + juce::String(barHeight) + ", left + effectControlComponent.left - left, top+29";
}

juce::String MainLayout::toolPanelCentred(int width)
{
    // The half is an integer division: a width of 301 starts 150 left of the middle and stays 301
    // wide.
    return juce::String::formatted("((parent.width / 2) - %d), 0, left + %d, top+parent.height", width / 2, width);
}

juce::String MainLayout::documentViewAtStartUp() { return "30, 34, left+parent.width - 300, top+parent.height - 150"; }

juce::String MainLayout::documentView()
{
    return "0, subToolBarComp.height + subToolBarComp.top, left + effectControlComponent.left - left + 1, "
           "top + presetControlComponent.top - top + 1";
}

juce::String MainLayout::invisible() { return "0, 0, 0, 0"; }

juce::String MainLayout::aboutBox()
{
    return "((effectControlComponent.left) / 2) - 200, ((presetControlComponent.top) / 2) - 98, left + 400, top + 197";
}

juce::String MainLayout::preferencesPanel() { return "(parent.width / 2) - (width / 2), -236, left+450, top+235"; }

// Steps from the bounds given, so pass those of the opposite state: in a 1024-wide window showing
// takes x from 1024 to 768, and a second call would give 512.
juce::Rectangle<int> MainLayout::effectPanelSlideTarget(juce::Rectangle<int> panel, bool show)
{
    return panel.translated(show ? -panel.getWidth() : panel.getWidth(), 0);
}

juce::Rectangle<int> MainLayout::preferencesShown(juce::Rectangle<int> panel)
{
    // From y -236 and height 235 this gives -26, so the top 26 pixels stay above the window's
    // edge.
    return panel.withY(panel.getY() + panel.getHeight() - 25);
}

juce::Rectangle<int> MainLayout::preferencesHidden(juce::Rectangle<int> panel)
{
    return panel.withY(panel.getY() - panel.getHeight() - 47);
}

juce::Rectangle<int> MainLayout::randomizeHintAround(juce::Rectangle<int> button)
{
    return button.expanded(12);
}

int MainLayout::cropPanelSide(int windowWidth, int windowHeight)
{
    // The quotient is truncated: 1024 x 660 gives 440 and 1000 x 1000 gives 666.
    return (int) ((float) juce::jmin(windowWidth, windowHeight) / 1.5f);
}
