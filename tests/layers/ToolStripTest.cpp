#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "ui/SxToolTabController.h"
#include "ui/controls/SxImageComponent.h"

#include "../ui/ToolTestServices.h"

#include <gtest/gtest.h>

using tooltest::ToolServices;
using tooltest::makeTool;

namespace
{
struct ToolLayer : Layer
{
    Layer* newInstance() override { return new ToolLayer(); }
};

// A stack of a base layer and two effect layers with two tools each; three
// main tools, the first of them the pan tool.
struct StripFixture
{
    ToolServices services;
    LayerManager manager;
    ToolLayer* base = new ToolLayer();
    ToolLayer* first = new ToolLayer();
    ToolLayer* second = new ToolLayer();
    SxToolTabController strip { &manager };

    StripFixture()
    {
        services.panTool = services.addMainTool("Pan");
        services.addMainTool("Zoom");
        services.addMainTool("Picker");
        for (auto* layer : { first, second })
        {
            layer->addTool(makeTool("Brush"), false);
            layer->addTool(makeTool("Erase"), false);
        }
        for (auto* layer : { base, first, second })
            manager.appendLayer(layer);
        manager.selectLayer(first, true);
        strip.setBounds(0, 0, 600, 30);
    }
    ~StripFixture()
    {
        // The strip lets go of the tools before the layers delete them.
        strip.rebuild(false, false);
        services.mainTools.clear();
        strip.rebuild(false, false);
    }

    juce::Component* childNamed(const juce::String& name)
    {
        for (auto* child : strip.getChildren())
            if (child->getName() == name)
                return child;
        return nullptr;
    }
};
}

TEST(SxToolTabController, PlacesMainToolsLayerToolsSeparatorAndOptions)
{
    StripFixture f;
    f.strip.rebuild(true, true);
    const int xs[] = { 0, 39, 78, 117, 156 };
    const SxTool* tools[] = { f.services.mainTools[0], f.services.mainTools[1], f.services.mainTools[2],
                              f.first->tools[0], f.first->tools[1] };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(tools[i]->getParentComponent(), &f.strip) << i;
        EXPECT_EQ(tools[i]->getBounds(), juce::Rectangle<int>(xs[i], 3, 24, 24)) << i;
        EXPECT_EQ(tools[i]->listeners[0], &f.strip) << i;
    }
    SxImageComponent* separator = nullptr;
    for (auto* child : f.strip.getChildren())
        if (auto* image = dynamic_cast<SxImageComponent*>(child))
            separator = image;
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->getBounds(), juce::Rectangle<int>(198, 3, 2, 23));
    EXPECT_EQ(separator->getImage().getWidth(), 4);
    EXPECT_EQ(separator->getImage().getHeight(), 46);
    auto* options = f.childNamed("toolInsideUIComponent");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options, f.strip.optionArea);
    EXPECT_EQ(options->getBounds(), juce::Rectangle<int>(218, 0, 600, 27));
    EXPECT_TRUE(options->isVisible());

    // No layer tool is current, so the pan tool is taken and activated; its
    // option panel shows.
    EXPECT_EQ(f.strip.currentTool, f.services.panTool);
    EXPECT_EQ(f.services.active, f.services.panTool);
    EXPECT_TRUE(f.services.panTool->isActive());
    EXPECT_EQ(f.services.panTool->optionPanel->getParentComponent(), options);

    // Switching another tool on shows its panel instead; a main tool becomes current.
    f.services.setActiveTool(f.services.mainTools[2]);
    EXPECT_EQ(f.strip.currentTool, f.services.mainTools[2]);
    ASSERT_EQ(options->getNumChildComponents(), 1);
    EXPECT_EQ(options->getChildComponent(0), f.services.mainTools[2]->optionPanel);
    // A layer tool shows its panel but does not become the strip's current tool.
    f.services.setActiveTool(f.first->tools[1]);
    EXPECT_EQ(f.strip.currentTool, f.services.mainTools[2]);
    EXPECT_EQ(options->getChildComponent(0), f.first->tools[1]->optionPanel);
    f.services.setActiveTool(nullptr);
    EXPECT_EQ(options->getNumChildComponents(), 0);

    // Without the layer tools and the options: the separator follows the main tools.
    f.strip.rebuild(false, false);
    EXPECT_EQ(f.first->tools[0]->getParentComponent(), nullptr);
    EXPECT_EQ(f.strip.optionArea->getBounds().getX(), 3 * 39 + 23);
    EXPECT_FALSE(f.strip.optionArea->isVisible());
}

