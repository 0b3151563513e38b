/*
 * Keeps a copy of an image button's opacities, overlays and scaling flags, and uses it to draw the
 * current image into a box the caller chooses. A subclass first has setImages record the settings,
 * can then work out a box with proportionalSize, and hands it to drawCurrentImage. The images
 * themselves stay in the framework's button and are fetched from there at each draw.
 */
#include "ui/controls/SxImageButton.h"

void SxImageButton::setImages(bool resizeButtonNowToFitThisImage, bool rescaleImagesWhenButtonSizeChanges,
                              bool preserveImageProportions, const juce::Image& normalImage,
                              float imageOpacityWhenNormal, juce::Colour overlayColourWhenNormal,
                              const juce::Image& overImage, float imageOpacityWhenOver,
                              juce::Colour overlayColourWhenOver, const juce::Image& downImage,
                              float imageOpacityWhenDown, juce::Colour overlayColourWhenDown,
                              float hitTestAlphaThreshold)
{
    scaleImageToFit = rescaleImagesWhenButtonSizeChanges;
    preserveProportions = preserveImageProportions;
    normalOpacity = imageOpacityWhenNormal;
    overOpacity = imageOpacityWhenOver;
    downOpacity = imageOpacityWhenDown;
    normalOverlay = overlayColourWhenNormal;
    overOverlay = overlayColourWhenOver;
    downOverlay = overlayColourWhenDown;
    // Comes after the recording because the framework may resize the button within this call, and
    // a subclass's resized() should already see the new settings.
    juce::ImageButton::setImages(resizeButtonNowToFitThisImage, rescaleImagesWhenButtonSizeChanges,
                                 preserveImageProportions, normalImage, imageOpacityWhenNormal,
                                 overlayColourWhenNormal, overImage, imageOpacityWhenOver, overlayColourWhenOver,
                                 downImage, imageOpacityWhenDown, overlayColourWhenDown, hitTestAlphaThreshold);
}

juce::Image SxImageButton::getCurrentImage() const
{
    // A toggled-on button counts as pressed. The framework's getters fall back from down to over
    // to normal when an image was not supplied.
    if (isDown() || getToggleState())
        return getDownImage();
    if (isOver())
        return getOverImage();
    return getNormalImage();
}

void SxImageButton::drawCurrentImage(juce::Graphics& g, bool isMouseOver, bool isButtonDown, juce::Rectangle<int> box)
{
    if (! isEnabled())
    {
        // A disabled button takes the normal opacity and overlay, except when toggled on: useDown
        // below still picks the down ones.
        isMouseOver = false;
        isButtonDown = false;
    }
    juce::Image image = getCurrentImage();
    if (! image.isValid())
        return;
    const bool useDown = isButtonDown || getToggleState();
    getLookAndFeel().drawImageButton(g, &image, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                                     useDown ? downOverlay : (isMouseOver ? overOverlay : normalOverlay),
                                     useDown ? downOpacity : (isMouseOver ? overOpacity : normalOpacity), *this);
}

juce::Point<int> SxImageButton::proportionalSize(int imageWidth, int imageHeight, bool cover) const
{
    const int w = getWidth();
    const int h = getHeight();
    // The image's width and height must be above zero: one divides here, the other through
    // imageRatio below.
    const float imageRatio = (float) imageHeight / (float) imageWidth;
    const float buttonRatio = (float) h / (float) w;
    // For a 100 x 50 button and a 200 x 200 image the ratios are 1 and 0.5: fitting is bound by
    // height and gives 50 x 50, covering is bound by width and gives 100 x 100.
    const bool heightBound = cover ? buttonRatio > imageRatio : imageRatio > buttonRatio;
    if (heightBound)
        return { juce::roundToInt((float) h / imageRatio), h };
    return { w, juce::roundToInt((float) w * imageRatio) };
}
