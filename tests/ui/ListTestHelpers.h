#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/Waits.h"

#include <functional>

namespace listtest
{
// Writes the picture as <name>.png into the folder named by VARN_SNAPSHOT_DIR,
// when that variable is set, for looking at components by eye.
inline void savePng(const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable("VARN_SNAPSHOT_DIR", {});
    if (folder.isEmpty() || ! image.isValid())
        return;
    const juce::File file = juce::File(folder).getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, out);
}
}
