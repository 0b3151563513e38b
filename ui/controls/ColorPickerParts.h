#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxColorPicker;
class SxColorPickerCallback;

// Pieces shared by the composites that hold colour swatches.
namespace colorpickerparts
{
// Opaque light sky blue, the face of a swatch until its first model update.
constexpr juce::uint32 kInitialSwatchColour = 0xface87ffu;

// A swatch (colour and outline opaque white) named name, reporting to
// callback, added to parent as a visible child and set to initialColour.
SxColorPicker* addSwatch(juce::Component& parent, const juce::String& name, bool useDialogPanel,
                         SxColorPickerCallback* callback, juce::uint32 initialColour = kInitialSwatchColour);

// Stores a swatch's report in the bound colour of the reporting swatch. False
// only when that colour already holds the report (nothing to pass on); a
// reporter that is none of the swatches stores nothing and gives true.
bool storeReportedColour(SxColorPicker* const* pickers, juce::uint32* const* bound, int count,
                         const juce::Component* reporter, juce::uint32 packed);

// setColour from the bound value (where one is bound) and a repaint, for each swatch.
void showBoundColours(SxColorPicker* const* pickers, juce::uint32* const* bound, int count);
}
