/*
 * Tests what the component library adds to the framework's components: ownership of children,
 * refresh through nested panels, replaceable operations, bounds given as expressions, and tool
 * switches reported to listeners. Small helper classes write what happens to them into logs or
 * counters, which the tests then compare with the expected order and number of calls. The
 * operations are reached through free functions that take a plain framework reference, so the
 * tests can show that a replacement runs even when the static type hides it.
 */
#include "ui/SxComponent.h"
#include "ui/SxTool.h"
#include "ui/SxToolCallback.h"
#include "ui/SxUIComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records its own destruction (or refresh) in a shared log.
class LoggingChild : public juce::Component
{
public:
    // The log is held by reference, so it must be declared before the component and outlive it.
    LoggingChild(std::vector<juce::String>& l, const juce::String& n) : log(l) { setName(n); }
    // The name is still readable here because the base class is destroyed after this body has run.
    ~LoggingChild() override { log.push_back("deleted " + getName()); }
    std::vector<juce::String>& log;
};

class BoundControl : public SxComponent
{
public:
    BoundControl(std::vector<juce::String>& l, const juce::String& n) : SxComponent(n), log(l) {}
    void updateFromModel() override { log.push_back("refreshed " + getName()); }
    std::vector<juce::String>& log;
};

// A plain framework component with the library's replacement interface, as
// the framework-derived controls of the library carry it.
class PlainWithReplacement : public juce::Component, public SxComponentOperations
{
public:
    // Records the call without passing it on, so the framework's own enabled flag stays true. The
    // test uses that to tell the replacement from the framework's operation.
    void setEnabled(bool e) override { enabledCalls.add(e); }
    // juce::Component has members with the same names, so each forward has to name the base class
    // it means.
    void setSize(int w, int h) override { SxComponentOperations::setSize(w, h); }
    void addAndMakeVisible(juce::Component* c, int z = -1) override { SxComponentOperations::addAndMakeVisible(c, z); }
    void setPositioner(juce::Component::Positioner* p) override { SxComponentOperations::setPositioner(p); }
    int getWidth() const override { return SxComponentOperations::getWidth(); }
    int getHeight() const override { return SxComponentOperations::getHeight(); }
    juce::Array<bool> enabledCalls;
};

// Counts the calls and then passes them on, so layout still takes effect while it is being
// observed. Only dismiss is counted without being forwarded.
class SizeRecorder : public SxComponent
{
public:
    void setSize(int w, int h) override { sizes.add({ w, h }); SxComponent::setSize(w, h); }
    void addAndMakeVisible(juce::Component* c, int z = -1) override { ++adds; SxComponent::addAndMakeVisible(c, z); }
    void setPositioner(juce::Component::Positioner* p) override { ++positioners; SxComponent::setPositioner(p); }
    void dismiss() override { ++dismissals; }
    juce::Array<juce::Point<int>> sizes;
    int adds = 0, positioners = 0, dismissals = 0;
};
}

TEST(SxComponent, DeletesItsChildrenLastFirst)
{
    std::vector<juce::String> log;
    // The children are handed over as raw pointers and nothing else deletes them; deleting the
    // parent is what fills the log.
    auto* parent = new SxComponent("parent");
    EXPECT_EQ(parent->getComponentID(), "parent");
    for (auto name : { "a", "b", "c" })
        parent->addAndMakeVisible(new LoggingChild(log, name));
    EXPECT_TRUE(parent->getChildComponent(0)->isVisible());
    delete parent;
    EXPECT_EQ(log, (std::vector<juce::String> { "deleted c", "deleted b", "deleted a" }));
}

TEST(SxUIComponent, RefreshReachesBoundControlsThroughNestedPanels)
{
    std::vector<juce::String> log;
    SxUIComponent panel("panel");
    // A label has no refresh of its own and must simply be passed over, leaving no entry in the
    // log.
    panel.addAndMakeVisible(new juce::Label("label", "text"));
    panel.addAndMakeVisible(new BoundControl(log, "slider"));
    auto* nested = new SxUIComponent("nested");
    nested->addAndMakeVisible(new BoundControl(log, "segment"));
    panel.addAndMakeVisible(nested);
    EXPECT_EQ(panel.ownerCallback, nullptr);

    panel.updateFromModel();
    // Children are visited from the last to the first: the nested panel first.
    EXPECT_EQ(log, (std::vector<juce::String> { "refreshed segment", "refreshed slider" }));

    log.clear();
    // Neither a panel without children nor a plain component has anything to refresh, so both
    // calls must return without effect.
    SxUIComponent empty;
    empty.updateFromModel();
    SxComponent plain;
    plain.updateFromModel();
    EXPECT_TRUE(log.empty());
}

