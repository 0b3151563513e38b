/*
 * Builds the preset panel with a recording host and compares its child components, their bounds
 * expressions and the calls that reach the host with fixed expectations. PanelFixture sets
 * products, styles, host code and width before buildUI, since the layout depends on them. Taps go
 * through a tab row or straight to the panel's callbacks and come out in the host's lists. Delayed
 * work is driven by finishing the animations and calling timerCallback by hand, which keeps the
 * order of a real run without the waiting.
 */
#include "layers/LayerManager.h"
#include "presets/PresetImageList.h"
#include "presets/PresetManager.h"
#include "presets/PresetSegmentController.h"
#include "ui/PackedColour.h"
#include "ui/SxColorComponent.h"
#include "ui/SxComponent.h"
#include "ui/SxScrollEdgeFade.h"
#include "ui/lists/SxScroller.h"

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using presettest::HostSpy;
using presettest::Services;

namespace
{
// A panel of `styles` styles in a main component `width` wide and 800 high,
// placed just below its bottom edge and built.
struct PanelFixture
{
    // The panel is declared last and so destroyed first, while the host and services it uses still
    // exist.
    Services services { "panel" };
    HostSpy host;
    PresetManager panel;

    PanelFixture(int categories, int styles, int width = 1024, int hostCode = 0)
    {
        for (int i = 0; i < categories; ++i)
            host.categories.add("Product " + juce::String(i));
        for (int i = 0; i < styles; ++i)
            services.styles.add(new presettest::NamedStyle("Style " + juce::String(i), "Long Style " + juce::String(i)));
        services.hostCode = hostCode;
        services.main.setSize(width, 800);
        services.main.addAndMakeVisible(panel);
        panel.host = &host;
        // Several products add a category row 30 high, which makes the panel 185 high in place of
        // 155. Its top lies on the window's lower edge, y 800, so it starts out of sight.
        sxSetBounds(panel, categories > 1 ? "0, parent.height, left + parent.width, top + 185"
                                          : "0, parent.height, left + parent.width, top + 155");
        panel.buildUI();
    }
    ~PanelFixture() { services.main.removeChildComponent(&panel); }

    // Looks at direct children only and accepts a name or a component ID, since some parts are
    // known by one and some by the other; nullptr if none matches.
    juce::Component* child(juce::Component& parent, const juce::String& name)
    {
        for (auto* c : parent.getChildren())
            if (c->getName() == name || c->getComponentID() == name)
                return c;
        return nullptr;
    }
    juce::Component* inside() { return panel.findChildWithID("mainInsideComponent"); }
    // Goes through the row, so its own click rules apply before the panel hears of the tap. The
    // index has to be that of an existing tab.
    void tap(int index) { panel.styleTabs->buttonClicked(panel.styleTabs->tabs[index]); }
    int scrollTarget() const
    {
        // Start plus distance is where the running scroll will end, so a test can read the target
        // without letting the animation run.
        return (int) (panel.styleScroller->animStartX + panel.styleScroller->animDeltaX);
    }
};

juce::String bounds(juce::Component* c)
{
    // A null component gives readable text, so a missing part fails the comparison and does not
    // crash the test.
    return c != nullptr ? sxGetBoundsExpression(*c) : juce::String("(missing)");
}
}

