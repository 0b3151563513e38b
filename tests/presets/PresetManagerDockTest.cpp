// The docked, expandable preset panel (not used by this application's main
// component, but complete).

#include "presets/PresetImageList.h"
#include "presets/PresetManager.h"
#include "presets/PresetSegmentController.h"
#include "presets/SxExpandTabButton.h"
#include "ui/SxComponent.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/lists/SxScroller.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using presettest::HostSpy;
using presettest::Services;

namespace
{
// A docked panel with the category row (two products) at y 645, 155 high, in a
// main component 800 high whose document view starts at y 40.
struct DockFixture
{
    Services services { "dock" };
    HostSpy host;
    // Siblings added before and after the panel. A higher child index is drawn in front, so the
    // indices show whether the panel has been raised and put back.
    juce::Component below { "below" }, above { "above" };
    PresetManager panel;

    explicit DockFixture(int styles = 3, int width = 1024)
    {
        host.categories = { "One", "Two" };
        for (int i = 0; i < styles; ++i)
            services.styles.add(new presettest::NamedStyle("S" + juce::String(i), "Long " + juce::String(i)));
        services.main.setSize(width, 800);
        services.main.addAndMakeVisible(below);
        services.main.addAndMakeVisible(panel);
        services.main.addAndMakeVisible(above);
        panel.host = &host;
        panel.setBounds(0, 645, width, 155);
        panel.buildUI();
        // From here on getOuterComponent returns the dock in place of the panel, so the bounds
        // below move the dock and the panel follows, to y 645 in a main component 800 high.
        panel.createDockAndExpandTab();
        sxSetBounds(*panel.getOuterComponent(), "0, parent.height - 155, left + parent.width, top + 155");
    }
    ~DockFixture()
    {
        services.main.removeChildComponent(&panel);
        services.main.removeChildComponent(&below);
        services.main.removeChildComponent(&above);
    }
    int indexOf(juce::Component* c) { return services.main.getIndexOfChildComponent(c); }
};
}

TEST(PresetManagerDock, DockingPlacesThePanelOverAHiddenPlaceholder)
{
    DockFixture f;
    auto* dock = f.panel.getOuterComponent();
    ASSERT_NE(dock, &f.panel);
    EXPECT_EQ(dock->getName(), "presetBarDock");
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(f.panel.getComponentID(), "presetManagerPanel");
    ASSERT_NE(f.panel.expandTab, nullptr);
    EXPECT_EQ(f.panel.expandTab->getName(), "presetExpandTab");
    EXPECT_EQ(f.panel.expandTab->getTooltip(), "Show more presets");
    EXPECT_EQ(f.panel.getBounds(), juce::Rectangle<int>(0, 645, 1024, 155));
    // The tab is centred on the panel and stands on its top edge: x 482, y 631, bottom at 645.
    EXPECT_EQ(f.panel.expandTab->getBounds(), juce::Rectangle<int>(512 - 30, 645 - 14, 60, 14));
    EXPECT_TRUE(f.panel.expandTab->isVisible());

    // The worked case: b = 746, five rows of 115 fit, four are used.
    EXPECT_EQ(f.panel.getExpandedHeight(), 30 + 28 + 4 * 115 + 9);

    // The dock moved below the window hides the tab.
    sxSetBounds(*dock, "0, parent.height, left + parent.width, top + 155");
    EXPECT_EQ(f.panel.getY(), 800);
    EXPECT_FALSE(f.panel.expandTab->isVisible());

    // A dock taller than the computed height keeps its own height.
    sxSetBounds(*dock, "0, 100, left + parent.width, top + 600");
    // 600 exceeds the computed 527, so the dock's height wins.
    EXPECT_EQ(f.panel.getExpandedHeight(), 600);
}

TEST(PresetManagerDock, WrappedTabsFillRowsOfTheWidestTab)
{
    DockFixture f(8, 400);
    f.panel.setListExpanded(true);
    ASSERT_EQ(f.panel.scrollerParent->getWidth(), 400);
    // Eight tabs in two columns of 200 make four rows of 28, 112 high. Tab 5, for example, is in
    // column 1 of row 2, at x 200, y 56.
    EXPECT_EQ(f.panel.scrollerParent->getHeight(), 4 * 28);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(f.panel.styleTabs->tabs[i]->getBounds(), juce::Rectangle<int>((i % 2) * 200, (i / 2) * 28, 200, 28))
            << i;
    EXPECT_EQ(f.panel.styleScroller->getBounds(), juce::Rectangle<int>(0, 0, 400, 112));
    EXPECT_TRUE(f.panel.imageList->gridMode);
    EXPECT_EQ(f.panel.imageList->referenceHeight, 128);
    // JUCE does not paint what lies behind an opaque component, so this flag has to change
    // together with gridMode.
    EXPECT_FALSE(f.panel.imageList->isOpaque());

    // Collapsing puts the tabs back in one row and the list where it was.
    f.panel.setListExpanded(false);
    EXPECT_EQ(f.panel.scrollerParent->getHeight(), 28);
    // One row of tabs 107 wide again: tab 3 starts at 321 and ends at 428, beyond the 400 wide
    // row.
    EXPECT_EQ(f.panel.styleTabs->tabs[3]->getBounds(), juce::Rectangle<int>(3 * 107, 0, 107, 28));
    EXPECT_EQ(f.panel.imageList->getBounds(), juce::Rectangle<int>(0, 28, 400, 128));
    EXPECT_FALSE(f.panel.imageList->gridMode);
    EXPECT_TRUE(f.panel.imageList->isOpaque());
}

