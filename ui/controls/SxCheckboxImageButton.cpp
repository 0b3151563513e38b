/*
 * Finds where the current image goes inside the button and paints it there: first a box for the
 * whole image, centred, stretched or fitted, then a smaller rectangle centred on that box.
 */
#include "ui/controls/SxCheckboxImageButton.h"

#include <cmath>

juce::Rectangle<int> SxCheckboxImageButton::getImageBox() const
{
    const juce::Image image = getCurrentImage();
    const int iw = image.getWidth();
    const int ih = image.getHeight();
    const int w = getWidth();
    const int h = getHeight();
    juce::Rectangle<int> box((w - iw) / 2, (h - ih) / 2, iw, ih);
    if (scaleImageToFit)
    {
        // An empty image or a button without width gives no usable ratio, so the full button area
        // is taken.
        if (! preserveProportions || iw <= 0 || ih <= 0 || w <= 0)
            box = { 0, 0, w, h };
        else
        {
            const auto fitted = proportionalSize(iw, ih, false);
            box = { 0, (h - fitted.y) / 2, fitted.x, fitted.y };
        }
    }

    // A 31 x 31 box gives 20 x 20 (20.15 rounded) with offsets of 5.5, which become 6.
    const int drawnW = juce::roundToInt(0.65 * box.getWidth());
    const int drawnH = juce::roundToInt(0.65 * box.getHeight());
    // Halves go to the even neighbour.
    const int dx = (int) std::nearbyint(0.5 * (box.getWidth() - drawnW));
    const int dy = (int) std::nearbyint(0.5 * (box.getHeight() - drawnH));
    return { box.getX() + dx, box.getY() + dy, drawnW, drawnH };
}

void SxCheckboxImageButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    drawCurrentImage(g, isMouseOver, isButtonDown, getImageBox());
}
