/*
 * Paints bubbles, popup menus and the menu bar with fixed colours instead of the look-and-feel's
 * colour table; only a disabled menu bar item looks its colour up. Menu items get their background
 * and text colour here, then the shared item-drawing helper lays out the tick, icon, text and
 * shortcut. Drawing order matters throughout, since each step paints over the one before and uses
 * the colour set last.
 */
#include "app/SxMainWindowLookAndFeel.h"

#include "ui/PopupMenuItemDrawing.h"

namespace
{
const juce::Colour whitesmoke(245, 245, 245);
const juce::Colour menuBackground(64, 64, 64);
const juce::Colour highlightedItem(94, 94, 94);
const juce::Colour menuBarBackground(40, 40, 40);
}

void SxMainWindowLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>& tip,
                                         const juce::Rectangle<float>& body)
{
    // Half a pixel comes off each side, and the size is held at zero or more for a body thinner
    // than a pixel.
    auto reduced = body.reduced(0.5f);
    reduced.setSize(juce::jmax(0.0f, reduced.getWidth()), juce::jmax(0.0f, reduced.getHeight()));
    juce::Path path;
    // The permitted area is the body joined with a one-pixel square at the tip, so the arrow can
    // reach a tip outside the body. The arrow's base is the smallest of three limits: a 100 by 40
    // body gives min(15, 20, 8) = 8.
    path.addBubble(reduced, body.getUnion(juce::Rectangle<float>(tip.x, tip.y, 1.0f, 1.0f)), tip, 5.0f,
                   juce::jmin(15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));
    g.setColour(juce::Colour::greyLevel(0.23f));
    g.fillPath(path);
    g.setColour(juce::Colours::white.withAlpha(0.8f));
    g.strokePath(path, juce::PathStrokeType(2.0f));
}

void SxMainWindowLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.setColour(menuBackground);
    g.setOpacity(1.0f);
    g.fillRect(0, 0, width, height);
}

void SxMainWindowLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                bool hasSubMenu, const juce::String& text,
                                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                                const juce::Colour*)
{
    if (isSeparator)
    {
        // A faint dark line with a light one a pixel below looks engraved. An area at y 20 with
        // height 10 puts them at 25 and 26.
        const float y = (float) area.getY() + (float) area.getHeight() * 0.5f;
        const float x0 = (float) area.getX() + 5.5f, x1 = (float) area.getRight() - 5.5f;
        g.setColour(juce::Colour((juce::uint8) 0, 0, 0, (juce::uint8) 51));
        g.drawLine(x0, y, x1, y);
        g.setColour(juce::Colour((juce::uint8) 255, 255, 255, (juce::uint8) 102));
        g.drawLine(x0, y + 1.0f, x1, y + 1.0f);
        return;
    }

    if (isHighlighted)
    {
        g.setColour(highlightedItem);
        g.fillRect(area.reduced(1));
    }
    g.setColour(whitesmoke);
    // Must follow setColour, which would reset the opacity. The highlight is already painted, so
    // only the content of an inactive item fades.
    if (! isActive)
        g.setOpacity(0.3f);

    drawPopupMenuItemContent(g, *this, area, getPopupMenuFont(), isTicked, hasSubMenu, text, shortcutKeyText, icon);
}

void SxMainWindowLookAndFeel::drawPopupMenuUpDownArrow(juce::Graphics& g, int width, int height,
                                                       bool isScrollUpArrow)
{
    LookAndFeel_V2::drawPopupMenuUpDownArrow(g, width, height, isScrollUpArrow);
}

void SxMainWindowLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int width, int height, bool,
                                                    juce::MenuBarComponent&)
{
    g.setColour(menuBarBackground);
    g.fillRect(0, 0, width, height);
}

void SxMainWindowLookAndFeel::drawMenuBarItem(juce::Graphics& g, int width, int height, int itemIndex,
                                              const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                                              bool, juce::MenuBarComponent& menuBar)
{
    if (! menuBar.isEnabled())
    {
        g.setColour(menuBar.findColour(juce::PopupMenu::textColourId).withMultipliedAlpha(0.5f));
    }
    else
    {
        if (isMenuOpen || isMouseOverItem)
        {
            // An open or hovered item takes the popup's background colour, so it joins visually
            // with the menu below it.
            g.setColour(menuBackground);
            g.fillRect(0, 0, width, height);
        }
        g.setColour(whitesmoke);
    }
    g.setFont(getMenuBarFont(menuBar, itemIndex, itemText));
    // One line only: text too wide is squeezed to as little as 70 percent of its width, then
    // shortened with an ellipsis.
    g.drawFittedText(itemText, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}
