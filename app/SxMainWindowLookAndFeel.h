/*
 * Replaces some of the drawing hooks of JUCE's V2 look-and-feel, which JUCE calls while components
 * using this object paint themselves; other hooks keep their V2 behaviour. The class adds no
 * fields, so nothing carries over between calls.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The main window's look-and-feel: its menu bar and menus and its bubbles, in
// dark greys with whitesmoke text.
class SxMainWindowLookAndFeel : public juce::LookAndFeel_V2
{
public:
    // The tip is where the arrow points and may lie outside the body.
    void drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    // textColour is ignored, so an item's own colour has no effect.
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    // Passes straight on to the V2 drawing.
    void drawPopupMenuUpDownArrow(juce::Graphics& g, int width, int height, bool isScrollUpArrow) override;
    void drawMenuBarBackground(juce::Graphics& g, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent& menuBar) override;
    void drawMenuBarItem(juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                         bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                         juce::MenuBarComponent& menuBar) override;
};
