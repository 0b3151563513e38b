#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SxSegmentButton;

// Pieces shared by the plain and the scrolling segment rows.
namespace segmentparts
{
// The button of segment i of n: left-shaped first (also alone), right-shaped
// last, centre-shaped between; named by its index, owned by the row.
SxSegmentButton* makeButton(int index, int count, juce::Component* row);

// The segment's caption inside the button: plain 12-point light text, centred
// in the button, (width - 5) x 23, letting clicks through. The button owns it.
juce::Label* addLabel(SxSegmentButton& button, const juce::String& text, int width);

// Gives a built button its bounds and listener, brings it to the front
// without focus, appends it to the row's list and adds its caption.
void placeButton(SxSegmentButton& button, juce::Rectangle<int> bounds, juce::Button::Listener* listener,
                 std::vector<SxSegmentButton*>& buttons, const juce::String& text);

// Moves the chosen look from the current button to the target, repainting
// both; nothing when the target is already chosen.
void select(SxSegmentButton* target, SxSegmentButton*& selectedButton);

// The button at index, or nullptr when the index is outside the row.
SxSegmentButton* buttonAt(const std::vector<SxSegmentButton*>& buttons, int index);

// Deletes the labels inside the buttons, then the buttons.
void deleteButtons(std::vector<SxSegmentButton*>& buttons);
}
