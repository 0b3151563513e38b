// The layers panel of the layer-stack mode over a small stack: rows and
// sub-rows, selection, delete and duplicate, the layer limit, the sub-layer
// call-out and drag reordering. Timers are fired and animations ended by hand.

#include "PresetTestSupport.h"

#include "layers/LayerItem.h"
#include "layers/SubLayerDisclosureButton.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/SubLayer.h"
#include "layers/SubLayerItem.h"
#include "presets/layers/LayerController.h"
#include "presets/layers/LayerControllerDelegate.h"
#include "ui/SxComponentOperations.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/SxPopoverComboBox.h"

#include "../ui/UiTestHelpers.h"

#include <gtest/gtest.h>

// A layer of the stack; it can take sub-layers in both groups.
class PanelLayer : public Layer
{
public:
    explicit PanelLayer(juce::String styleName, bool subLayersAllowed = false)
        : name(std::move(styleName)), takesSubLayers(subLayersAllowed)
    {
    }
    // Only the name and the sub-layer setting carry over; the public flags start as false again in
    // the new instance.
    Layer* newInstance() override { return new PanelLayer(name, takesSubLayers); }
    juce::String getStyleName() const override { return name; }
    bool supportsSubLayers() const override { return takesSubLayers; }
    bool acceptsSubLayersBelow() const override { return takesSubLayers; }
    bool acceptsSubLayersAbove() const override { return takesSubLayers; }
    bool showsOpacityControl() const override { return opacity; }
    bool showsSourceButton() const override { return source; }
    bool isLockedBackground() const override { return locked; }
    bool rendersWhenHidden() const override { return alwaysRenders; }

    juce::String name;
    bool takesSubLayers;
    // Tests set these before the row is built or the panel updated, since that is when the
    // matching controls are made.
    bool opacity = false, source = false, locked = false, alwaysRenders = false;
};

// A sub-layer of the BEFORE (0) or AFTER (1) group.
class PanelSubLayer : public SubLayer
{
public:
    PanelSubLayer(juce::String styleName, int group) : name(std::move(styleName)), position(group) {}
    // The group has to be passed on: the panel adds a new instance of a registered effect, and
    // that instance must land in the same group as the registered one.
    Layer* newInstance() override { return new PanelSubLayer(name, position); }
    juce::String getStyleName() const override { return name; }
    int getSubLayerPosition() const override { return position; }

    juce::String name;
    int position;
};

namespace
{
struct RenderCounter : LayerManagerCallback
{
    int renders = 0;
    // Nothing is drawn; a request only raises the count, so tests compare it before and after a
    // step.
    void startPreviewRender(bool, const float*) override { ++renders; }
};

// The application services, counting the stack changes and the suppressed
// loading messages.
struct PanelServices : presettest::Services
{
    using presettest::Services::Services;
    int stackChanges = 0;
    int suppressed = 0;
    void layerStackChanged() override { ++stackChanges; }
    void suppressNextLoadingMessage() override { ++suppressed; }
    // Records who asked and where the wizard would have been shown, and opens nothing.
    void openSourceWizard(SelectSourceDelegate* delegate, juce::Component* container) override
    {
        wizardDelegates.add(delegate);
        wizardContainers.add(container);
    }
    juce::Array<SelectSourceDelegate*> wizardDelegates;
    juce::Array<juce::Component*> wizardContainers;
};

struct DelegateSpy : LayerControllerDelegate
{
    juce::Array<Layer*> shown;
    void showEffectControls(Layer* layer) override { shown.add(layer); }
};

juce::MouseEvent eventAt(juce::Component* component, juce::Point<int> position, juce::Point<int> down,
                         juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
{
    // The last argument tells JUCE whether the mouse was dragged, so equal points make a plain
    // click. Both times are zero, which means no event can look like a long press; tests that need
    // the hold fire its timer themselves.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), mods, 1.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, component, component, juce::Time(0), down.toFloat(), juce::Time(0), 1,
                            position != down);
}

// A panel of 256 x 400 over a base layer and the given effect layers, built as
// the application builds it. Layer i of the list is named "L<i>".
struct Stack
{
    explicit Stack(int layerCount, const juce::String& name = "panel") : services(name)
    {
        services.layersMode = true;
        manager.callback = &renders;
        // The base takes stack index 0 and gets no row, so row i shows stack index i + 1
        // throughout these tests.
        manager.appendLayer(new PanelLayer("Base"));
        for (int i = 0; i < layerCount; ++i)
            manager.appendLayer(new PanelLayer("L" + juce::String(i), true));
        panel.delegate = &delegate;
        panel.layerManager = &manager;
        panel.setSize(256, 400);
        // Builds the rows, so it comes after the layers are in place and the panel has its manager
        // and size.
        panel.updateFromModel();
    }
    ~Stack()
    {
        // Runs in the destructor's body, while the panel and the manager still exist; the members
        // go only afterwards.
        testsupport::runPendingMessages(); // popovers handed back for deletion
    }

