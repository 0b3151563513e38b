#include "ui/lists/SxHorizontalCallOutBox.h"

SxHorizontalCallOutBox::SxHorizontalCallOutBox(juce::Component& content, juce::Rectangle<int> area,
                                               juce::Component* parent, bool vertical)
    : SxCallOutBox(content, area, parent, vertical)
{
    // The base placed the box by its own rules while it was being built.
    refreshPosition();
}

SxHorizontalCallOutBox::~SxHorizontalCallOutBox() = default;

void SxHorizontalCallOutBox::updatePosition(const juce::Rectangle<int>& newTargetArea,
                                            const juce::Rectangle<int>& newAvailableArea)
{
    targetArea = newTargetArea;
    availableArea = newAvailableArea;
    placeAgainst({ rightSide, leftSide });
}
