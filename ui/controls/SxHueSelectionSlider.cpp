/*
 * Builds a captioned slider that wears its own hue skin, and passes button clicks on to an
 * optional callback.
 */
#include "ui/controls/SxHueSelectionSlider.h"

#include "ui/controls/SliderParts.h"
#include "ui/controls/SxHueSelectSliderLookAndFeel.h"
#include "ui/controls/SxSliderBase.h"

SxHueSelectionSlider::SxHueSelectionSlider(const juce::String& name, juce::Component* popupParent,
                                           const juce::String& labelText)
    : SxSlider(name, popupParent), hueSkin(std::make_unique<SxHueSelectSliderLookAndFeel>())
{
    slider->lookAndFeel = hueSkin.get();
    // The framework keeps a plain pointer to the skin, so hueSkin has to outlive the slider.
    slider->setLookAndFeel(hueSkin.get());
    sxSetBounds(*this, "10, 0, left + parent.width, top + 67");
    sliderparts::addCaption(*this, "SxHueSelectionSliderLabel", labelText);
    // Below the caption the slider takes what is left of the 67 pixels: y 19, height 48.
    sxSetBounds(*slider, "0, 19, left + parent.width, top + parent.height - 19");
}

SxHueSelectionSlider::~SxHueSelectionSlider()
{
    // The slider lets go of the skin before the skin goes.
    deleteAllChildren();
}

void SxHueSelectionSlider::buttonClicked(juce::Button* button)
{
    if (controlCallback != nullptr)
        controlCallback->controlChanged(button);
}
