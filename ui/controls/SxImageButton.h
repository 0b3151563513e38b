#pragma once

#include "ui/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The library's image button. Its setImages also records the settings, so that
// subclasses can draw the current image with their own placement rules.
class SxImageButton : public juce::ImageButton, public SxUpdateComponent
{
public:
    explicit SxImageButton(const juce::String& name = {}) : juce::ImageButton(name) {}

    void updateFromModel() override {}

    void setImages(bool resizeButtonNowToFitThisImage, bool rescaleImagesWhenButtonSizeChanges,
                   bool preserveImageProportions, const juce::Image& normalImage, float imageOpacityWhenNormal,
                   juce::Colour overlayColourWhenNormal, const juce::Image& overImage, float imageOpacityWhenOver,
                   juce::Colour overlayColourWhenOver, const juce::Image& downImage, float imageOpacityWhenDown,
                   juce::Colour overlayColourWhenDown, float hitTestAlphaThreshold = 0.0f);

protected:
    // The image for the current state, as the framework button picks it.
    juce::Image getCurrentImage() const;
    // Draws the current image into the box with the state's opacity and
    // overlay, through the look-and-feel.
    void drawCurrentImage(juce::Graphics& g, bool isMouseOver, bool isButtonDown, juce::Rectangle<int> box);
    // The size of an image scaled with its proportions kept so that it fits
    // inside the button, or (cover) so that it covers the button.
    juce::Point<int> proportionalSize(int imageWidth, int imageHeight, bool cover) const;

    bool scaleImageToFit = true;
    bool preserveProportions = true;
    float normalOpacity = 1.0f, overOpacity = 1.0f, downOpacity = 1.0f;
    juce::Colour normalOverlay, overOverlay, downOverlay;
};
