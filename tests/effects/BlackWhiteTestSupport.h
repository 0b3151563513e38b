#pragma once

#include "StyleTestSupport.h"

#include "core/Geometry.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/blackwhite/BlackWhite.h"
#include "layers/EffectStyleFactory.h"
#include "layers/LayerCallback.h"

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
using styletest::ToolSwitch;
using styletest::findByName;

inline std::unique_ptr<BlackWhite> makeStyle(const juce::String& className)
{
    return styletest::makeStyleAs<BlackWhite>(className);
}

inline const char* const styleClasses[] = { "BlackWhite", "StormtoneBlackWhite", "StormtoneInfrared" };

// The texts of every label in the tree below root, in tree order.
inline juce::StringArray labelTexts(juce::Component& root)
{
    juce::StringArray texts;
    if (auto* label = dynamic_cast<juce::Label*>(&root))
        texts.add(label->getText());
    for (auto* child : root.getChildren())
        texts.addArray(labelTexts(*child));
    return texts;
}
}
