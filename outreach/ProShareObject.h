#pragma once

#include <juce_graphics/juce_graphics.h>

// One entry of the share panel: the text, the picture and the id it reports.
class ProShareObject
{
public:
    ProShareObject();
    ProShareObject(const juce::String& entryName, const juce::Image& entryIcon, int entryId);
    virtual ~ProShareObject() = default;

    juce::String name { "Blank" };
    juce::Image icon;
    juce::int32 id = 0;
};
