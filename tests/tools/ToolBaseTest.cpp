/*
 * Checks how a tool button switches itself on and off, what it tells the document and its
 * listeners, and who owns its option panel. Some tests go through FakeApp, where a click changes
 * the current tool and the app in turn calls setActive. Others set the document and call setActive
 * directly, to look at the tool's own part without the app's. Small recording components note
 * activations, refreshes and deletions.
 */
#include "ToolTestSupport.h"

#include "ui/SxComponent.h"
#include "ui/SxToolCallback.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
struct Strip : SxToolCallback
{
    juce::Array<std::pair<juce::Component*, bool>> calls;
    void toolActivationChanged(juce::Component* tool, bool on) override { calls.add({ tool, on }); }
};

struct Counting : SxComponent
{
    int refreshes = 0;
    void updateFromModel() override { ++refreshes; }
};

// Reports its own deletion through a flag that must outlive it, since the destructor writes to it.
struct DeletionFlag : juce::Component
{
    bool* flag;
    explicit DeletionFlag(bool* f) : flag(f) {}
    ~DeletionFlag() override { *flag = true; }
};

// Three clearly different colours, so one pixel is enough to tell which image a button state
// shows.
const juce::Colour normalColour(90, 90, 90), overColour(150, 150, 150), downColour(81, 196, 212);

juce::Colour centreOf(const juce::Image& image)
{
    return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2);
}
}

TEST(SxToolBase, ConstructionNamesTheToolAndFillsTheParentWithItsOptionPanel)
{
    SxTool tool("panTool", toolImage(normalColour), toolImage(overColour), toolImage(downColour));
    EXPECT_EQ(tool.getName(), "panTool");
    EXPECT_EQ(tool.getButtonText(), "");
    EXPECT_EQ(tool.getTooltip(), "");
    ASSERT_NE(tool.optionPanel, nullptr);
    EXPECT_EQ(tool.optionPanel->getName(), "toolUIComponent");
    juce::Component parent;
    // The parent gets its size first because the panel's bounds are read right after it is added,
    // with no layout call in between.
    parent.setSize(300, 40);
    parent.addAndMakeVisible(tool.optionPanel);
    EXPECT_EQ(tool.optionPanel->getBounds(), juce::Rectangle<int>(0, 0, 300, 40));
    // The panel belongs to the tool, so it is taken out of this temporary parent again.
    parent.removeChildComponent(tool.optionPanel);

    // Clicks count over the whole button, even where its image is clear.
    SxTool clear("clear", juce::Image(juce::Image::ARGB, 8, 8, true), {}, {});
    clear.setBounds(0, 0, 50, 27);
    EXPECT_TRUE(static_cast<juce::Component&>(clear).hitTest(40, 20));
}

TEST(SxToolBase, DestructionDeletesTheOptionPanelWithItsControls)
{
    bool controlDeleted = false;
    // Allocated by hand so that it can be deleted in the middle of the test. The control has no
    // other owner; only the panel's cleanup can set the flag.
    auto* tool = new SxTool("brushOnTool", {}, {}, {});
    tool->optionPanel->addAndMakeVisible(new DeletionFlag(&controlDeleted));
    delete tool;
    EXPECT_TRUE(controlDeleted);
}

TEST(SxToolBase, ButtonMakesTheToolCurrentOrNone)
{
    FakeDocument document;
    FakeApp app(&document);
    SxTool tool("brushOnTool", toolImage(normalColour), toolImage(overColour), toolImage(downColour));
    SxTool other("panTool", toolImage(normalColour), toolImage(overColour), toolImage(downColour));
    Strip strip;
    tool.listeners[0] = &strip;

    // Calls the click handler directly, so no mouse or window is needed; FakeApp does the
    // switching.
    tool.buttonClicked(&tool);
    EXPECT_TRUE(tool.isActive());
    EXPECT_EQ(document.currentTool, &tool);
    EXPECT_EQ(strip.calls.getLast(), std::make_pair((juce::Component*) &tool, true));
    // Switched on, every state of the button shows the down image.
    EXPECT_EQ(centreOf(tool.getNormalImage()), downColour);
    EXPECT_EQ(centreOf(tool.getOverImage()), downColour);

    // A click on the tool that is on leaves no tool current.
    const int cursorsBefore = document.normalCursors;
    tool.buttonClicked(&tool);
    EXPECT_FALSE(tool.isActive());
    EXPECT_EQ(document.currentTool, nullptr);
    // Only an increase is checked, because both the tool's setActive(false) and FakeApp's branch
    // for no tool reset the cursor.
    EXPECT_GT(document.normalCursors, cursorsBefore);
    EXPECT_EQ(strip.calls.getLast().second, false);
    EXPECT_EQ(centreOf(tool.getNormalImage()), normalColour);
    EXPECT_EQ(centreOf(tool.getOverImage()), overColour);

    // Another tool taking over switches this one off.
    tool.buttonClicked(&tool);
    other.buttonClicked(&other);
    EXPECT_FALSE(tool.isActive());
    EXPECT_TRUE(other.isActive());
    EXPECT_EQ(document.currentTool, &other);
}

TEST(SxToolBase, SwitchingOffLetsGoOfTheDocumentOnlyWhenItWasOnAndCurrent)
{
    FakeDocument document;
    SxTool tool("brushOnTool", {}, {}, {});
    SxTool other("other", {}, {}, {});
    // There is no app here, so the test sets the document and its current tool by hand.
    tool.document = &document;

    // Off while it was off: the document keeps its current tool, the cursor resets.
    document.currentTool = &tool;
    tool.setActive(false);
    EXPECT_EQ(document.currentTool, &tool);
    EXPECT_EQ(document.normalCursors, 1);

    // On, then off while another tool is current: the other stays.
    tool.setActive(true);
    document.currentTool = &other;
    tool.setActive(false);
    EXPECT_EQ(document.currentTool, &other);

    tool.setActive(true);
    document.currentTool = &tool;
    // The count stands at 2 from the two switch-offs so far; switching on leaves it alone. Each
    // switch-off resets the cursor, whether or not the document is let go.
    EXPECT_EQ(document.normalCursors, 2);
    tool.setActive(false);
    EXPECT_EQ(document.currentTool, nullptr);
    EXPECT_EQ(document.normalCursors, 3);
}

TEST(SxToolBase, OptionPanelRefreshReachesOnlyUpdatingChildren)
{
    SxTool tool("brushOnTool", {}, {}, {});
    auto* first = new Counting();
    auto* label = new juce::Label("label", "Size");
    auto* second = new Counting();
    auto* nested = new Counting();
    // nested is a grandchild of the option panel. The refresh goes to direct children only, so its
    // count stays 0, and the label is passed over because it has no updateFromModel.
    second->addAndMakeVisible(nested);
    for (juce::Component* c : { (juce::Component*) first, (juce::Component*) label, (juce::Component*) second })
        tool.optionPanel->addAndMakeVisible(c);
    tool.updateOptionPanel();
    EXPECT_EQ(first->refreshes, 1);
    EXPECT_EQ(second->refreshes, 1);
    EXPECT_EQ(nested->refreshes, 0);
}

TEST(SxToolBase, RepaintDocumentNeedsADocument)
{
    SxTool tool("panTool", {}, {}, {});
    // Without a document this call has to return quietly; the count of exactly 1 below comes from
    // the second call.
    tool.repaintDocument();
    FakeDocument document;
    tool.document = &document;
    tool.repaintDocument();
    EXPECT_EQ(document.fullRepaints, 1);
}
