#pragma once

#include "ui/SxComponent.h"
#include "ui/lists/GenericImageList.h"

// A control-panel row with two collapsed image lists, each after its caption:
// the first follows its caption's text, the second sits at the right end.
class SxLabelDualImageList : public SxComponent
{
public:
    SxLabelDualImageList(const juce::String& name, const juce::String& firstCaption, const juce::String& firstGroup,
                         const juce::String& firstTitle, const juce::String& secondCaption,
                         const juce::String& secondGroup, const juce::String& secondTitle, bool fullWindow,
                         bool useCallOut, const juce::String& boundsExpression);
    ~SxLabelDualImageList() override;

    void updateFromModel() override {}
    virtual void setFirstSelectedName(const juce::String& name);
    virtual void setSecondSelectedName(const juce::String& name);

    GenericImageList* imageList = nullptr;
    GenericImageList* secondImageList = nullptr;
};
