/*
 * Tests the controller that turns a list of tools into a centred group: a row of buttons, a
 * separator and a panel with the options of the current tool. Tools are added first, the
 * controller is given its size, and build then creates the components and picks the current entry.
 * Later clicks on the buttons change the current entry, the active tool in the shared services,
 * the visible options and the button images together. The expected positions are worked out from
 * the fixture's image and panel sizes.
 */
#include "ui/SxTool.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/lists/SxToolLayoutComponent.h"
#include "ui/lists/SxToolLayoutController.h"

#include "ToolTestServices.h"

#include <gtest/gtest.h>

using tooltest::ToolServices;
using tooltest::makeTool;

namespace
{
// Three tools with 100 x 54 images and option panels 120, 200 and 80 wide in
// a 600 x 40 controller.
struct LayoutFixture
{
    // Members are destroyed in reverse order, so the controller goes first, while the tools and
    // services it refers to still exist.
    ToolServices services;
    std::unique_ptr<SxTool> tools[3] = { std::unique_ptr<SxTool>(makeTool("Image Tool", 100, 54)),
                                         std::unique_ptr<SxTool>(makeTool("Brush Tool", 100, 54)),
                                         std::unique_ptr<SxTool>(makeTool("Erase Tool", 100, 54)) };
    // Created in the constructor and handed to the controller, which deletes them; the fixture
    // keeps plain pointers for the checks.
    juce::Component* options[3] = {};
    SxToolLayoutController controller;

    LayoutFixture()
    {
        const int widths[] = { 120, 200, 80 };
        const char* names[] = { "Image Tool", "Brush Tool", "Erase Tool" };
        for (int i = 0; i < 3; ++i)
        {
            options[i] = new juce::Component(juce::String(names[i]) + " options");
            options[i]->setSize(widths[i], 30);
            // The tool is passed as a plain pointer and stays owned by the fixture, unlike the
            // options.
            controller.addTool(names[i], options[i], tools[i].get());
        }
        controller.setBounds(0, 0, 600, 40);
    }

    juce::Image normalFace(int index) const { return controller.toolButtons[(size_t) index]->getNormalImage(); }
};

// The centre is sampled because one pixel there is enough to tell a button's normal look from its
// selected look.
juce::Colour centrePixel(const juce::Image& image)
{
    return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2);
}
}

TEST(SxToolLayoutController, BuildsACentredRow)
{
    LayoutFixture f;
    ASSERT_EQ(f.controller.entries.size(), 3u);
    EXPECT_EQ(f.controller.entries[1]->name, "Brush Tool");
    EXPECT_EQ(f.controller.entries[1]->tool, f.tools[1].get());
    EXPECT_EQ(f.controller.entries[1]->normalImage.getWidth(), 100);
    // Adding a tool selects nothing; that is left to build.
    EXPECT_FALSE(f.controller.entries[1]->selected);

    f.services.setActiveTool(f.tools[0].get());
    f.controller.build();
    // With no current entry the first becomes current.
    EXPECT_EQ(f.controller.currentEntry, f.controller.entries[0]);
    EXPECT_TRUE(f.controller.entries[0]->selected);

    auto* inside = f.controller.insideComponent;
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->getComponentID(), "insideComponent");
    auto* row = inside->findChildWithID("mainToolsComponent");
    ASSERT_NE(row, nullptr);
    // Each button takes 50 pixels plus a gap of 5, and the last gap counts too: 3 * 55 = 165.
    EXPECT_EQ(row->getBounds(), juce::Rectangle<int>(0, 0, 165, 40));
    ASSERT_EQ(f.controller.toolButtons.size(), 3u);
    const int xs[] = { 0, 55, 110 };
    for (int i = 0; i < 3; ++i)
    {
        auto* button = f.controller.toolButtons[(size_t) i];
        EXPECT_EQ(button->getName(), juce::String(i));
        // Half the image size: 100 x 54 becomes 50 x 27.
        EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(xs[i], 0, 50, 27));
        EXPECT_EQ(button->getTooltip(), f.tools[i]->getTooltip());
    }
    // The separator is found by its type, as the one image component directly inside the group.
    SxImageComponent* separator = nullptr;
    for (auto* child : inside->getChildren())
        if (auto* image = dynamic_cast<SxImageComponent*>(child))
            separator = image;
    ASSERT_NE(separator, nullptr);
    // It stands 5 pixels after the row, 165 + 5 = 170, and is shown at half its image height of
    // 38.
    EXPECT_EQ(separator->getBounds(), juce::Rectangle<int>(170, 4, 2, 19));
    EXPECT_EQ(separator->getImage().getHeight(), 38);
    // Options from x 180, as wide as the widest options panel.
    auto* current = f.controller.currentToolComponent;
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getComponentID(), "currentToolComponent");
    // The second tool's options are the widest at 200, so the panel need not change its width when
    // the tool changes.
    EXPECT_EQ(current->getBounds(), juce::Rectangle<int>(180, 0, 200, 40));
    EXPECT_EQ(f.options[0]->getParentComponent(), current);
    EXPECT_EQ(f.options[0]->getPosition(), juce::Point<int>());
    // The group: 165 + 200 + 15 = 380 wide, starting at 300 - (82 + 100).
    EXPECT_EQ(inside->getBounds(), juce::Rectangle<int>(118, 0, 380, 40));
    f.controller.setSize(800, 40);
    // A resize moves the existing group without another build: 400 - 182 = 218.
    EXPECT_EQ(inside->getX(), 218);

    // Selected look: the down image as the normal face.
    EXPECT_EQ(centrePixel(f.normalFace(0)), juce::Colour(81, 196, 212));
    EXPECT_EQ(centrePixel(f.normalFace(1)), juce::Colour(90, 90, 90));
}