TEST(SxToolTabController, NoToolsLeavesTheStripEmpty)
{
    ToolServices services;
    LayerManager manager;
    SxToolTabController strip(&manager);
    strip.setBounds(0, 0, 400, 30);
    strip.rebuild(true, true);
    EXPECT_EQ(strip.getNumChildComponents(), 0);
    EXPECT_EQ(strip.currentTool, nullptr);
    SxToolTabController withoutManager(nullptr);
    withoutManager.rebuild(true, true);
    EXPECT_EQ(withoutManager.getNumChildComponents(), 0);
}

TEST(SxToolTabController, CurrentToolOfAnUnselectedLayerIsReplaced)
{
    StripFixture f;
    f.strip.rebuild(true, true);
    f.services.setActiveTool(f.first->tools[1]);
    f.strip.currentTool = f.first->tools[1];

    struct Case
    {
        const char* what;
        bool layerHasCurrent;
        bool withPan;
        int expected; // 0: the second layer's current tool, 1: the pan tool, 2: the layer's first tool
    };
    const Case cases[] = {
        { "the layer's current tool", true, true, 0 },
        { "the pan tool", false, true, 1 },
        { "the layer's first tool", false, false, 2 },
    };
    SxTool* pan = f.services.panTool;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        f.strip.currentTool = f.first->tools[1];
        f.second->currentTool = c.layerHasCurrent ? f.second->tools[1] : nullptr;
        f.services.panTool = c.withPan ? pan : nullptr;
        f.manager.selectLayer(f.second, true);
        f.strip.rebuild(true, true);
        SxTool* expected = c.expected == 0 ? f.second->tools[1] : c.expected == 1 ? pan : f.second->tools[0];
        EXPECT_EQ(f.strip.currentTool, expected);
        EXPECT_EQ(f.services.active, expected);
        EXPECT_EQ(f.first->tools[1]->getParentComponent(), nullptr);
        f.manager.selectLayer(f.first, true);
    }
    f.services.panTool = pan;

    // A current tool that is switched on wins over the layer's current tool.
    f.strip.currentTool = f.services.mainTools[1];
    f.services.setActiveTool(f.services.mainTools[1]);
    f.first->currentTool = f.first->tools[0];
    f.strip.rebuild(true, true);
    EXPECT_EQ(f.strip.currentTool, f.services.mainTools[1]);
    // Switched off, it gives way to the layer's current tool.
    f.services.setActiveTool(nullptr);
    f.strip.rebuild(true, true);
    EXPECT_EQ(f.strip.currentTool, f.first->tools[0]);

    // Two selected layers: no layer tools at all.
    f.manager.selectLayer(f.second, false);
    f.strip.rebuild(true, true);
    EXPECT_EQ(f.first->tools[0]->getParentComponent(), nullptr);
    EXPECT_EQ(f.strip.currentTool, pan);
}

TEST(SxToolTabController, DisablingCoversTheStripOnce)
{
    StripFixture f;
    f.strip.rebuild(true, true);
    f.strip.setEnabled(false);
    f.strip.setEnabled(false);
    int blockers = 0;
    for (auto* child : f.strip.getChildren())
        if (child->getName() == "blockingComponent")
            ++blockers;
    EXPECT_EQ(blockers, 1);
    ASSERT_NE(f.strip.blockingComponent, nullptr);
    EXPECT_EQ(f.strip.blockingComponent->getBounds(), f.strip.getLocalBounds());
    EXPECT_EQ(f.strip.getChildComponent(f.strip.getNumChildComponents() - 1), f.strip.blockingComponent);
    EXPECT_FALSE(f.strip.isEnabled());
    // A rebuild while disabled keeps the strip covered.
    f.strip.rebuild(true, true);
    EXPECT_EQ(f.strip.getChildComponent(f.strip.getNumChildComponents() - 1), f.strip.blockingComponent);

    f.strip.setEnabled(true);
    EXPECT_EQ(f.strip.blockingComponent, nullptr);
    EXPECT_EQ(f.childNamed("blockingComponent"), nullptr);
    EXPECT_TRUE(f.strip.isEnabled());
}
