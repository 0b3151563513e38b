#include "ui/controls/SxBrushSizeLabelSlider.h"

#include "ui/SxLabel.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxSliderBase.h"

SxBrushSizeLabelSlider::SxBrushSizeLabelSlider(const juce::String& name, juce::Component*,
                                               const juce::String& labelText, int inlineFlag)
    : SxBrushSizeSlider(name), labelInline(inlineFlag)
{
    sxSetBounds(*this, labelInline == 1 ? "0, 0, left + parent.width, top + 34" : "0, 0, left + parent.width, top + 44");
    label = new SxLabel("SxLabelSliderLabel", labelText);
    sliderparts::addCaption(*this, label, "SxLabelSliderLabel", labelText);
    if (labelInline == 1)
        label->setTopLeftPosition(0, 5);
    sliderparts::placeCaptionedSlider(*slider, *label, labelInline);
}

SxBrushSizeLabelSlider::~SxBrushSizeLabelSlider()
{
    deleteAllChildren();
}

void SxBrushSizeLabelSlider::setLabelInline(int inlineFlag)
{
    labelInline = inlineFlag;
    label->setTopLeftPosition(0, 5 * inlineFlag);
    sliderparts::placeCaptionedSlider(*slider, *label, labelInline);
}