TEST(PresetManagerDock, ExpandingRaisesThePanelAndCollapsingRestoresTheOrder)
{
    DockFixture f;
    const int belowIndex = f.indexOf(&f.below), panelIndex = f.indexOf(&f.panel), aboveIndex = f.indexOf(&f.above);
    ASSERT_LT(panelIndex, aboveIndex);
    f.panel.setExpanded(true, false);
    EXPECT_EQ(f.panel.progress, 1.0f);
    // The bottom edge stays put: the panel grows by 527 - 155 = 372, so its top goes from 645 to
    // 273, and 273 + 527 is 800.
    EXPECT_EQ(f.panel.getBounds(), juce::Rectangle<int>(0, 645 - (527 - 155), 1024, 527));
    EXPECT_GT(f.indexOf(&f.panel), f.indexOf(&f.above));
    EXPECT_TRUE(f.panel.listExpanded);
    EXPECT_EQ(f.panel.expandTab->getTooltip(), "Show fewer presets");
    EXPECT_FALSE(f.panel.expandTab->showMore);

    f.panel.setExpanded(false, false);
    EXPECT_EQ(f.panel.getBounds(), juce::Rectangle<int>(0, 645, 1024, 155));
    EXPECT_FALSE(f.panel.listExpanded);
    // The sibling behind keeps its exact index, and the panel is back between the two siblings.
    EXPECT_EQ(f.indexOf(&f.below), belowIndex);
    EXPECT_LT(f.indexOf(&f.panel), f.indexOf(&f.above));
    EXPECT_GT(f.indexOf(&f.panel), f.indexOf(&f.below));

    // Animated: timer 360 steps the progress; a collapse takes 150 ms, an expansion 200 ms.
    f.panel.setExpanded(true, true);
    EXPECT_TRUE(f.panel.isTimerRunning(PresetManager::expansionTimer));
    EXPECT_EQ(f.panel.animationDuration, 200.0);
    // Moving the start back by 1000 ms makes more than the 200 ms seem to have passed, so one tick
    // ends the animation and stops the timer.
    f.panel.animationStart -= 1000.0;
    f.panel.timerCallback(PresetManager::expansionTimer);
    EXPECT_EQ(f.panel.progress, 1.0f);
    EXPECT_FALSE(f.panel.isTimerRunning(PresetManager::expansionTimer));
    f.panel.setExpanded(false, true);
    EXPECT_EQ(f.panel.animationDuration, 150.0);
}

TEST(PresetManagerDock, AChosenPresetWaitsForTheCollapse)
{
    DockFixture f;
    const juce::File preset = f.services.effectPresets().getChildFile("Long 0/P.pre");
    f.panel.setExpanded(true, false);
    // Choosing a preset in the raised panel starts an animated collapse and keeps the path; the
    // host hears of it after the collapse.
    f.panel.presetChosen(preset);
    EXPECT_TRUE(f.host.loaded.isEmpty());
    EXPECT_EQ(f.panel.pendingPresetFile, preset.getFullPathName());
    EXPECT_TRUE(f.panel.isTimerRunning(PresetManager::expansionTimer));

    // The expand tab does nothing while the preset waits.
    f.panel.buttonClicked(f.panel.expandTab.getComponent());
    // Letting the click through would expand the panel again while the preset waits for it to
    // collapse.
    EXPECT_FALSE(f.panel.expanded);

    // Timer 362 waits for the collapse to end.
    f.panel.timerCallback(PresetManager::pendingPresetTimer);
    EXPECT_TRUE(f.host.loaded.isEmpty());
    f.panel.animationStart -= 1000.0;
    f.panel.timerCallback(PresetManager::expansionTimer);
    EXPECT_TRUE(f.panel.isTimerRunning(PresetManager::pendingPresetTimer));
    f.panel.timerCallback(PresetManager::pendingPresetTimer);
    EXPECT_EQ(f.host.loaded, juce::Array<juce::File>({ preset }));
    EXPECT_TRUE(f.panel.pendingPresetFile.isEmpty());
}

TEST(PresetManagerDock, OutsideClicksCollapseButCallOutsDoNot)
{
    DockFixture f;
    f.panel.setExpanded(true, false);
    // Declared before the box, which is given a reference to it, so it is destroyed after the box.
    juce::Component content;
    content.setSize(100, 100);
    SxCallOutBox box(content, { 10, 10, 20, 20 }, &f.services.main);
    f.panel.collapseOnOutsideClick(&box);
    EXPECT_TRUE(f.panel.expanded);
    // The list is inside the panel, so a click on it is no outside click.
    f.panel.collapseOnOutsideClick(f.panel.imageList);
    EXPECT_TRUE(f.panel.expanded);

    // It has no parent, so it belongs neither to the panel nor to a call-out.
    juce::Component alert("alert");
    f.panel.collapseOnOutsideClick(&alert);
    EXPECT_FALSE(f.panel.expanded);
    // This collapse is not animated: progress, bounds and child order are back at once, while the
    // list keeps its expanded state until its timer runs.
    EXPECT_EQ(f.panel.progress, 0.0f);
    EXPECT_EQ(f.panel.getBounds(), juce::Rectangle<int>(0, 645, 1024, 155));
    EXPECT_LT(f.indexOf(&f.panel), f.indexOf(&f.above));
    // The list collapses through timer 361.
    EXPECT_TRUE(f.panel.listExpanded);
    EXPECT_TRUE(f.panel.isTimerRunning(PresetManager::listCheckTimer));
    f.panel.timerCallback(PresetManager::listCheckTimer);
    EXPECT_FALSE(f.panel.listExpanded);
}
