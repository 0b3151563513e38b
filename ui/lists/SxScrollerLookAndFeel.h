/*
 * Declares the drawing and sizing hooks through which JUCE's scroll bars take their look.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Scroll-bar skin of SxScroller: a shaded round thumb, no track, no buttons.
class SxScrollerLookAndFeel : public juce::LookAndFeel_V2
{
public:
    void drawScrollbarButton(juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                             bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    // The thumb's start and size run along the bar: they are y and height for a vertical bar, x
    // and width for a horizontal one.
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                       bool isMouseDown) override;
    int getMinimumScrollbarThumbSize(juce::ScrollBar& scrollbar) override;
    int getDefaultScrollbarWidth() override;
    int getScrollbarButtonSize(juce::ScrollBar& scrollbar) override;
};