    Layer* layer(int stackIndex) { return manager.getLayers()[stackIndex]; }
    juce::StringArray stackNames()
    {
        juce::StringArray names;
        for (auto* l : manager.getLayers())
            names.add(l->getLayerName());
        // Drops the base, so index i of the result matches row i, with the bottom layer first.
        names.remove(0);
        return names;
    }
    juce::StringArray selectedNames()
    {
        juce::StringArray names;
        for (auto* l : manager.getSelectedLayers())
            names.add(l->getLayerName());
        return names;
    }
    void click(LayerItem* row, bool command = false)
    {
        auto mods = juce::ModifierKeys(command ? juce::ModifierKeys::commandModifier : 0);
        // Only the release is sent, because a row is selected on mouseUp. Press and release share
        // one point, so it does not count as a drag.
        row->mouseUp(eventAt(row, { 20, 20 }, { 20, 20 }, mods));
    }
    void endAnimations()
    {
        // Passing true puts each component at its final place instead of leaving it halfway. The
        // rows have animators of their own for their sub-rows, so both levels have to be ended
        // before positions are read.
        panel.animator.cancelAllAnimations(true);
        for (auto* row : panel.rows)
            row->animator.cancelAllAnimations(true);
    }

    // The panel points to the manager and the delegate, so it is declared last and destroyed
    // first.
    PanelServices services;
    RenderCounter renders;
    LayerManager manager;
    DelegateSpy delegate;
    LayerController panel;
};

// Three sub-layers on a layer, in list order: BEFORE, BEFORE, AFTER.
void addThreeSubLayers(Layer* layer)
{
    layer->addSubLayer(new PanelSubLayer("S1", 0));
    layer->addSubLayer(new PanelSubLayer("S2", 0));
    layer->addSubLayer(new PanelSubLayer("S3", 1));
}
} // namespace

