#pragma once

#include "core/SxImageAlphaByte.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerCallback.h"
#include "tools/SxPanTool.h"
#include "ui/SxTool.h"
#include "ui/SxToolServices.h"

#include <array>
#include <vector>

// The main component's side for the brush tests: region renders are
// recorded, the current tool is switched the way the main component switches
// it, a pan tool exists, and a host's mask may be set.
struct BrushTestServices : LayerAppServices, SxToolServices, LayerCallback
{
    std::vector<std::array<float, 4>> regionRenders;
    int undoSteps = 0;
    SxTool* current = nullptr;
    SxPanTool pan { "panTool", juce::Image(), juce::Image(), juce::Image() };
    SxImageAlphaByte* hostMask = nullptr;

    BrushTestServices()
    {
        LayerAppServices::setInstance(this);
        SxToolServices::setInstance(this);
    }
    // The current tool may already be gone with its strip.
    ~BrushTestServices() override
    {
        LayerAppServices::setInstance(nullptr);
        SxToolServices::setInstance(nullptr);
    }

    void renderPreviewRegion(const float* r, bool) override { regionRenders.push_back({ r[0], r[1], r[2], r[3] }); }
    SxImageAlphaByte* getHostImageMask() const override { return hostMask; }
    // A plug-in host's session while a host's mask is set.
    bool isHostedBy(int kind) const override { return hostMask != nullptr && kind == 1; }

    SxTool* getPanTool() const override { return const_cast<SxPanTool*>(&pan); }
    SxTool* getActiveTool() const override { return current; }
    void setActiveTool(SxTool* tool) override
    {
        if (tool == current)
            return;
        if (current != nullptr)
            current->setActive(false);
        current = tool;
        if (tool != nullptr)
            tool->setActive(true);
    }
    void forgetTool(SxTool* tool) override
    {
        if (current == tool)
            current = nullptr;
    }

    void layerStackChanged() override { ++undoSteps; }
};