TEST(PresetManager, BuildsTheStripWithoutTheCategoryRow)
{
    PanelFixture f(1, 3);
    auto* inside = f.inside();
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(bounds(f.panel.background), "0, 0, left + parent.width, top + parent.height");
    EXPECT_EQ(f.panel.background->colour, packedFromChannels(0x4d, 0x4d, 0x4d, 255));
    EXPECT_EQ(bounds(inside), "0, 0, left + parent.width, top + parent.height");
    EXPECT_EQ(f.panel.scrollerParent->getComponentID(), "scrollerParent");
    // The strip keeps 60 free on the left and 110 on the right, so 1024 leaves it 854. The arrows,
    // 30 wide, sit in these margins at x 30 and 914.
    EXPECT_EQ(bounds(f.panel.scrollerParent), "60, 0, left + parent.width-60-110, top + 28");
    EXPECT_EQ(f.panel.styleScroller->getName(), "PresetScroller");
    EXPECT_EQ(f.panel.styleScroller->getComponentID(), "PresetScrollerComponent");
    EXPECT_EQ(f.panel.styleScroller->getScrollBarThickness(), 0);
    EXPECT_EQ(bounds(f.child(*inside, "presetTabBarBackground")), "0, 0, left + parent.width, top + 28");
    EXPECT_EQ(bounds(f.panel.leftArrow), "scrollerParent.left - 30, 0, left + 30, top + 28");
    EXPECT_EQ(bounds(f.panel.rightArrow), "scrollerParent.right, 0, left + 30, top + 28");

    auto* list = f.panel.imageList;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getComponentID(), "presetImageList");
    EXPECT_EQ(bounds(list), "0, 28, left + parent.width, top + 128");
    EXPECT_TRUE(list->isOpaque());
    EXPECT_EQ(list->callback, &f.panel);
    EXPECT_EQ(list->styleFolder, "Long Style 0");

    auto* down = f.child(f.panel, "presetArrowDownButton");
    ASSERT_NE(down, nullptr);
    EXPECT_FALSE(down->isVisible());
    EXPECT_EQ(bounds(down), "0, -1, left + 41, top + 30");
    EXPECT_EQ(dynamic_cast<juce::Button*>(down)->getTooltip(), "Click to hide the Style Browser.");
    ASSERT_NE(f.panel.upArrowButton, nullptr);
    // The button that brings the panel back belongs to the main component: as a child of the panel
    // it would slide out of the window with it.
    EXPECT_EQ(f.panel.upArrowButton->getParentComponent(), &f.services.main);
    EXPECT_FALSE(f.panel.upArrowButton->isVisible());
    EXPECT_EQ(bounds(f.panel.upArrowButton), "0, parent.height - 33, left + 41, top + 30");
    EXPECT_EQ(f.panel.upArrowButton->getTooltip(), "Click to show the Style Browser.");

    // With a height of 44, y -8 puts the middle of the buttons at 14, the middle of the 28 high
    // tab row.
    EXPECT_EQ(bounds(f.panel.addButton), "parent.width - 103, -8, left + 44, top + 44");
    EXPECT_EQ(bounds(f.panel.removeButton), "parent.width - 55, -8, left + 44, top + 44");
    EXPECT_EQ(bounds(f.panel.randomizeButton), "parent.width - 150, -8, left + 44, top + 44");
    EXPECT_TRUE(f.panel.addButton->getTooltip().startsWith("Save Preset. This saves the current settings"));
    EXPECT_TRUE(f.panel.removeButton->getTooltip().endsWith("choose 'Rebuild Default Presets'."));
    EXPECT_FALSE(f.panel.randomizeButton->isVisible());
    EXPECT_TRUE(f.panel.randomizeButton->isAlwaysOnTop());

    // With one product no category row is built and the pointer stays null, so code that uses it
    // has to check first.
    EXPECT_EQ(f.panel.categoryTabs, nullptr);
    EXPECT_EQ(f.panel.styleTabs->getName(), "presetSegmentController");
    EXPECT_EQ(f.panel.styleTabs->labels, juce::StringArray({ "Style 0", "Style 1", "Style 2" }));
    EXPECT_EQ(f.panel.styleTabStrip->getWidth(), 3 * 107);
    // Tabs with their top line (#C3C5C6, two picture pixels).
    EXPECT_EQ(f.panel.styleTabs->tabs[1]->getNormalImage().getPixelAt(100, 0), juce::Colour(0xc3, 0xc5, 0xc6));
}

