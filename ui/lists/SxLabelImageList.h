#pragma once

#include "ui/SxComponent.h"
#include "ui/lists/GenericImageList.h"

// A control-panel row: a right-aligned caption and, at the right end, a
// collapsed image list whose toggle shows the chosen entry.
class SxLabelImageList : public SxComponent
{
public:
    SxLabelImageList(const juce::String& name, const juce::String& caption, const juce::String& groupName,
                     const juce::String& title, bool fullWindow, bool useCallOut, const juce::String& boundsExpression,
                     bool showNumberBadges, bool showSelectionHighlight);
    ~SxLabelImageList() override;

    void updateFromModel() override {}
    virtual void setSelectedName(const juce::String& name);
    virtual void setSelectedIndex(int index);

    GenericImageList* imageList = nullptr;
};
