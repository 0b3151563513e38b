#pragma once

#include "ui/SxLabel.h"
#include "ui/controls/SxBrushSizeSlider.h"

class SxLabel;

// The brush-size slider with a caption, laid out as a labelled slider: caption
// above (44 high) or inline to the left (34 high).
class SxBrushSizeLabelSlider : public SxBrushSizeSlider
{
public:
    SxBrushSizeLabelSlider(const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                           int labelInline);
    ~SxBrushSizeLabelSlider() override;

    virtual void setLabelInline(int inlineFlag);

    SxLabel* label = nullptr;
    int labelInline = 0;
};
