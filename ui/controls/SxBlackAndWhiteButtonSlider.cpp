/*
 * Extends the plain slider with a caption and two colour buttons, whose clicks go through
 * buttonClicked to controlCallback. With an empty caption text the constructor stops early: the
 * button pointers stay null and the slider keeps its inherited layout, so code that uses the
 * buttons must allow for null.
 */
#include "ui/controls/SxBlackAndWhiteButtonSlider.h"

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxColorButton.h"
#include "ui/controls/SxSliderBase.h"

SxBlackAndWhiteButtonSlider::SxBlackAndWhiteButtonSlider(const juce::String& name, juce::Component* popupParent,
                                                         const juce::String& labelText)
    : SxSlider(name, popupParent)
{
    if (labelText.isEmpty())
        return;
    sxSetBounds(*this, "0, 0, left + parent.width, top + 44");
    sliderparts::addCaption(*this, "SxLabelSliderLabel", labelText);
    // In a component 300 wide the slider ends at 196, the white button spans 206 to 250 and the
    // black one 255 to 299.
    sxSetBounds(*slider, "5, 10, left + parent.width - 104, top + 34");

    whiteButton = new SxColorButton(name + "white", juce::Colours::white, juce::Colours::black, 1);
    addAndMakeVisible(whiteButton);
    sxSetBounds(*whiteButton, "parent.width - 94, 12, left + 44, top + 23");
    blackButton = new SxColorButton(name + "black", juce::Colours::black, juce::Colours::white, 1);
    addAndMakeVisible(blackButton);
    sxSetBounds(*blackButton, "parent.width - 45, 12, left + 44, top + 23");
    whiteButton->addListener(this);
    blackButton->addListener(this);
}

SxBlackAndWhiteButtonSlider::~SxBlackAndWhiteButtonSlider()
{
    deleteAllChildren();
}

void SxBlackAndWhiteButtonSlider::buttonClicked(juce::Button* button)
{
    // Clicks are dropped while no callback is set.
    if (controlCallback != nullptr)
        controlCallback->controlChanged(button);
}
