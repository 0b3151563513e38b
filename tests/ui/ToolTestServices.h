#pragma once

// Document tools and the main component's tool services for the tool bar tests.

#include "ui/SxToolServices.h"
#include "ui/SxTool.h"

#include "UiTestHelpers.h"

#include <memory>
#include <vector>

namespace tooltest
{
// A tool named after its tooltip whose three button images are w x h in
// three greys.
inline SxTool* makeTool(const juce::String& tooltip, int w = 48, int h = 48)
{
    auto* tool = new SxTool(tooltip, uitest::solidImage(w, h, juce::Colour(90, 90, 90)),
                            uitest::solidImage(w, h, juce::Colour(150, 150, 150)),
                            uitest::solidImage(w, h, juce::Colour(81, 196, 212)));
    tool->setTooltip(tooltip);
    return tool;
}

// The main component's side of the tools: its own tool list, the pan tool and
// an active tool switched as the application switches it.
struct ToolServices : SxToolServices
{
    std::vector<std::unique_ptr<SxTool>> owned;
    std::vector<SxTool*> mainTools;
    SxTool* panTool = nullptr;
    SxTool* active = nullptr;
    juce::Array<SxTool*> activations;

    ToolServices() { SxToolServices::setInstance(this); }
    ~ToolServices() override
    {
        SxToolServices::setInstance(nullptr);
        // The tools leave their strips (if still there) before they go.
        for (auto& tool : owned)
            if (auto* parent = tool->getParentComponent())
                parent->removeChildComponent(tool.get());
    }

    SxTool* addMainTool(const juce::String& tooltip)
    {
        owned.emplace_back(makeTool(tooltip));
        mainTools.push_back(owned.back().get());
        return owned.back().get();
    }

    std::vector<SxTool*> getDocumentTools() const override { return mainTools; }
    SxTool* getPanTool() const override { return panTool; }
    SxTool* getActiveTool() const override { return active; }
    void setActiveTool(SxTool* tool) override
    {
        activations.add(tool);
        if (tool == active)
            return;
        if (active != nullptr)
            active->setActive(false);
        active = tool;
        if (active != nullptr)
            active->setActive(true);
    }
    void forgetTool(SxTool* tool) override
    {
        if (active == tool)
            active = nullptr;
    }
};
}
