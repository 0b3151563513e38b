/*
 * Covers its whole area with the stored colour, which is unpacked at each paint, so setFillColour
 * only stores the value.
 */
#include "ui/SxColorComponent.h"

#include "ui/PackedColour.h"

SxColorComponent::SxColorComponent() : SxComponent(juce::String())
{
}

SxColorComponent::~SxColorComponent()
{
    deleteAllChildren();
}

void SxColorComponent::paint(juce::Graphics& g)
{
    g.fillAll(colourFromPacked(colour));
}

void SxColorComponent::setFillColour(juce::uint32 value)
{
    colour = value;
}
