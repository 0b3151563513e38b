#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

class Layer;

// One product of the registry: its style objects in registration order (not
// owned, never deleted), its display name and its icon.
struct EffectCategory
{
    juce::Array<Layer*> styles;
    juce::String name;
    juce::Image icon;
    // Always empty in this application.
    std::vector<EffectCategory> subCategories;
};
