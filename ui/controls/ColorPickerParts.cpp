/*
 * Creates colour swatches and moves packed colours between them and the values they are bound to.
 * The two arrays run in parallel: bound[i] belongs to pickers[i], and both need at least count
 * entries. storeReportedColour carries a colour from a swatch to its value, showBoundColours
 * carries the values back.
 */
#include "ui/controls/ColorPickerParts.h"

#include "ui/SxComponentOperations.h"
#include "ui/controls/SxColorPicker.h"

namespace colorpickerparts
{
SxColorPicker* addSwatch(juce::Component& parent, const juce::String& name, bool useDialogPanel,
                         SxColorPickerCallback* callback, juce::uint32 initialColour)
{
    auto* picker = new SxColorPicker(name, juce::Colours::white, juce::Colours::white, useDialogPanel);
    sxAddAndMakeVisible(parent, picker);
    picker->callback = callback;
    picker->setColour(initialColour);
    return picker;
}

bool storeReportedColour(SxColorPicker* const* pickers, juce::uint32* const* bound, int count,
                         const juce::Component* reporter, juce::uint32 packed)
{
    for (int i = 0; i < count; ++i)
        if (reporter != nullptr && pickers[i] == reporter)
        {
            // An unbound swatch has nowhere to store the colour, but its report is still passed
            // on.
            if (bound[i] == nullptr)
                return true;
            if (*bound[i] == packed)
                return false;
            *bound[i] = packed;
            return true;
        }
    // A report from some other picker writes nothing but is still passed on.
    return true;
}

void showBoundColours(SxColorPicker* const* pickers, juce::uint32* const* bound, int count)
{
    for (int i = 0; i < count; ++i)
        if (pickers[i] != nullptr)
        {
            // An unbound swatch keeps its present colour and is only repainted.
            if (bound[i] != nullptr)
                pickers[i]->setColour(*bound[i]);
            pickers[i]->repaint();
        }
}
}
