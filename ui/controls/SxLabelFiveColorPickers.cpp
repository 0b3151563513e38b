/*
 * Lays out five swatches in a row and keeps each one paired by index with a packed colour held
 * elsewhere. A reported colour is stored first, the listener is told next, and all swatches are
 * refreshed last. Button clicks go to the listener without touching the colours.
 */
#include "ui/controls/SxLabelFiveColorPickers.h"

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/ColorPickerParts.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxColorPicker.h"

SxLabelFiveColorPickers::SxLabelFiveColorPickers(const juce::String& name, const juce::String& text,
                                                 juce::uint32* bound1, juce::uint32* bound2, juce::uint32* bound3,
                                                 juce::uint32* bound4, juce::uint32* bound5, bool useDialogPanel)
    : SxComponent()
{
    sxSetBounds(*this, "0, 0, left + parent.width - 10, top + 50");
    sliderparts::addCaption(*this, "SxLabelFiveColorPickersLabel", text);
    juce::uint32* bound[5] = { bound1, bound2, bound3, bound4, bound5 };
    for (int i = 0; i < 5; ++i)
    {
        boundColours[i] = bound[i];
        pickers[i] = colorpickerparts::addSwatch(*this, name + "Color", useDialogPanel, this);
    }
    // Bounds set before the swatches existed could not place them, so the layout is run once more
    // here.
    resized();
}

SxLabelFiveColorPickers::~SxLabelFiveColorPickers()
{
    deleteAllChildren();
}

void SxLabelFiveColorPickers::resized()
{
    const int width = getWidth();
    // The constructor fills the array in order, so a last entry that is set means all five exist.
    if (pickers[4] == nullptr || width == 0)
        return;
    // At width 325, b is 50 and the swatches start at 11, 83, 155, 227 and 299. The integer
    // division leaves any remainder at the right end.
    const int b = (width - 125) / 4;
    for (int i = 0; i < 5; ++i)
        pickers[i]->setBounds(11 + i * (b + 22), 25, 23, 23);
}

void SxLabelFiveColorPickers::colorPickerChanged(juce::Component* reporter, juce::uint32 packed)
{
    if (! colorpickerparts::storeReportedColour(pickers, boundColours, 5, reporter, packed))
        return;
    if (listener != nullptr)
        listener->controlChanged(this);
    // Follows the listener so that the swatches also show colours it has changed.
    updateFromModel();
}

void SxLabelFiveColorPickers::buttonClicked(juce::Button*)
{
    if (listener != nullptr)
        listener->controlChanged(this);
}

void SxLabelFiveColorPickers::updateFromModel()
{
    colorpickerparts::showBoundColours(pickers, boundColours, 5);
}
