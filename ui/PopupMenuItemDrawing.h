#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws a popup menu item's content in the framework's version-2 layout, in
// the colour and opacity the caller has set: the font limited to the item
// height / 1.3, an icon or tick in a square of 5/4 of the height at the left, a
// sub-menu arrow at the right, the text left-aligned on one line (horizontal
// scale down to 0.7) and the shortcut right-aligned at 0.75 of the font height.
void drawPopupMenuItemContent(juce::Graphics& g, juce::LookAndFeel_V2& lookAndFeel,
                              const juce::Rectangle<int>& area, juce::Font font, bool isTicked, bool hasSubMenu,
                              const juce::String& text, const juce::String& shortcutKeyText,
                              const juce::Drawable* icon);
