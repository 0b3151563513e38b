/*
 * Sets up a slider for signed values with a mark at its middle. The range, start value and layout
 * are fixed in the constructor; later behaviour comes from SxSlider.
 */
#include "ui/controls/SxNegativeToOneLabelSlider.h"

#include "ui/BuiltInArtwork.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxSliderBase.h"

SxNegativeToOneLabelSlider::SxNegativeToOneLabelSlider(const juce::String& name, juce::Component* popupParent,
                                                       const juce::String& labelText, const juce::String& rightText)
    : SxSlider(name, popupParent)
{
    sxSetBounds(*this, "0, 0, left + parent.width - 5, top + 44");
    sliderparts::addCaption(*this, "SxNegativeToOneLabelSliderLabel", labelText);
    // An empty right-hand text creates no second caption at all.
    if (rightText.isNotEmpty())
    {
        auto* right = sliderparts::addCaption(*this, "SxNegativeToOneLabelSliderLabel2", rightText);
        sxSetBounds(*right, "parent.width - 53, 0, left + 190, top + 23");
    }

    slider->setRange(-1.0, 1.0, 0.01);
    // The start value is set silently, so no listener hears a change during construction.
    slider->setValue(0.0, juce::dontSendNotification);
    slider->setComponentID("sliderControlComponent");
    sxSetBounds(*slider, "5, 10, left + parent.width - 5, top + 34");

    auto* tick = new SxImageComponent();
    tick->setImage(BuiltInArtwork::getImage("sliderCentreTick"), juce::RectanglePlacement::stretchToFit);
    tick->setSize(2, 20);
    addAndMakeVisible(tick);
    // The extra 3 follows the slider's left margin: at a width of 300 the slider spans 5 to 300
    // with its middle at 152.5, and the tick covers 152 to 154.
    sxSetBounds(*tick, "(parent.width / 2) - (width / 2) + 3, 26, left + 2, top + 18");
    tick->toBehind(slider);
}

SxNegativeToOneLabelSlider::~SxNegativeToOneLabelSlider()
{
    deleteAllChildren();
}
