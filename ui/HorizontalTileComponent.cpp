/*
 * Paints three slices side by side, each stretched to the component's full height.
 */
#include "ui/HorizontalTileComponent.h"

HorizontalTileComponent::HorizontalTileComponent(const juce::Image& left, const juce::Image& middleImg,
                                                 const juce::Image& right)
    : leftCap(left), middle(middleImg), rightCap(right)
{
}

void HorizontalTileComponent::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    // Halves are rounded down, so a cap 25 pixels wide takes 12 units.
    const int l = (int) (leftCap.getWidth() * 0.5);
    const int r = (int) (rightCap.getWidth() * 0.5);
    g.drawImage(leftCap, 0, 0, l, h, 0, 0, leftCap.getWidth(), leftCap.getHeight());
    // The middle is skipped when the caps leave no room, as with two 12-unit caps in a width of
    // 24; in a narrower strip the right cap, drawn last, covers part of the left.
    if (w - l - r > 0)
        g.drawImage(middle, l, 0, w - l - r, h, 0, 0, middle.getWidth(), middle.getHeight());
    g.drawImage(rightCap, w - r, 0, r, h, 0, 0, rightCap.getWidth(), rightCap.getHeight());
}
