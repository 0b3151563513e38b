#pragma once

#include "ui/controls/SxLabelColorPicker.h"
#include "ui/lists/GenericImageList.h"

// An image list whose chooser also carries a colour picker above the grid.
// The picker writes the bound colour itself; the owner learns of it through
// the list's report (with the unchanged index), sent whenever the chooser
// closes: by Close, by a click outside, or by its call-out box closing.
class SxColorPickerImageList : public GenericImageList
{
public:
    SxColorPickerImageList(const juce::String& pickerLabel, juce::uint32* colourValue, bool fullWindow,
                           bool useCallOut, const juce::String& boundsExpression);
    ~SxColorPickerImageList() override;

    void controlChanged(juce::Component* control) override;
    void buttonClicked(juce::Button* button) override;
    void dismissChooser() override;
    void build() override;
    void clear() override;

    SxLabelColorPicker* getColorPicker() const { return colorPicker; }

    juce::uint32* colourValue;
    juce::String pickerLabel;
    SxLabelColorPicker* colorPicker = nullptr;
};