TEST(LayersPanel, RowsStackTopLayerFirstWithSubRowsLastOnTop)
{
    Stack s(3);
    ASSERT_EQ(s.panel.rows.size(), 3);
    struct
    {
        int index;
        const char* name;
        int y;
    } expected[] = { { 2, "Layer2", 0 }, { 1, "Layer1", 42 }, { 0, "Layer0", 84 } };
    // Rows are 41 high with one pixel between them, which gives the steps of 42. The list runs
    // from the bottom layer up, so the highest index stands at y = 0.
    for (const auto& e : expected)
    {
        auto* row = s.panel.rows[e.index];
        EXPECT_EQ(row->getName(), e.name);
        EXPECT_EQ(row->layer, s.layer(e.index + 1));
        EXPECT_EQ(row->getY(), e.y) << e.name;
        EXPECT_EQ(row->getHeight(), 41);
        EXPECT_FALSE(row->disclosureButton->isVisible()); // no sub-layers
    }

    // Sub-layers on the top layer: S3 (list end) at the top of its container.
    addThreeSubLayers(s.layer(3));
    // The sub-layers went straight into the layer, so the panel learns of them only through this
    // call.
    s.panel.updateFromModel();
    s.endAnimations();
    auto* top = s.panel.rows[2];
    ASSERT_EQ(top->subRows.size(), 3);
    // Three sub-rows of 26 pixels make 78.
    EXPECT_EQ(top->getHeight(), 41 + 78);
    EXPECT_EQ(top->subLayerContainer->getY(), 40);
    EXPECT_EQ(top->subLayerContainer->getHeight(), 78);
    // The order is turned round as for the layers: sub-row i of three stands at 1 + 26 * (2 - i).
    const int ys[] = { 53, 27, 1 }; // S1, S2, S3
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(top->subRows[i]->getY(), ys[i]) << i;
        EXPECT_EQ(top->subRows[i]->getName(), "SubLayer" + juce::String(i));
    }
    // The top row is now 119 high and the gap adds one; the next row follows at 120 + 42 = 162.
    EXPECT_EQ(s.panel.rows[1]->getY(), 120);
    EXPECT_EQ(s.panel.rows[0]->getY(), 162);

    // Collapsing hides them and restacks the rows below.
    top->handleRowControl(top->disclosureButton);
    s.endAnimations();
    EXPECT_FALSE(top->subLayerContainer->isVisible());
    EXPECT_EQ(top->getHeight(), 41);
    // Back at the place it had before the sub-layers were added, as only the 41 pixels of the row
    // itself count again.
    EXPECT_EQ(s.panel.rows[1]->getY(), 42);
}

TEST(LayersPanel, RowControlsFollowTheLayersFlags)
{
    struct
    {
        bool opacity, source, locked, alwaysRenders;
    } cases[] = { { false, false, false, false }, { true, true, true, false }, { false, false, false, true } };
    for (const auto& k : cases)
    {
        presettest::Services services("row-flags");
        PanelLayer layer("Flags");
        layer.opacity = k.opacity;
        layer.source = k.source;
        layer.locked = k.locked;
        layer.alwaysRenders = k.alwaysRenders;
        // The caller owns the row that createLayerItem returns. The layer is declared first, so it
        // outlives the row that points to it.
        std::unique_ptr<LayerItem> row(layer.createLayerItem());
        row->setBounds(0, 0, 256, 41);
        row->buildRow();
        juce::StringArray names;
        // isVisible reads the component's own flag, so this works for a row without a parent or a
        // window. StringArray compares in order, which makes the order of the children part of the
        // expectation.
        for (auto* child : row->getChildren())
            if (child->getName().isNotEmpty() && child->isVisible())
                names.add(child->getName());
        juce::StringArray expected;
        if (k.opacity)
            expected.add("layerOpacitySlider");
        if (k.source)
            expected.add("srcImageButton");
        if (k.locked)
            expected.add("backgroundLock");
        // A layer that renders even when hidden gets no visibility checkbox.
        if (! k.alwaysRenders)
            expected.add("layerVisibleCheckbox");
        // The container and the disclosure button stay hidden without sub-layers.
        EXPECT_EQ(names, expected) << k.opacity << k.source << k.locked << k.alwaysRenders;
        EXPECT_EQ(row->getHeight(), 41);
        EXPECT_FALSE(row->disclosureButton->isVisible());
    }
}

