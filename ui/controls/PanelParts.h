#pragma once

#include "ui/SxComponentOperations.h"

#include <juce_gui_basics/juce_gui_basics.h>

class HorizontalTileComponent;
class SxImageComponent;

// Pieces shared by the panels built from the panel artwork.
namespace panelparts
{
// A strip of the three artwork slices prefix + "Left", "Middle" and "Right".
HorizontalTileComponent* makeStrip(const juce::String& prefix);

// An image component named name showing the artwork stretched to its bounds.
SxImageComponent* makeInset(const juce::String& name, const juce::String& artwork);

// Adds child to parent, binds it to the bounds expression and returns it.
template <typename ComponentType>
ComponentType* addWithBounds(juce::Component& parent, ComponentType* child, const juce::String& expression)
{
    sxAddAndMakeVisible(parent, child);
    sxSetBounds(*child, expression);
    return child;
}
}
