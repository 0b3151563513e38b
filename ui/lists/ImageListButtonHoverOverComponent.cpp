/*
 * Builds the preview's two layers once, when it is constructed. The button's image is read at that
 * moment, so a later change of image shows only in a newly made preview.
 */
#include "ui/lists/ImageListButtonHoverOverComponent.h"

#include "ui/ColorComponent.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/lists/ImageListButton.h"

ImageListButtonHoverOverComponent::ImageListButtonHoverOverComponent(const juce::String&, ImageListButton* previewed)
    : button(previewed)
{
    setName("hoverOverComponent");
    setComponentID("hoverOverComponent");
    // The size comes before the children, whose bounds expressions use parent.width and
    // parent.height.
    setSize(300, 300);
    auto* fill = new ColorComponent();
    fill->colour = juce::Colour(52, 52, 52);
    fill->setInterceptsMouseClicks(false, false);
    sxAddAndMakeVisible(*this, fill);
    sxSetBounds(*fill, "0, 0, left + parent.width, top + parent.height");
    auto* picture = new SxImageComponent();
    picture->setImage(button != nullptr ? button->getNormalImage() : juce::Image(), juce::RectanglePlacement::stretchToFit);
    sxAddAndMakeVisible(*this, picture);
    sxSetBounds(*picture, "0, 0, parent.width, parent.height");
}

ImageListButtonHoverOverComponent::~ImageListButtonHoverOverComponent()
{
    // A JUCE component does not delete its children, so the two layers made with new are freed
    // here.
    deleteAllChildren();
}
