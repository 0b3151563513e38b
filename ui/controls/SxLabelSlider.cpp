/*
 * Builds a caption and a slider as one control through sliderparts and keeps the returned label,
 * which a later change of the inline flag needs.
 */
#include "ui/controls/SxLabelSlider.h"

#include "ui/SxLabel.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxSliderBase.h"

SxLabelSlider::SxLabelSlider(const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                             int inlineFlag)
    : SxSlider(name, popupParent), labelInline(inlineFlag)
{
    label = sliderparts::buildCaptionedSlider(*this, *slider, labelText, labelInline);
}

SxLabelSlider::~SxLabelSlider()
{
    deleteAllChildren();
}

void SxLabelSlider::setLabelInline(int inlineFlag)
{
    labelInline = inlineFlag;
    // Only the layout of the two existing children changes; neither is rebuilt.
    sliderparts::setCaptionInline(*slider, *label, labelInline);
}