TEST(LayersPanel, SourceButtonAndOpacitySliderChangeTheirLayer)
{
    Stack s(1);
    auto* layer = dynamic_cast<PanelLayer*>(s.layer(1));
    layer->opacity = layer->source = true;
    // The rows were built in the constructor with both flags off, so they must be brought up to
    // date before the controls exist.
    s.panel.updateFromModel();
    auto* row = s.panel.rows[0];
    ASSERT_NE(row->sourceButton, nullptr);
    ASSERT_NE(row->opacitySlider, nullptr);

    row->handleRowControl(row->sourceButton);
    // The row itself is the wizard's delegate, not the panel or the layer.
    EXPECT_EQ(s.services.wizardDelegates, juce::Array<SelectSourceDelegate*>({ row }));
    EXPECT_EQ(s.services.wizardContainers.size(), 1);

    // Sent without notification, so the explicit handleRowControl call is the only way the value
    // can reach the layer.
    row->opacitySlider->setValue(0.42, juce::dontSendNotification);
    row->handleRowControl(row->opacitySlider);
    EXPECT_FLOAT_EQ(layer->layerOpacity, 0.42f);
}

TEST(LayersPanel, CommandClickExtendsAndAPlainClickReplacesTheSelection)
{
    Stack s(3);
    s.click(s.panel.rows[0]);
    EXPECT_EQ(s.selectedNames(), juce::StringArray({ "L0" }));
    EXPECT_EQ(s.delegate.shown.getLast(), s.layer(1));

    const int shownBefore = s.delegate.shown.size();
    s.click(s.panel.rows[0]); // already the only selection: nothing happens
    EXPECT_EQ(s.delegate.shown.size(), shownBefore);

    s.click(s.panel.rows[2], true);
    EXPECT_EQ(s.selectedNames(), juce::StringArray({ "L0", "L2" }));
    // getLast also gives null for an empty array, but the list already holds L0's entry, so this
    // null was really sent to the delegate.
    EXPECT_EQ(s.delegate.shown.getLast(), nullptr); // two selected: no controls

    // A command click on a selected row takes it out of the selection again, and the one layer
    // left gets its controls back.
    s.click(s.panel.rows[2], true);
    EXPECT_EQ(s.selectedNames(), juce::StringArray({ "L0" }));
    EXPECT_EQ(s.delegate.shown.getLast(), s.layer(1));

    s.click(s.panel.rows[1]);
    EXPECT_EQ(s.selectedNames(), juce::StringArray({ "L1" }));

    // A release that ends a drag selects nothing.
    s.panel.rows[2]->dragging = true;
    s.click(s.panel.rows[2]);
    EXPECT_EQ(s.selectedNames(), juce::StringArray({ "L1" }));
}

TEST(LayersPanel, HidingALayerSuppressesTheLoadingMessageOnlyWhenNothingAboveRenders)
{
    struct
    {
        bool startsVisible, aboveDependsOnBelow, aboveNeedsRender, ownNeedsRender;
        // The message is suppressed when the toggle leaves nothing to render. Hiding looks at the
        // layers above, which may depend on this one or need rendering themselves; showing looks
        // at the layer's own state.
        bool suppressed;
    } cases[] = {
        { true, false, false, false, true },   // hidden, nothing above to render
        { true, false, true, false, false },   // hidden, the layer above renders anyway
        { true, true, false, false, false },   // hidden, the layer above works on it
        { false, false, false, true, false },  // shown again, it must render itself
        { false, false, false, false, true },  // shown again, its picture is still good
    };
    for (const auto& k : cases)
    {
        Stack s(2);
        auto* bottom = s.layer(1);
        bottom->setVisible(k.startsVisible);
        bottom->setNeedsRender(k.ownNeedsRender);
        s.layer(2)->dependsOnLayersBelow = k.aboveDependsOnBelow;
        s.layer(2)->setNeedsRender(k.aboveNeedsRender);
        // Read after the setup, so whatever building the stack counted is left out.
        const int renders = s.renders.renders, changes = s.services.stackChanges;
        auto* row = s.panel.rows[0];
        row->handleRowControl(row->visibilityToggle);
        EXPECT_EQ(bottom->isVisible(), ! k.startsVisible);
        EXPECT_EQ(s.services.suppressed, k.suppressed ? 1 : 0) << k.startsVisible << k.aboveDependsOnBelow << k.aboveNeedsRender;
        // The preview is requested in each case, even when the loading message is held back.
        EXPECT_EQ(s.renders.renders, renders + 1);
        EXPECT_EQ(s.services.stackChanges, changes + 1);
    }
}

