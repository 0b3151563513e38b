#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One joined button of a segment row. The owning row sets selected; the button
// never toggles it itself. The row's enablement (disabled ancestors included)
// decides the drawing opacity.
class SxSegmentButton : public juce::Button
{
public:
    explicit SxSegmentButton(const juce::String& name) : juce::Button(name) {}

    bool selected = false;
    juce::Component* owner = nullptr;

protected:
    enum class Piece
    {
        leftEnd,
        middle,
        divider,
        rightEnd
    };

    // Draws the three slices (6 pixels, the stretched middle, 6 pixels) of the
    // normal or chosen look from the tall or short image set.
    void paintSlices(juce::Graphics& g, Piece left, Piece middle, Piece right, bool chosen, float opacity);
    // 0.4 inside a disabled row, else 1.
    float ownerOpacity() const;
};
