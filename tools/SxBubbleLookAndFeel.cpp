/*
 * Paints a pop-up menu piece by piece as JUCE asks for it: background, scroll arrows, then
 * separators or entries. Base colours come from findColour, so the menu's colour ids steer the
 * result. An entry's text doubles as a lookup key into a font list shared by the process, and the
 * font found goes to drawPopupMenuItemContent, which receives the rest of the entry.
 */
#include "tools/SxBubbleLookAndFeel.h"

#include "ui/PopupMenuItemDrawing.h"

const std::vector<juce::Font>& SxBubbleLookAndFeel::installedFonts()
{
    // The initialiser runs once, so a typeface installed later is not seen, and the returned
    // reference stays usable between calls.
    static const std::vector<juce::Font> fonts = [] {
        std::vector<juce::Font> all;
        for (const auto& name : juce::Font::findAllTypefaceNames())
        {
            // Styles "Bold, Italic" give "Bold"; an empty list gives "Regular", so no empty style
            // name reaches the font.
            const auto styles = juce::Font::findAllTypefaceStyles(name);
            const juce::String style = styles.contains("Regular") || styles.isEmpty() ? juce::String("Regular")
                                                                                       : styles[0];
            all.emplace_back(name, style, 14.0f);
        }
        return all;
    }();
    return fonts;
}

void SxBubbleLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    const juce::Colour background = findColour(juce::PopupMenu::backgroundColourId);
    g.fillAll(background);
    // The tint is blended into the background once, then used for one-pixel lines three apart: a
    // height of 10 gets lines at 0, 3, 6 and 9.
    const juce::Colour row = background.overlaidWith(juce::Colour(173, 216, 230).withAlpha((juce::uint8) 43));
    g.setColour(row);
    for (int y = 0; y < height; y += 3)
        g.fillRect(0, y, width, 1);
}

void SxBubbleLookAndFeel::drawPopupMenuUpDownArrow(juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const juce::Colour background = findColour(juce::PopupMenu::backgroundColourId);
    const float h = (float) height;
    // The half nearer the menu's edge stays solid and the other half fades out over the entries.
    // For an up arrow of height 20 the fade runs from y 10 to y 20, for a down arrow from y 10 to
    // y 0.
    g.setGradientFill(juce::ColourGradient(background, 0.0f, h * 0.5f, background.withAlpha(0.0f), 0.0f,
                                           isScrollUpArrow ? h : 0.0f, false));
    g.fillRect(1, 1, width - 2, height - 2);

    const float centre = (float) width * 0.5f, halfWidth = h * 0.3f;
    // With height 20 an up arrow has its base at y 12 and its tip at 6; a down arrow swaps the
    // two.
    const float base = isScrollUpArrow ? h * 0.6f : h * 0.3f;
    const float tip = isScrollUpArrow ? h * 0.3f : h * 0.6f;
    juce::Path arrow;
    arrow.addTriangle(centre - halfWidth, base, centre + halfWidth, base, centre, tip);
    g.setColour(findColour(juce::PopupMenu::textColourId).withAlpha(0.5f));
    g.fillPath(arrow);
}

void SxBubbleLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String& shortcutKeyText,
                                            const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        const float y = (float) area.getHeight() * 0.5f + (float) area.getY();
        const float left = (float) area.getX() + 5.5f, right = (float) area.getRight() - 5.5f;
        // A dark line with a light one just below it reads as an engraved groove.
        g.setColour(juce::Colours::black.withAlpha((juce::uint8) 51));
        g.drawLine(left, y, right, y);
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 102));
        g.drawLine(left, y + 1.0f, right, y + 1.0f);
        return;
    }
    // The caller's colour beats the menu's text colour, but a highlighted entry overrides both.
    juce::Colour colour = textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);
    if (isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(area.getX() + 1, area.getY() + 1, area.getWidth() - 2, area.getHeight() - 2);
        colour = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    g.setColour(colour);
    // Must follow setColour, which would replace the reduced opacity.
    if (! isActive)
        g.setOpacity(0.3f);

    // Stays the default font when the text names no installed typeface; case is ignored in the
    // match.
    juce::Font font;
    for (const auto& installed : installedFonts())
        if (installed.getTypefaceName().equalsIgnoreCase(text))
        {
            font = installed;
            break;
        }
    drawPopupMenuItemContent(g, *this, area, font, isTicked, hasSubMenu, text, shortcutKeyText, icon);
}
