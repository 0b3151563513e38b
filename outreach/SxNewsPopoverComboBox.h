#pragma once

#include "ui/lists/SxPopoverComboBox.h"

class SxColorComponent;

// The news pop-over: picture rows of the row height stacked without gaps on
// white, in a vertically scrolling list no higher than the maximum height,
// inside a call-out box in the main window that points at the news button.
class SxNewsPopoverComboBox : public SxPopoverComboBox
{
public:
    using SxPopoverComboBox::SxPopoverComboBox;
    ~SxNewsPopoverComboBox() override;

    void showPopover(juce::Component* anchor) override;

    // The call-out's content, the scroller's parent.
    SxColorComponent* content = nullptr;
    // The white ground behind the rows.
    SxColorComponent* background = nullptr;

private:
    // The call-out's parent may delete it first (the main component at quit).
    juce::Component::SafePointer<juce::Component> shownCallOut;
};