TEST(LayersPanel, DeletingSelectsTheRowBelowOrTheNewBottom)
{
    struct
    {
        int deleted;
        const char* remaining[2];
        // Deleting L1 selects L0 below it. Deleting L0 leaves only the base below, which has no
        // row, so the new bottom row, L1, is selected instead.
        const char* selected;
    } cases[] = { { 1, { "L0", "L2" }, "L0" }, { 0, { "L1", "L2" }, "L1" }, { 2, { "L0", "L1" }, "L1" } };
    for (const auto& k : cases)
    {
        Stack s(3);
        s.click(s.panel.rows[k.deleted]);
        s.panel.controlChanged(s.panel.removeLayerButton);
        EXPECT_EQ(s.stackNames(), juce::StringArray(k.remaining[0], k.remaining[1])) << k.deleted;
        EXPECT_EQ(s.selectedNames(), juce::StringArray({ k.selected })) << k.deleted;
        ASSERT_EQ(s.panel.rows.size(), 2);
        EXPECT_EQ(s.panel.rows[0]->layer, s.layer(1)); // rows rebuilt in stack order
        EXPECT_EQ(s.panel.rows[1]->layer, s.layer(2));
    }

    // Nothing selected: the stack stays, the change is still reported.
    Stack s(2);
    const int changes = s.services.stackChanges;
    s.panel.controlChanged(s.panel.removeLayerButton);
    EXPECT_EQ(s.stackNames(), juce::StringArray("L0", "L1"));
    EXPECT_EQ(s.services.stackChanges, changes + 1);

    // Without a photograph the toolbar does nothing.
    s.click(s.panel.rows[0]);
    // L0 is selected at this point, so the missing photograph is the only thing that can stop the
    // delete.
    s.services.closePhotograph();
    s.panel.controlChanged(s.panel.removeLayerButton);
    EXPECT_EQ(s.stackNames(), juce::StringArray("L0", "L1"));
}

TEST(LayersPanel, ACopyLandsDirectlyAboveItsSourceAndIsSelected)
{
    Stack s(3);
    s.click(s.panel.rows[1]);
    s.panel.controlChanged(s.panel.duplicateLayerButton);
    ASSERT_NE(s.panel.popover, nullptr);
    // Entry 0 of the pop-up makes the copy. Choosing it directly stands in for a click on that
    // entry.
    s.panel.popoverItemChosen(s.panel.popover, 0);

    EXPECT_EQ(s.stackNames(), juce::StringArray({ "L0", "L1", "L1 copy", "L2" }));
    EXPECT_EQ(s.selectedNames(), juce::StringArray({ "L1 copy" }));
    ASSERT_EQ(s.panel.rows.size(), 4);
    // L1 has stack index 2, so its copy takes index 3, shown by row 2, and L2 moves up to index 4.
    EXPECT_EQ(s.panel.rows[2]->layer, s.layer(3));
    EXPECT_NE(s.layer(3), s.layer(2));
    EXPECT_EQ(s.panel.rows[2]->getAlpha(), 0.0f); // fades in once in place
    s.endAnimations();
    // Timer 150 starts the fade. The moves are ended before it fires and the fade after it, which
    // is why endAnimations is called twice.
    s.panel.timerCallback(150);
    s.endAnimations();
    EXPECT_EQ(s.panel.rows[2]->getAlpha(), 1.0f);
    EXPECT_EQ(s.panel.rows[2]->getY(), 42);
}

