/*
 * Checks the link between a layer and its user interface: the tab pages and slider it builds and
 * frees, the tools it holds and the tab index it remembers. Pages and slider exist between
 * buildControls and releaseControls. A slider change writes the bound parameter at once, and its
 * listener call later reaches controlChanged, which reports the change so that a manager can ask
 * for a render.
 */
#include "TestLayers.h"

#include "ui/SxBrushToolCallback.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxMainTabController.h"
#include "ui/SxTool.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/SxScroller.h"
#include "common/Waits.h"

#include <gtest/gtest.h>

namespace
{
// An effect with one slider page per tab, bound to its strength.
class TabbedEffect : public InvertEffect, public SxBrushToolCallback
{
public:
    // Zero still gives one page, named "0".
    int tabCount = 0;
    // The tests set this before buildControls and expect dragEnabled of the pages' scrollers to
    // match it.
    bool scrolling = true;
    // A borrowed pointer: the slider is deleted with the controls, so this is valid between
    // buildControls and releaseControls.
    SxLabelSlider* strengthSlider = nullptr;

    int getMainTabCount() const override { return tabCount; }
    bool usesScrollingTabPages() const override { return scrolling; }
    void buildControls() override
    {
        // Has to come first, because it creates the page that mainTabs[0] refers to.
        InvertEffect::buildControls();
        auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
        strengthSlider = new SxLabelSlider("Strength", nullptr, "Strength", 0);
        // Binds the slider to the field itself, so moving it changes strength without any code
        // here; syncControls carries the value the other way.
        strengthSlider->setValuePointer(&strength);
        strengthSlider->addLayerListener(this);
        page->addControl(strengthSlider);
        page->layoutControls();
    }
    void releaseControls() override
    {
        // Cleared along with the controls so that no pointer to a deleted slider is left behind.
        strengthSlider = nullptr;
        InvertEffect::releaseControls();
    }
    void controlChanged(juce::Component* control) override
    {
        InvertEffect::controlChanged(control);
        parametersChanged(nullptr);
    }
};

juce::Array<juce::String> pageNames(const Layer& layer)
{
    juce::Array<juce::String> names;
    for (auto* page : layer.getMainTabs())
        names.add(page->getName());
    return names;
}
}

TEST(LayerControls, TabPagesByCount)
{
    TabbedEffect effect;
    effect.buildControls();
    ASSERT_EQ(effect.getMainTabs().size(), 1);
    auto* page = dynamic_cast<SxMainTabComponent*>(effect.getMainTabs()[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getName(), "0");
    EXPECT_EQ(page->getTitle(), "0");
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->getBounds(), juce::Rectangle<int>(0, 0, 256, 1000));
    EXPECT_TRUE(page->getScroller()->dragEnabled);
    // The first set of pages goes before tabCount and scrolling change, so the next build starts
    // from nothing.
    effect.releaseControls();

    effect.tabCount = 3;
    effect.scrolling = false;
    effect.buildControls();
    EXPECT_EQ(pageNames(effect), juce::Array<juce::String>({ "0", "1", "2" }));
    EXPECT_TRUE(effect.getMainTabs()[0]->isVisible());
    EXPECT_FALSE(effect.getMainTabs()[1]->isVisible());
    EXPECT_FALSE(effect.getMainTabs()[2]->isVisible());
    EXPECT_FALSE(dynamic_cast<SxMainTabComponent*>(effect.getMainTabs()[1])->getScroller()->dragEnabled);

    // A SafePointer turns null when its component is deleted, which shows that the slider was
    // destroyed and not merely forgotten.
    juce::Component::SafePointer<juce::Component> slider(effect.strengthSlider);
    effect.releaseControls();
    EXPECT_TRUE(effect.getMainTabs().isEmpty());
    EXPECT_EQ(slider.getComponent(), nullptr);
    EXPECT_EQ(effect.controlHost, nullptr);
    effect.releaseControls();
    EXPECT_TRUE(effect.getMainTabs().isEmpty());
}

