#pragma once

#include "StyleTestSupport.h"

#include "core/SxImageRgbaBytes.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerCallback.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"

// Helpers of the woodblock and near-infrared style tests.
namespace woodblocktest
{
// The application's source image as the styles ask for it.
struct AppSource : LayerAppServices
{
    explicit AppSource(SxImageRgbaBytes* image) : image(image) { LayerAppServices::setInstance(this); }
    ~AppSource() override { LayerAppServices::setInstance(nullptr); }
    SxImageRgbaBytes* getSourceImage() const override { return image; }

    SxImageRgbaBytes* image;
};

// An owner that counts the undo snapshots it is asked for.
struct Owner : LayerCallback
{
    void layerStackChanged() override { ++snapshots; }
    int snapshots = 0;
};

inline int red(uint32_t c) { return (int) ((c >> 8) & 0xFF); }
inline int green(uint32_t c) { return (int) ((c >> 16) & 0xFF); }
inline int blue(uint32_t c) { return (int) (c >> 24); }
inline int alpha(uint32_t c) { return (int) (c & 0xFF); }

using styletest::innerSlider;
using styletest::labelTexts;

// The names of a page's rows in layout order: a row without a name of its
// own (a pair, a button in a holder, a list with its caption) is named by its
// children other than captions, joined by " | ", each name once.
inline juce::StringArray rowNames(SxMainTabComponent& page)
{
    juce::StringArray names;
    for (auto* row : page.getController()->getControls())
    {
        if (row->getName().isNotEmpty())
        {
            names.add(row->getName());
            continue;
        }
        juce::StringArray parts;
        for (auto* child : row->getChildren())
            if (!child->getName().startsWith("SxLabel"))
                parts.addIfNotAlreadyThere(child->getName());
        names.add(parts.joinIntoString(" | "));
    }
    return names;
}
}
