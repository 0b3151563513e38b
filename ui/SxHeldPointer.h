#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One pointer that is held down on the document view: its input source and its
// current and press positions in view pixels.
struct SxHeldPointer
{
    int sourceIndex = 0;
    juce::Point<float> position;
    juce::Point<float> mouseDownPosition;

    static SxHeldPointer fromEvent(const juce::MouseEvent& event)
    {
        return { event.source.getIndex(), event.position, event.mouseDownPosition };
    }
};
