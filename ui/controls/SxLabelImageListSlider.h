#pragma once

#include "ui/controls/SxSlider.h"
#include "ui/lists/GenericImageList.h"

// A caption, a strength slider and a small collapsed image list in one row.
// Choices in the list reach the list's own listener.
class SxLabelImageListSlider : public SxSlider
{
public:
    // With an empty labelText the composite holds only the slider.
    SxLabelImageListSlider(const juce::String& name, juce::Component* popupParent, const juce::String& labelText,
                           const juce::String& groupName, const juce::String& title, bool fullWindow, bool useCallOut,
                           const juce::String& boundsExpression, bool showNumberBadges, bool showSelectionHighlight,
                           bool compact);
    ~SxLabelImageListSlider() override;

    // Refreshes the list, the slider (without reporting) and, when a name is
    // bound, the list's selection by that name.
    void updateFromModel() override;
    // Selects without reporting.
    virtual void selectImageByName(const juce::String& name);

    GenericImageList* imageList = nullptr;
    const juce::String* selectedNamePointer = nullptr;
    juce::Label* label = nullptr;
};
