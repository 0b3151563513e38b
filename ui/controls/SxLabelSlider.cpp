#include "ui/controls/SxLabelSlider.h"

#include "ui/SxLabel.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxSliderBase.h"

SxLabelSlider::SxLabelSlider(const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                             int inlineFlag)
    : SxSlider(name, popupParent), labelInline(inlineFlag)
{
    sxSetBounds(*this, labelInline == 1 ? "0, 0, left + parent.width, top + 34" : "0, 0, left + parent.width, top + 44");
    label = new SxLabel("SxLabelSliderLabel", labelText);
    sliderparts::addCaption(*this, label, "SxLabelSliderLabel", labelText);
    if (labelInline == 1)
        label->setTopLeftPosition(0, 5);
    placeSlider();
}

SxLabelSlider::~SxLabelSlider()
{
    deleteAllChildren();
}

void SxLabelSlider::placeSlider()
{
    sliderparts::placeCaptionedSlider(*slider, *label, labelInline);
}

void SxLabelSlider::setLabelInline(int inlineFlag)
{
    labelInline = inlineFlag;
    label->setTopLeftPosition(0, 5 * inlineFlag);
    placeSlider();
}