TEST(PresetManager, BuildsTheCategoryRowForSeveralProducts)
{
    PanelFixture f(2, 3);
    // The category row takes the top 30 and the rest moves down by as much. It also takes over the
    // margins of 60 and 110, which is why the style strip now spans the full width.
    EXPECT_EQ(bounds(f.inside()), "0, 30, left + parent.width, top + parent.height");
    EXPECT_EQ(bounds(f.panel.scrollerParent), "0, 0, left + parent.width, top + 28");
    EXPECT_EQ(bounds(f.child(f.panel, "presetArrowDownButton")), "0, 0, left + 41, top + 30");
    ASSERT_NE(f.panel.categoryRowParent, nullptr);
    EXPECT_EQ(f.panel.categoryRowParent->getComponentID(), "appSelectionScrollerParent");
    EXPECT_EQ(f.panel.categoryRowParent->getParentComponent(), f.panel.background);
    EXPECT_EQ(bounds(f.panel.categoryRowParent), "60, 0, left + parent.width-60-110, top + 30");
    EXPECT_EQ(f.panel.categoryScroller->getComponentID(), "appSelectionScroller");
    ASSERT_NE(f.panel.categoryTabs, nullptr);
    EXPECT_EQ(f.panel.categoryTabs->getName(), "appSelectionSegmentController");
    // Two product tabs of 101 each, narrower than the 107 of a style tab.
    EXPECT_EQ(f.panel.categoryTabs->getWidth(), 202);
    EXPECT_EQ(f.panel.categoryTabs->labels, f.host.categories);
    EXPECT_EQ(f.panel.categoryTabs->selectedLabelColour, juce::Colours::black);
    EXPECT_EQ(f.panel.categoryTabs->unselectedLabelColour, juce::Colours::white);
    // The band behind the category row, and style tabs without the top line.
    EXPECT_EQ(f.panel.background->getNumChildComponents(), 2);
    EXPECT_NE(f.panel.styleTabs->tabs[1]->getNormalImage().getPixelAt(100, 0), juce::Colour(0xc3, 0xc5, 0xc6));
}

TEST(PresetManager, TheCategoryRowNeedsSeveralProductsAndNoImageEditorHost)
{
    struct Case
    {
        int categories, host;
        bool shown;
    };
    // One product hides the row, and so do host codes 2, 9, 10 and 11 even with two products;
    // codes 0 and 3 show it.
    const Case cases[] = { { 1, 0, false }, { 2, 0, true },   { 2, 3, true },   { 2, 2, false },
                           { 2, 9, false }, { 2, 10, false }, { 2, 11, false } };
    for (const auto& c : cases)
    {
        Services services("app selection");
        HostSpy host;
        for (int i = 0; i < c.categories; ++i)
            host.categories.add("P" + juce::String(i));
        services.hostCode = c.host;
        PresetManager panel;
        panel.host = &host;
        EXPECT_EQ(panel.showsAppSelection(), c.shown) << c.categories << " products, host " << c.host;
    }
}

TEST(PresetManager, StyleTabsAreCentredOrScrolledWithArrows)
{
    {
        PanelFixture f(1, 3);
        // Three tabs of 107 are 321 wide and fit into 854, so the scroller shrinks to them and is
        // centred: (854 - 321) / 2 is 266 in whole pixels.
        EXPECT_EQ(bounds(f.panel.styleScroller), "(parent.width - 321) / 2, 0, left + 321, top + 28");
        EXPECT_EQ(f.panel.styleScroller->getX(), (854 - 321) / 2);
        EXPECT_FALSE(f.panel.leftArrow->isVisible());
        EXPECT_FALSE(f.panel.rightArrow->isVisible());
    }
    // Ten tabs are 1070 wide, 216 more than the strip, so the scroller fills it and starts at the
    // left. The left arrow shows once the view has moved, the right one until the view reaches
    // 216.
    PanelFixture f(1, 10);
    EXPECT_EQ(bounds(f.panel.styleScroller), "0, 0, left + parent.width, top + 28");
    EXPECT_FALSE(f.panel.leftArrow->isVisible());
    EXPECT_TRUE(f.panel.rightArrow->isVisible());
    f.panel.styleScroller->setViewPosition(100, 0);
    EXPECT_TRUE(f.panel.leftArrow->isVisible());
    EXPECT_TRUE(f.panel.rightArrow->isVisible());
    f.panel.styleScroller->setViewPosition(1070 - 854, 0);
    EXPECT_FALSE(f.panel.rightArrow->isVisible());
}