TEST(SxToolLayoutController, ClickingSwitchesAndTogglesTools)
{
    LayoutFixture f;
    f.services.setActiveTool(f.tools[0].get());
    f.controller.build();
    // The same panel serves the clicks below; only its child and its visibility change.
    auto* current = f.controller.currentToolComponent;

    // Another tool: it becomes current, its options replace the others.
    f.controller.buttonClicked(f.controller.toolButtons[2]);
    EXPECT_EQ(f.controller.currentEntry, f.controller.entries[2]);
    EXPECT_FALSE(f.controller.entries[0]->selected);
    EXPECT_TRUE(f.controller.entries[2]->selected);
    EXPECT_EQ(f.services.active, f.tools[2].get());
    ASSERT_EQ(current->getNumChildComponents(), 1);
    EXPECT_EQ(current->getChildComponent(0), f.options[2]);
    // The old options are taken out of the panel but not deleted, so they can be shown again
    // later.
    EXPECT_EQ(f.options[0]->getParentComponent(), nullptr);
    EXPECT_EQ(centrePixel(f.normalFace(2)), juce::Colour(81, 196, 212));
    EXPECT_EQ(centrePixel(f.normalFace(0)), juce::Colour(90, 90, 90));

    // The current tool again: off, options hidden; once more: on, shown. The
    // entry stays current throughout.
    f.controller.buttonClicked(f.controller.toolButtons[2]);
    // Switching off clears the active tool in the services and returns the button to its normal
    // look, although the entry remains current. That is why a further click can switch the same
    // tool on again.
    EXPECT_FALSE(f.tools[2]->isActive());
    EXPECT_EQ(f.services.active, nullptr);
    EXPECT_FALSE(current->isVisible());
    EXPECT_EQ(centrePixel(f.normalFace(2)), juce::Colour(90, 90, 90));
    EXPECT_EQ(f.controller.currentEntry, f.controller.entries[2]);
    f.controller.buttonClicked(f.controller.toolButtons[2]);
    EXPECT_TRUE(f.tools[2]->isActive());
    EXPECT_TRUE(current->isVisible());
    EXPECT_EQ(centrePixel(f.normalFace(2)), juce::Colour(81, 196, 212));
    EXPECT_EQ(f.controller.currentEntry, f.controller.entries[2]);

    // Rebuilding keeps the current entry and its options; deleting the
    // controller deletes every options panel once (checked by the sanitizer build).
    f.controller.build();
    // The panel is read from the controller again, because the pointer taken before the rebuild
    // may no longer be the current one.
    EXPECT_EQ(f.options[2]->getParentComponent(), f.controller.currentToolComponent);
    EXPECT_EQ(f.options[0]->getParentComponent(), nullptr);
}
