#pragma once

#include "ui/SxLabel.h"
#include "ui/controls/SxSlider.h"

class SxLabel;

// A caption and one slider: the caption above the slider (44 high) or inline
// to its left (34 high).
class SxLabelSlider : public SxSlider
{
public:
    SxLabelSlider(const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                  int labelInline);
    ~SxLabelSlider() override;

    // Moves the caption to (0, 5 x flag) and places the slider by the rule of
    // the flag (1 = inline); the composite keeps its height.
    virtual void setLabelInline(int inlineFlag);

    SxLabel* label = nullptr;
    int labelInline = 0;
};