TEST(LayersPanel, TenRowsDisableAddAndDuplicateUntilADelete)
{
    Stack s(9);
    s.click(s.panel.rows[4]);
    // With -1 as the index the new layer goes right above the selection: row 4 is selected, so it
    // becomes row 5, at stack index 6.
    auto* added = s.panel.addLayer(new PanelLayer("L9"), -1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(s.panel.rows.size(), 10);
    EXPECT_EQ(s.panel.rows[5], added); // above the selection
    EXPECT_EQ(s.layer(6)->getLayerName(), "L9");
    EXPECT_FALSE(s.panel.addLayerButton->isEnabled());

    s.panel.controlChanged(s.panel.duplicateLayerButton);
    ASSERT_NE(s.panel.popover, nullptr);
    EXPECT_FALSE(s.panel.popover->getRow(0)->isEnabled());
    EXPECT_TRUE(s.panel.popover->getRow(1)->isEnabled());
    // Called directly, so it gets past the disabled entry; the handler has to check the limit for
    // itself.
    s.panel.popoverItemChosen(s.panel.popover, 0); // refused at the limit
    // Ten effect layers plus the base: the limit of ten counts rows, not the whole stack.
    EXPECT_EQ(s.manager.getLayers().size(), 11);

    s.panel.controlChanged(s.panel.removeLayerButton);
    EXPECT_EQ(s.panel.rows.size(), 9);
    EXPECT_TRUE(s.panel.addLayerButton->isEnabled());
    s.panel.controlChanged(s.panel.duplicateLayerButton);
    ASSERT_NE(s.panel.popover, nullptr);
    EXPECT_TRUE(s.panel.popover->getRow(0)->isEnabled());
}

TEST(LayersPanel, DuplicatingSeveralLayersStopsAtTheLayerLimit)
{
    Stack s(8);
    for (int i : { 1, 3, 5 })
        s.click(s.panel.rows[i], true);
    ASSERT_EQ(s.selectedNames().size(), 3);
    s.panel.controlChanged(s.panel.duplicateLayerButton);
    s.panel.popoverItemChosen(s.panel.popover, 0);
    EXPECT_EQ(s.panel.rows.size(), 10);
    const auto names = s.stackNames();
    // Several copies go on top of the whole stack, after L0 to L7, in stack order. L5 finds no
    // room and is left out. A single copy goes directly above its source instead.
    EXPECT_EQ(names[8], "L1 copy");
    EXPECT_EQ(names[9], "L3 copy");
    EXPECT_FALSE(s.panel.addLayerButton->isEnabled());
}

TEST(LayersPanel, SubLayerCallOutShowsEveryEntryAndAddsThePick)
{
    // Registered sub-layer effects, as a product would register them.
    juce::OwnedArray<Layer> effects;
    for (int i = 0; i < 6; ++i)
        effects.add(new PanelSubLayer("FX" + juce::String(i), i % 2));
    // The registry is global and holds plain pointers to the effects owned by this test, so its
    // former content is put back before they are destroyed.
    const auto savedRegistry = gSubLayerEffectRegistry;
    gSubLayerEffectRegistry.clear();
    gSubLayerEffectRegistry.addArray(effects);
    {
        // The inner block ends the panel while the registry still holds the test's effects.
        Stack s(2);
        EXPECT_TRUE(s.panel.addSubLayerButton->isVisible());
        EXPECT_FALSE(s.panel.addSubLayerButton->isEnabled()); // no target selected
        s.click(s.panel.rows[1]);
        EXPECT_TRUE(s.panel.addSubLayerButton->isEnabled());

        s.panel.controlChanged(s.panel.addSubLayerButton);
        ASSERT_NE(s.panel.subLayerCallOutContent, nullptr);
        auto* content = s.panel.subLayerCallOutContent;
        for (int i = 0; i < 6; ++i)
        {
            juce::Component* found = nullptr;
            for (auto* child : content->getChildren())
                if (child->getName() == "gSubLayerEffectRegistry" + juce::String(i))
                    found = child;
            ASSERT_NE(found, nullptr) << i;
            // Existing is not enough: an entry that lay outside the content would be out of reach.
            EXPECT_TRUE(content->getLocalBounds().contains(found->getBounds())) << i;
        }

        // Picking the fifth adds a BEFORE sub-layer to the selected layer and selects it.
        juce::Component* fifth = nullptr;
        for (auto* child : content->getChildren())
            if (child->getName() == "gSubLayerEffectRegistry4")
                fifth = child;
        s.panel.controlChanged(fifth);
        EXPECT_EQ(s.panel.subLayerCallOut, nullptr);
        auto* row = s.panel.rows[1];
        ASSERT_EQ(row->subRows.size(), 1);
        EXPECT_EQ(row->subRows[0]->layer->getStyleName(), "FX4");
        // The layer gets a new instance; the registered effect stays as the pattern for later
        // picks.
        EXPECT_NE(row->subRows[0]->layer, effects[4]);
        EXPECT_TRUE(row->subRows[0]->layer->isSelected());
        EXPECT_EQ(row->getHeight(), 41 + 26);
        testsupport::runPendingMessages();
    }
    gSubLayerEffectRegistry = savedRegistry;
}

TEST(LayersPanel, HeldRowDraggedFromTheBottomToTheTopReRendersTheWholeStack)
{
    Stack s(3);
    auto* bottom = s.panel.rows[0];
    // Events on the pressed row for a pointer at a point of the row container,
    // wherever the row stands now.
    const juce::Point<int> press(20, 104); // inside the bottom row (y 84)
    // Events carry coordinates relative to the row, and the row moves during the drag. Both points
    // are therefore worked out from its present position, which keeps the distance from press to
    // pointer right: first 20 to -74, later 114 to 20, each time -94.
    auto at = [&](juce::Point<int> p) { return eventAt(bottom, p - bottom->getPosition(), press - bottom->getPosition()); };

    // Moving at once scrolls instead: no layer moves.
    s.panel.mouseDown(at(press));
    s.panel.mouseDrag(at(press.translated(0, -60)));
    s.panel.mouseUp(at(press.translated(0, -60)));
    EXPECT_EQ(s.stackNames(), juce::StringArray({ "L0", "L1", "L2" }));
    EXPECT_EQ(bottom->getY(), 84);

    // Held for the hold time (timer 100), then dragged up past both rows.
    s.panel.mouseDown(at(press));
    // Fired by hand in place of waiting. Only after this does a drag move the row.
    s.panel.timerCallback(100);
    EXPECT_TRUE(s.panel.dragArmed);
    const auto up = press.translated(0, -94);
    s.panel.mouseDrag(at(up));
    // 84 - 94 = -10: the row follows the pointer and may go past the top of the list.
    EXPECT_EQ(bottom->getY(), -10);
    ASSERT_NE(s.panel.shadowHolder, nullptr);
    EXPECT_NE(s.panel.shadowHolder->findChildWithID("topBarShadow"), nullptr);
    // The first drag event moved the row but had not yet seen it there. With the row at -10 its
    // centre is 10, nearest to the top slot.
    s.panel.mouseDrag(at(up)); // the drop index is taken from where the row stands
    EXPECT_EQ(s.panel.rows.getLast(), bottom);
    EXPECT_EQ(s.stackNames(), juce::StringArray({ "L1", "L2", "L0" }));
    // The row left the bottom slot, so the change reaches down to index 0 and every layer above it
    // is affected.
    EXPECT_EQ(s.panel.lowestChangedIndex, 0);

    s.panel.mouseUp(at(up));
    EXPECT_EQ(s.panel.shadowHolder, nullptr);
    EXPECT_FALSE(bottom->dragging);
    EXPECT_EQ(s.stackNames(), juce::StringArray({ "L1", "L2", "L0" }));
    // Cleared after the drop, so that flags found set below can come only from timer 1000.
    for (auto* l : s.manager.getLayers())
        l->setNeedsRender(false);
    const int rendersBefore = s.renders.renders;
    s.panel.timerCallback(1000);
    // The loop takes in the base as well, which has no row but must also be rendered again.
    for (auto* l : s.manager.getLayers())
        EXPECT_TRUE(l->needsRender()) << l->getLayerName();
    EXPECT_EQ(s.renders.renders, rendersBefore + 1);

    s.endAnimations();
    // Once released, the row settles from -10 into the top slot, and the former middle row is now
    // the bottom one at 84.
    EXPECT_EQ(bottom->getY(), 0);
    EXPECT_EQ(s.panel.rows[0]->getY(), 84);
}

TEST(LayersPanel, DropIndexIsTheNearestSlotAndATieDropsHigher)
{
    Stack s(3); // slot centres 21, 63, 105 for rows 2, 1, 0
    auto* row = s.panel.rows[0];
    sxSetPositioner(*row, nullptr); // as the drag does
    struct
    {
        int centre, expected;
    } cases[] = { { 42, 2 }, { 84, 1 }, { 10, 2 }, { 64, 1 }, { 104, 0 }, { 300, 0 } };
    // 42 lies 21 from both 21 and 63 and goes to the higher row 2; 84 ties between 63 and 105 and
    // goes to row 1. Far below the list, 300 still gives the bottom row.
    for (const auto& k : cases)
    {
        // A row 41 pixels high has its centre 20 below its top, as 41 / 2 is cut to a whole
        // number.
        row->setTopLeftPosition(0, k.centre - 20);
        EXPECT_EQ(s.panel.getDropIndex(row), k.expected) << k.centre;
    }
}

TEST(LayersPanel, BeforeSubRowsNeverEnterTheAfterGroup)
{
    Stack s(1);
    addThreeSubLayers(s.layer(1)); // S1, S2 BEFORE; S3 AFTER (on top)
    s.panel.updateFromModel();
    s.endAnimations();
    auto* row = s.panel.rows[0];
    ASSERT_EQ(row->subRows.size(), 3);
    // Reads the layer's own list rather than the rows, so a drag that moved only the components
    // would be noticed.
    auto listNames = [&] {
        juce::StringArray names;
        for (auto* sub : s.layer(1)->subLayers)
            names.add(sub->getLayerName());
        return names;
    };

    // S1 (bottom slot, y 53) dragged far up stops at the top BEFORE slot (y 27).
    auto* s1 = row->subRows[0];
    // Presses land on the child that covers the sub-row, so the panel has to work out the sub-row
    // from the child.
    auto* background = s1->getChildComponent(0);
    ASSERT_NE(background, nullptr);
    const juce::Point<int> press(150, 10);
    s.panel.mouseDown(eventAt(background, press, press));
    EXPECT_EQ(s.panel.pressedSubRow, s1);
    EXPECT_TRUE(s1->layer->isSelected());
    // No hold timer is fired here: unlike a layer row, a sub-row follows the drag at once.
    s.panel.mouseDrag(eventAt(background, press.translated(0, -200), press));
    // Unlimited, the row would go to 53 - 200 = -147. It stops at the highest slot of its group,
    // below S3 at y = 1.
    EXPECT_EQ(s1->getY(), 27);
    EXPECT_EQ(listNames(), juce::StringArray({ "S2", "S1", "S3" }));
    s.panel.mouseUp(eventAt(background, press.translated(0, -200), press));
    s.endAnimations();
    EXPECT_EQ(s1->getY(), 27);
    EXPECT_EQ(row->subRows.indexOf(s1), 1);

    // Asked directly for the AFTER slot, the row stays at the end of its group.
    row->moveSubLayerRow(2, row->subRows[0]);
    EXPECT_EQ(listNames(), juce::StringArray({ "S1", "S2", "S3" }));
    // The AFTER row never goes below.
    row->moveSubLayerRow(0, row->subRows[2]);
    EXPECT_EQ(listNames(), juce::StringArray({ "S1", "S2", "S3" }));
}
