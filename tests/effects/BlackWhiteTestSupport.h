#pragma once

#include "StyleTestSupport.h"

#include "core/Geometry.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/blackwhite/BlackWhite.h"
#include "layers/EffectStyleFactory.h"
#include "layers/LayerCallback.h"
#include "ui/SxTool.h"
#include "ui/SxToolServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

// Helpers of the black-and-white style tests.
namespace blackwhitetest
{
// An owner that answers a working image of the given size and counts the
// undo snapshots it is asked for.
struct Owner : LayerCallback
{
    explicit Owner(int width, int height) : image(width, height) {}
    SxImageRgbaBytes* getWorkingImage() override { return &image; }
    void layerStackChanged() override { ++snapshots; }

    SxImageRgbaBytes image;
    int snapshots = 0;
};

// The application's tool switching: one active tool at a time.
struct ToolSwitch : SxToolServices
{
    ToolSwitch() { SxToolServices::setInstance(this); }
    ~ToolSwitch() override { SxToolServices::setInstance(nullptr); }

    SxTool* getActiveTool() const override { return active; }
    void setActiveTool(SxTool* tool) override
    {
        ++requests;
        if (active != nullptr)
            active->setActive(false);
        active = tool;
        if (tool != nullptr)
            tool->setActive(true);
    }
    void forgetTool(SxTool* tool) override
    {
        if (active == tool)
            active = nullptr;
    }

    SxTool* active = nullptr;
    int requests = 0;
};

inline EllipseMask spotlight(float x, float y, float rx, float ry, double angle = 0.0, bool selected = false)
{
    EllipseMask e;
    e.center = SxStrokePoint(x, y);
    e.radii = SxStrokePoint(rx, ry);
    e.angle = angle;
    e.tag = selected ? 1 : 0;
    updateEllipseCache(e);
    return e;
}

using styletest::SharedGeneratorCopy;
using styletest::findByName;

inline std::unique_ptr<BlackWhite> makeStyle(const juce::String& className)
{
    Layer* layer = EffectStyleFactory::create(className);
    auto* style = dynamic_cast<BlackWhite*>(layer);
    if (style == nullptr)
        delete layer;
    return std::unique_ptr<BlackWhite>(style);
}

inline const char* const styleClasses[] = { "BlackWhite", "StormtoneBlackWhite", "StormtoneInfrared" };

using styletest::labelTexts;
using styletest::innerSlider;
}
