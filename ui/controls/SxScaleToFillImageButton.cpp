/*
 * Computes a centred box for the current image and paints the image into it, and passes dropped
 * files on to another target.
 */
#include "ui/controls/SxScaleToFillImageButton.h"

void SxScaleToFillImageButton::filesDropped(const juce::StringArray& files, int x, int y)
{
    if (acceptsFileDrops && dropListener != nullptr)
        dropListener->filesDropped(files, x, y);
}

bool SxScaleToFillImageButton::isInterestedInFileDrag(const juce::StringArray&)
{
    // Depends on the flag alone: with no dropListener the drag is still accepted and the drop does
    // nothing.
    return acceptsFileDrops;
}

juce::Rectangle<int> SxScaleToFillImageButton::getImageBox() const
{
    const juce::Image image = getCurrentImage();
    const int iw = image.getWidth();
    const int ih = image.getHeight();
    const int w = getWidth();
    const int h = getHeight();
    if (! scaleImageToFit)
        return { (w - iw) / 2, (h - ih) / 2, iw, ih };
    // Stretches to the whole button; an empty image also ends here, before its size is used for
    // proportions.
    if (! preserveProportions || iw <= 0 || ih <= 0 || w <= 0)
        return { 0, 0, w, h };

    const auto drawn = proportionalSize(iw, ih, true);
    const int drawnW = drawn.x;
    const int drawnH = drawn.y;
    // An image drawn 200 wide in a button 100 wide starts at (100 - 200) / 2 = -50, so both sides
    // are cut equally.
    return { (w - drawnW) / 2, (h - drawnH) / 2, drawnW, drawnH };
}

void SxScaleToFillImageButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    drawCurrentImage(g, isMouseOver, isButtonDown, getImageBox());
}