TEST(SxComponent, ReplacedOperationsRunWhateverThePointerType)
{
    SizeRecorder recorder;
    // setSize is not virtual in juce::Component, so a direct call through this reference would
    // miss the override in SizeRecorder. The sx functions have to find it from the object itself.
    juce::Component& asFramework = recorder;
    sxSetSize(asFramework, 30, 20);
    EXPECT_EQ(recorder.sizes.size(), 1);
    EXPECT_EQ(sxGetWidth(asFramework), 30);
    EXPECT_EQ(sxGetHeight(asFramework), 20);
    sxAddAndMakeVisible(asFramework, new juce::Component());
    EXPECT_EQ(recorder.adds, 1);
    sxDismiss(asFramework);
    EXPECT_EQ(recorder.dismissals, 1);

    PlainWithReplacement plain;
    sxSetEnabled(plain, false);
    EXPECT_EQ(plain.enabledCalls, juce::Array<bool>({ false }));
    // The qualified call reads the framework's flag, which would be false if the framework's
    // operation had run as well.
    EXPECT_TRUE(plain.juce::Component::isEnabled());
    sxSetSize(plain, 5, 6);
    // Here the replacement does forward, so the size reaches the real component.
    EXPECT_EQ(plain.juce::Component::getWidth(), 5);

    // A component without the interface gets the framework's operations, and
    // dismissing it changes nothing.
    juce::Component bare;
    sxSetEnabled(bare, false);
    EXPECT_FALSE(bare.isEnabled());
    sxDismiss(bare);
    SxComponent plainSx;
    plainSx.setBounds(1, 2, 3, 4);
    plainSx.dismiss();
    EXPECT_EQ(plainSx.getBounds(), juce::Rectangle<int>(1, 2, 3, 4));
}

TEST(SxComponent, BoundsExpressionsFollowParentAndSiblingsAndAreRemembered)
{
    SxComponent parent("parent");
    parent.setSize(256, 400);
    auto* header = new SxComponent("header");
    auto* body = new SizeRecorder();
    body->setName("body");
    parent.addAndMakeVisible(header);
    parent.addAndMakeVisible(body);

    // The four parts are left, top, right and bottom, not width and height: right is 0 + 256 and
    // bottom is 0 + 35.
    sxSetBounds(*header, "0, 0, left + parent.width, top + 35");
    // The top follows the sibling's bottom edge, 35, so the height is 400 - 35 = 365.
    sxSetBounds(*body, "0, header.bottom, left + parent.width, parent.height");
    EXPECT_EQ(header->getBounds(), juce::Rectangle<int>(0, 0, 256, 35));
    EXPECT_EQ(body->getBounds(), juce::Rectangle<int>(0, 35, 256, 365));
    // The expression is installed through the replaced setPositioner, once for this one call.
    EXPECT_EQ(body->positioners, 1);
    EXPECT_EQ(sxGetBoundsExpression(*body), "0, header.bottom, left + parent.width, parent.height");
    // The parent was sized directly, so there is no expression to return.
    EXPECT_EQ(sxGetBoundsExpression(parent), "");

    // No bounds are set again by hand; the positioner follows the parent, giving 500 - 35 = 465.
    parent.setSize(300, 500);
    EXPECT_EQ(body->getBounds(), juce::Rectangle<int>(0, 35, 300, 465));

    // A constant expression removes the positioner and sets the bounds once.
    sxSetBounds(*body, "10, 20, 50, 60");
    EXPECT_EQ(body->getPositioner(), nullptr);
    // Right and bottom are edges again: 50 - 10 = 40 and 60 - 20 = 40.
    EXPECT_EQ(body->getBounds(), juce::Rectangle<int>(10, 20, 40, 40));
    parent.setSize(100, 100);
    EXPECT_EQ(body->getBounds(), juce::Rectangle<int>(10, 20, 40, 40));
}

TEST(SxTool, ReportsEverySwitchToBothListeners)
{
    struct Listener : SxToolCallback
    {
        void toolActivationChanged(juce::Component* tool, bool active) override { calls.add({ tool, active }); }
        juce::Array<std::pair<juce::Component*, bool>> calls;
    } strip, other;

    juce::Image image(juce::Image::ARGB, 48, 48, true);
    SxTool tool("brushOnTool", image, image, image);
    // The tool keeps plain pointers, so both listeners are declared before it and are destroyed
    // after it.
    tool.listeners[0] = &strip;
    tool.listeners[1] = &other;
    EXPECT_FALSE(tool.isActive());
    tool.setActive(true);
    tool.setActive(true);
    tool.setActive(false);
    // Switching on twice is told twice.
    ASSERT_EQ(strip.calls.size(), 3);
    // The cast makes the pair's type match the stored one; without it the pair would hold an
    // SxTool pointer.
    EXPECT_EQ(strip.calls[0], std::make_pair((juce::Component*) &tool, true));
    EXPECT_EQ(strip.calls[1], std::make_pair((juce::Component*) &tool, true));
    EXPECT_EQ(strip.calls[2].second, false);
    EXPECT_EQ(other.calls.size(), 3);
    EXPECT_EQ(tool.getName(), "brushOnTool");
    // The name given to the constructor identifies the tool and must not appear as button text.
    EXPECT_EQ(tool.getButtonText(), "");
}
