#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Helpers of the watercolour style tests.
namespace rinsewelltest
{
// The component of that name in the tree below root (root included), or null.
inline juce::Component* findByName(juce::Component& root, const juce::String& name)
{
    if (root.getName() == name)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findByName(*child, name))
            return found;
    return nullptr;
}

// Lays the page out at the width of the control column and writes a picture
// of it into the temporary folder, to be looked at.
inline bool saveSnapshot(juce::Component& page, int height, const juce::String& fileName)
{
    page.setSize(256, height);
    const juce::Image snapshot = page.createComponentSnapshot(page.getLocalBounds(), true, 1.0f);
    const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(fileName);
    file.deleteFile();
    juce::FileOutputStream out(file);
    return juce::PNGImageFormat().writeImageToStream(snapshot, out);
}
}
