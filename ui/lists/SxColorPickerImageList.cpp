/*
 * Adds a colour picker to the image chooser and makes closing the chooser produce a report. build
 * lets the base create the chooser, then moves the grid down and puts the picker above it, in
 * either the call-out panel or the sliding component. The closing paths end in an async update or
 * a delayed timer, so the report follows the closing instead of running inside it.
 */
#include "ui/lists/SxColorPickerImageList.h"

#include "ui/controls/SxLabelColorPicker.h"
#include "ui/controls/SxPanelComponent.h"
#include "ui/lists/SxCallOutBox.h"
#include "ui/lists/SxScroller.h"

SxColorPickerImageList::SxColorPickerImageList(const juce::String& label, juce::uint32* colour, bool full,
                                               bool callOut, const juce::String& expression)
    : GenericImageList(full, callOut, expression, false), colourValue(colour), pickerLabel(label)
{
}

SxColorPickerImageList::~SxColorPickerImageList()
{
    // Virtual calls in a destructor stop at this class, so this runs the clear below.
    clear();
}

void SxColorPickerImageList::controlChanged(juce::Component* control)
{
    if (control != nullptr && control == callOutBox)
        triggerAsyncUpdate();
    GenericImageList::controlChanged(control);
}

void SxColorPickerImageList::buttonClicked(juce::Button* button)
{
    // Read before the base handler runs, so the later test need not touch the button again.
    const auto name = button != nullptr ? button->getName() : juce::String();
    // An existing picker reloads the bound colour before the base handles the click.
    if (name == "ImageButtonClosed" && colorPicker != nullptr)
        colorPicker->updateFromModel();
    GenericImageList::buttonClicked(button);
    if (name == "ImageListCancel")
        triggerAsyncUpdate();
}

void SxColorPickerImageList::dismissChooser()
{
    close();
    startTimer(delayedReportTimer, 350);
}

void SxColorPickerImageList::build()
{
    GenericImageList::build();
    // A second build keeps the existing picker.
    if (colorPicker != nullptr || scroller == nullptr)
        return;
    colorPicker = new SxLabelColorPicker("colorPicker", pickerLabel, colourValue, false, false);
    if (useCallOut && callOutPanel != nullptr)
    {
        // In a panel 400 high the grid runs from 62 to 386.
        sxSetBounds(*scroller, "0, 62, left + parent.width, top + parent.height - 76");
        sxAddAndMakeVisible(*callOutPanel, colorPicker);
        sxSetBounds(*colorPicker, "10, 35, left + parent.width-25, top + 35");
        // Routes the box's closing report to controlChanged.
        if (callOutBox != nullptr)
            callOutBox->callback = this;
    }
    else if (slideComponent != nullptr)
    {
        // The grid starts at 70, where the picker, 35 high from 35, ends.
        sxSetBounds(*scroller, fullWindow ? "2, 70, left + parent.width - 0, parent.height - 71"
                                          : "2, 70, left + parent.width - 52, parent.height - 71");
        sxAddAndMakeVisible(*slideComponent, colorPicker);
        sxSetBounds(*colorPicker, fullWindow ? "10, 35, left + parent.width-25, top + 35"
                                             : "10, 35, left + parent.width-25 - 50, top + 35");
    }
    else
    {
        delete colorPicker; // an inline list has no chooser to carry it
        colorPicker = nullptr;
        return;
    }
    colorPicker->updateFromModel();
}

void SxColorPickerImageList::clear()
{
    // Dropped before the base clears, so no dangling pointer remains and the next build makes a
    // new picker.
    colorPicker = nullptr; // it goes with its panel
    GenericImageList::clear();
}
