#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The application's default look-and-feel, set on the main component and as
// the desktop's default, so every pop-up menu and tooltip draws through it.
// Changes to the framework's version-2 look: the alert beep only while the
// main component allows it, small dark tooltips with left-aligned bold text,
// pop-up items in a fixed layout (a left border of 5/4 of the item height),
// striped pop-up backgrounds and a shiny in-window menu bar.
class SxMainLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxMainLookAndFeel() = default;

    // The system beep, only while the main component's alert-sound flag is set.
    void playAlertSound() override;
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void drawPopupMenuUpDownArrow(juce::Graphics& g, int width, int height, bool isScrollUpArrow) override;
    void drawMenuBarBackground(juce::Graphics& g, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent& menuBar) override;
    void drawMenuBarItem(juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                         bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                         juce::MenuBarComponent& menuBar) override;
    // The tooltip box for a text: its layout's size plus 8 each way, truncated.
    virtual void getTooltipSize(const juce::String& text, int& width, int& height);
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;

    // Places a box of getTooltipSize beside the pointer, inside the parent area.
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;

    // Tooltip text laid out in a bold font of height 13, left-aligned, with
    // balanced line lengths of at most 300 pixels.
    static juce::TextLayout layoutTooltipText(const juce::String& text, juce::Colour colour);
};