TEST(PresetManager, OverflowingRowsShadeTheEndsWithMoreTabs)
{
    {
        PanelFixture f(2, 3);
        EXPECT_FALSE(f.panel.styleRowFade->showsLeftEnd() || f.panel.styleRowFade->showsRightEnd());
        EXPECT_FALSE(f.panel.categoryRowFade->showsLeftEnd() || f.panel.categoryRowFade->showsRightEnd());
    }
    // Eighteen products and eleven styles in 1024 pixels.
    PanelFixture f(18, 11);
    for (auto [scroller, fade] : { std::pair(f.panel.styleScroller, f.panel.styleRowFade),
                                   std::pair(f.panel.categoryScroller, f.panel.categoryRowFade) })
    {
        SCOPED_TRACE(scroller->getName());
        // The largest view position. The style strip is 11 * 107 = 1177 wide in a view of 1024, so
        // end is 153 and the middle position 76.
        const int end = scroller->getViewedComponent()->getWidth() - scroller->getViewWidth();
        ASSERT_GT(end, 0);
        // The shade lies exactly over the scroller and after it in the child order, so it must let
        // clicks through, or the tabs below it could not be tapped.
        EXPECT_EQ(fade->getBounds(), scroller->getBounds());
        auto* row = scroller->getParentComponent();
        EXPECT_GT(row->getIndexOfChildComponent(fade), row->getIndexOfChildComponent(scroller)) << "drawn over the tabs";
        EXPECT_FALSE(fade->showsLeftEnd());
        EXPECT_TRUE(fade->showsRightEnd());
        scroller->setViewPosition(end / 2, 0);
        EXPECT_TRUE(fade->showsLeftEnd());
        EXPECT_TRUE(fade->showsRightEnd());
        scroller->setViewPosition(end, 0);
        EXPECT_TRUE(fade->showsLeftEnd());
        EXPECT_FALSE(fade->showsRightEnd());
        // Both start as true, so the check below passes only if the component really reports
        // false.
        bool self = true, children = true;
        fade->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self) << "taps go to the tabs";
    }
}

TEST(PresetManager, ArrowsScrollByFourFifthsAtLeastSixtyWithinTheStrip)
{
    struct Case
    {
        int panelWidth, start;
        bool right;
        int target;
    };
    // The scroller is the panel width minus 170 wide; 20 tabs make a strip 2140 wide.
    const Case cases[] = {
        { 470, 0, true, 240 }, { 240, 0, true, 60 }, { 470, 100, false, 0 }, { 470, 1830, true, 1840 },
    };
    // A panel 470 wide has a view of 300, so a step is 240. To the right from 1830 that would be
    // 2070, cut to the last position, 2140 - 300 = 1840; to the left from 100 it would be -140,
    // cut to 0. A panel 240 wide has a view of 70, where four fifths are 56, raised to 60.
    for (const auto& c : cases)
    {
        PanelFixture f(1, 20, c.panelWidth);
        ASSERT_EQ(f.panel.styleScroller->getWidth(), c.panelWidth - 170);
        f.panel.styleScroller->setViewPosition(c.start, 0);
        f.panel.buttonClicked(c.right ? f.panel.rightArrow : f.panel.leftArrow);
        EXPECT_EQ(f.scrollTarget(), c.target) << c.panelWidth << " from " << c.start;
    }
}

