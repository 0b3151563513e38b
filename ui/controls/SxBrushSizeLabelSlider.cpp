/*
 * Adds a caption to the brush-size slider and leaves the layout to the shared slider helpers.
 */
#include "ui/controls/SxBrushSizeLabelSlider.h"

#include "ui/SxLabel.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxSliderBase.h"

SxBrushSizeLabelSlider::SxBrushSizeLabelSlider(const juce::String& name, juce::Component*,
                                               const juce::String& labelText, int inlineFlag)
    : SxBrushSizeSlider(name), labelInline(inlineFlag)
{
    // The base constructors have already run, so the inherited slider exists and can be placed
    // beside or below the caption.
    label = sliderparts::buildCaptionedSlider(*this, *slider, labelText, labelInline);
}

SxBrushSizeLabelSlider::~SxBrushSizeLabelSlider()
{
    deleteAllChildren();
}

void SxBrushSizeLabelSlider::setLabelInline(int inlineFlag)
{
    labelInline = inlineFlag;
    sliderparts::setCaptionInline(*slider, *label, labelInline);
}
