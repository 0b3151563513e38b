#pragma once

#include "ui/SxComponent.h"
#include "ui/lists/SxColorPickerImageList.h"

// A control-panel row: a right-aligned caption and a collapsed image list whose
// chooser also carries a colour picker bound to a packed colour.
class SxLabelImageListWithColorPickerInImageList : public SxComponent
{
public:
    // The name is not used.
    SxLabelImageListWithColorPickerInImageList(const juce::String& name, const juce::String& caption,
                                               const juce::String& pickerCaption, juce::uint32* colourValue,
                                               const juce::String& groupName, const juce::String& title,
                                               bool fullWindow, bool useCallOut, const juce::String& boundsExpression);
    ~SxLabelImageListWithColorPickerInImageList() override;

    void updateFromModel() override {}
    // Whether the picker inside the chooser edits alpha too.
    virtual void setAlphaEnabled(bool enabled);
    virtual void setSelectedName(const juce::String& name);
    virtual void setSelectedIndex(int index);

    SxColorPickerImageList* imageList = nullptr;
};