TEST(PresetManager, TapsThatNeedAScrollWaitForTheirTimer)
{
    // Two products give the style row the full 1024 while ten tabs need 1070, so there are 46
    // pixels to scroll.
    PanelFixture f(2, 10);
    // Tab 0 cannot scroll further left: at once.
    f.tap(0);
    EXPECT_EQ(f.host.styleChoices, std::vector<int>({ 0 }));
    EXPECT_FALSE(f.panel.isTimerRunning(PresetManager::pendingStyleTimer));

    // Tab 9 lies right of the view: 400 ms later, with the index of the tap.
    f.tap(9);
    EXPECT_EQ(f.host.styleChoices.size(), 1u);
    EXPECT_TRUE(f.panel.isTimerRunning(PresetManager::pendingStyleTimer));
    // A static member, read through the class, so panels share one waiting index.
    EXPECT_EQ(PresetManager::pendingStyleIndex, 9);
    // Run by hand, the callback passes on the kept index and stops its own timer, so the choice is
    // reported once.
    f.panel.timerCallback(PresetManager::pendingStyleTimer);
    EXPECT_EQ(f.host.styleChoices, std::vector<int>({ 0, 9 }));
    EXPECT_FALSE(f.panel.isTimerRunning(PresetManager::pendingStyleTimer));

    // A product tap cancels a style choice still waiting.
    f.panel.styleScroller->setViewPosition(0, 0);
    f.tap(8);
    ASSERT_TRUE(f.panel.isTimerRunning(PresetManager::pendingStyleTimer));
    f.panel.categoryTabs->buttonClicked(f.panel.categoryTabs->tabs[1]);
    EXPECT_FALSE(f.panel.isTimerRunning(PresetManager::pendingStyleTimer));
    EXPECT_EQ(f.host.categoryChoices, std::vector<int>({ 1 }));

    // Taps are ignored while the panel is disabled; its rows and buttons are disabled, the panel not.
    sxSetEnabled(f.panel, false);
    EXPECT_TRUE(f.panel.isEnabled());
    EXPECT_FALSE(f.panel.styleTabs->isEnabled());
    EXPECT_FALSE(f.panel.addButton->isEnabled());
    EXPECT_FALSE(f.panel.categoryTabs->isEnabled());
    // This calls the panel's callback directly, since the disabled row would already have ignored
    // a tap. The panel still reports itself as enabled, so its refusal cannot rest on isEnabled().
    f.panel.segmentSelected(3, f.panel.styleTabs, f.panel.styleTabs->tabs[3]);
    EXPECT_EQ(f.host.styleChoices.size(), 2u);
}

TEST(PresetManager, ShowingAndHidingSlideTheStripAndRecordIt)
{
    PanelFixture f(1, 3);
    ASSERT_EQ(f.panel.getY(), 800);
    f.panel.showPresetStrip();
    // The slide aims one pixel past the resting place: 644 on the way up and 645 + 156 = 801 on
    // the way down. The timer callbacks then set the exact 645 and 800.
    EXPECT_EQ(f.panel.animator.getComponentDestination(&f.panel).getY(), 800 - 155 - 1);
    EXPECT_TRUE(f.panel.isTimerRunning(PresetManager::showTimer));
    EXPECT_EQ(f.panel.upArrowButton->getAlpha(), 0.0f);
    // While it moves, hiding does nothing.
    f.panel.hidePresetStrip();
    EXPECT_FALSE(f.panel.isTimerRunning(PresetManager::hideTimer));
    EXPECT_EQ(f.panel.animator.getComponentDestination(&f.panel).getY(), 800 - 155 - 1);

    // Passing true moves the panel to its destination first. The callback then replaces the pixel
    // position by an expression relative to the parent, which ties the strip to the window's lower
    // edge.
    f.panel.animator.cancelAllAnimations(true);
    f.panel.timerCallback(PresetManager::showTimer);
    EXPECT_EQ(bounds(&f.panel), "0, parent.height - 155, left + parent.width, top + 155");
    EXPECT_EQ(f.panel.getY(), 645);
    EXPECT_EQ(f.services.storedSetting("PresetManagerOpened"), "1");

    f.panel.buttonClicked(dynamic_cast<juce::Button*>(f.child(f.panel, "presetArrowDownButton")));
    EXPECT_EQ(f.panel.animator.getComponentDestination(&f.panel).getY(), 645 + 156);
    f.panel.animator.cancelAllAnimations(true);
    f.panel.timerCallback(PresetManager::hideTimer);
    EXPECT_EQ(bounds(&f.panel), "0, parent.height, left + parent.width, top + 155");
    EXPECT_EQ(f.services.storedSetting("PresetManagerOpened"), "0");
}