TEST(LayerControls, SliderReleaseReachesControlChangedAndOneRender)
{
    RecordingManagerCallback callback;
    LayerManager manager;
    manager.callback = &callback;
    manager.appendLayer(new TestBaseLayer(makeTestImage(6, 4)));
    auto* effect = new TabbedEffect();
    manager.appendLayer(effect);
    // This render clears the stale marks, so the mark found at the end of the test comes from the
    // slider.
    manager.renderLayersFlattened(nullptr, false, false);
    const int startsBefore = callback.starts;

    effect->buildControls();
    effect->strength = 0.25f;
    effect->syncControls();
    EXPECT_NEAR(effect->strengthSlider->slider->getValue(), 0.25, 1e-9);
    // syncControls moved the slider to 0.25 without announcing it as a change; otherwise showing
    // the controls would start a render.
    EXPECT_EQ(callback.starts, startsBefore);

    // What a release does: the value is announced, written, then reported.
    effect->strengthSlider->slider->setValue(0.7, juce::sendNotificationAsync);
    // The value is written straight away, but the listener call waits in the message queue, so
    // lastControl stays null until runUntil lets messages through.
    EXPECT_FLOAT_EQ(effect->strength, 0.7f);
    EXPECT_EQ(effect->lastControl, nullptr);
    EXPECT_TRUE(testsupport::runUntil([&] { return effect->lastControl == effect->strengthSlider->slider; }));
    EXPECT_EQ(callback.starts, startsBefore + 1);
    EXPECT_TRUE(effect->needsRender());
    effect->releaseControls();
}

TEST(LayerControls, ToolsKeysAndBrushDefaults)
{
    TabbedEffect effect;
    auto* first = new SxTool("first", {}, {}, {});
    auto* second = new SxTool("second", {}, {}, {});
    effect.addTool(first, true);
    effect.addTool(second, false);
    EXPECT_EQ(effect.getCurrentTool(), first);
    effect.currentTool = second;
    effect.removeTool(second);
    EXPECT_EQ(effect.getCurrentTool(), first);
    // removeTool takes the tool out of the effect without deleting it, so the test still has to.
    delete second;
    effect.removeTool(first);
    EXPECT_EQ(effect.getCurrentTool(), nullptr);
    delete first;

    EXPECT_FALSE(effect.handleKeyPress(juce::KeyPress('[')));
    EXPECT_FALSE(effect.handleKeyStateChange(true));

    SxBrushToolCallback& brush = effect;
    EXPECT_EQ(brush.getBrushMask(), nullptr);
    const SxStrokePoint point(3.5f, 7.25f, 0.4f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(brush.viewToMaskPoint(point), point);
    // A size of 40 gives a spacing of 5, one eighth of it.
    EXPECT_FLOAT_EQ(brush.getDabSpacing(40.0f), 5.0f);
}

TEST(LayerControls, TabControllerStoresTheUsersPageInTheShownLayer)
{
    InvertEffect layer;
    SxMainTabController controller;
    controller.setBounds(0, 0, 256, 400);
    // Declared after the controller and therefore destroyed before it, which is why clearPages has
    // to make the controller let go of the pages at the end.
    juce::OwnedArray<SxMainTabComponent> pages;
    for (int i = 0; i < 3; ++i)
        controller.addPage(pages.add(new SxMainTabComponent(false, true)));
    controller.currentLayer = &layer;

    // The second argument says whether the user made the choice; with true the index is stored in
    // the layer.
    controller.selectPage(2, true);
    EXPECT_EQ(layer.currentTabIndex, 2);
    controller.selectPage(1, false); // shown by code: not the user's choice
    EXPECT_EQ(layer.currentTabIndex, 2);
    EXPECT_EQ(layer.getCurrentTabIndex(), 2);
    controller.clearPages();
}
