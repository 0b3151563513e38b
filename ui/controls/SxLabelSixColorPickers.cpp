/*
 * Shows six packed colours as a row of swatches, each paired by index with the pointer it edits. A
 * colour reported by a swatch is written through its pointer, the listener hears of it, and then
 * all six are refreshed. Clicks reach the listener with no colour stored. The swatches are
 * children, deleted with the control.
 */
#include "ui/controls/SxLabelSixColorPickers.h"

#include "ui/SxControlChangedCallback.h"
#include "ui/controls/ColorPickerParts.h"
#include "ui/controls/SliderParts.h"
#include "ui/controls/SxColorPicker.h"

SxLabelSixColorPickers::SxLabelSixColorPickers(const juce::String& name, const juce::String& text,
                                               juce::uint32* bound1, juce::uint32* bound2, juce::uint32* bound3,
                                               juce::uint32* bound4, juce::uint32* bound5, juce::uint32* bound6,
                                               bool useDialogPanel)
    : SxComponent()
{
    sxSetBounds(*this, "0, 0, left + parent.width - 6, top + 50");
    sliderparts::addCaption(*this, "SxLabelFiveColorPickersLabel", text);
    juce::uint32* bound[6] = { bound1, bound2, bound3, bound4, bound5, bound6 };
    for (int i = 0; i < 6; ++i)
    {
        boundColours[i] = bound[i];
        pickers[i] = colorpickerparts::addSwatch(*this, name + "Color", useDialogPanel, this);
    }
    // Needed because a resize that came before the last swatch was made returned without placing
    // any.
    resized();
}

SxLabelSixColorPickers::~SxLabelSixColorPickers()
{
    deleteAllChildren();
}

void SxLabelSixColorPickers::resized()
{
    const int width = getWidth();
    if (pickers[5] == nullptr || width == 0)
        return;
    // At width 298, a is 30 and the first five swatches start at 11, 64, 117, 170 and 223, a step
    // of 53.
    const int a = (width - 148) / 5;
    for (int i = 0; i < 5; ++i)
        pickers[i]->setBounds(11 + i * (a + 23), 25, 23, 23);
    // The last step is a + 21, two pixels shorter than the others: at width 298 it starts at 274
    // and ends at 297, one pixel inside the control.
    pickers[5]->setBounds(11 + 4 * (a + 23) + a + 21, 25, 23, 23);
}

void SxLabelSixColorPickers::setPickersTooltip(const juce::String& text)
{
    // No null check: the constructor has assigned all six entries before anyone can call this.
    for (auto* picker : pickers)
        picker->setTooltip(text);
}

void SxLabelSixColorPickers::colorPickerChanged(juce::Component* reporter, juce::uint32 packed)
{
    if (! colorpickerparts::storeReportedColour(pickers, boundColours, 6, reporter, packed))
        return;
    if (listener != nullptr)
        listener->controlChanged(this);
    // Comes last so that colours the listener changed in response are shown as well.
    updateFromModel();
}

void SxLabelSixColorPickers::buttonClicked(juce::Button*)
{
    if (listener != nullptr)
        listener->controlChanged(this);
}

void SxLabelSixColorPickers::updateFromModel()
{
    colorpickerparts::showBoundColours(pickers, boundColours, 6);
}