TEST(PresetManager, PresetsButtonsAndFolders)
{
    PanelFixture f(1, 3);
    const juce::File preset = f.services.effectPresets().getChildFile("Long Style 0/P.pre");
    // The panel is not expanded here, so the preset goes to the host at once, with no collapse to
    // wait for.
    f.panel.presetChosen(preset);
    EXPECT_EQ(f.host.loaded, juce::Array<juce::File>({ preset }));
    f.panel.previewsNeeded(preset);
    EXPECT_EQ(f.host.previewRestarts, 1);

    f.panel.buttonClicked(f.panel.addButton);
    EXPECT_EQ(f.services.saveDialogs, 1);
    f.panel.buttonClicked(f.panel.randomizeButton);
    EXPECT_EQ(f.host.randomizations, 1);

    // The remove button: delete mode with the delete badges only.
    presettest::writeVer3Preset(preset, presettest::jpegOf(16, 16, presettest::red));
    f.panel.buildUI();
    ASSERT_EQ(f.panel.imageList->thumbnailButtons.size(), 1);
    f.panel.buttonClicked(f.panel.removeButton);
    // Finishing the animations gives the badges their final alpha; 0 for the star means that this
    // mode leaves it hidden.
    f.panel.imageList->animator.cancelAllAnimations(true);
    EXPECT_TRUE(f.panel.imageList->isDeleteModeActive());
    EXPECT_EQ(f.panel.imageList->starBadges[0]->getAlpha(), 0.0f);
    f.panel.imageList->dismiss();

    // The style tabs choose the list's folder by the style's long name.
    f.panel.selectStyleByName("STYLE 2");
    EXPECT_EQ(f.panel.styleTabs->selectedTab, f.panel.styleTabs->tabs[2]);
    EXPECT_EQ(f.panel.imageList->styleFolder, "Long Style 2");

    const juce::String data = f.services.getApplicationDataFolder().getFullPathName();
    EXPECT_EQ(f.panel.getEffectPresetsRoot(), data + "/EffectPresets/");
    EXPECT_EQ(f.panel.getLayerPresetFolder(), data + "/Layer_Presets/");
    // Without a layer manager the folder falls back to the root. With one it comes from a layer's
    // long name, here the second layer's "Soft Wash", and layers mode returns to the root even
    // with a manager.
    EXPECT_EQ(f.panel.getEffectPresetFolder(), data + "/EffectPresets/");
    // The services only get a pointer to this local object. It is declared after the fixture and
    // so destroyed before it, which is why the pointer is set back to null below.
    LayerManager manager;
    manager.appendLayer(new presettest::NamedStyle("Photo", "Photo"));
    manager.appendLayer(new presettest::NamedStyle("Wash", "Soft Wash"));
    f.services.layerManager = &manager;
    EXPECT_EQ(f.panel.getEffectPresetFolder(), data + "/EffectPresets/Soft Wash/");
    f.services.layersMode = true;
    EXPECT_EQ(f.panel.getEffectPresetFolder(), data + "/EffectPresets/");
    f.services.layerManager = nullptr;

    // Without a photograph a chosen preset is dropped.
    f.services.closePhotograph();
    f.panel.presetChosen(preset);
    EXPECT_EQ(f.host.loaded.size(), 1);
}
