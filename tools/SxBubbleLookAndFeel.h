#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The pop-up menu skin of the speech bubble's editor: a faintly ruled
// background, soft scroll arrows and every entry drawn in the installed font
// whose name it shows.
class SxBubbleLookAndFeel : public juce::LookAndFeel_V2
{
public:
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void drawPopupMenuUpDownArrow(juce::Graphics& g, int width, int height, bool isScrollUpArrow) override;

    // Every installed typeface, one font per name in the system's order, in its
    // "Regular" style when it has one (else its first style), height 14. Built on
    // first use and kept for the process.
    static const std::vector<juce::Font>& installedFonts();
};
