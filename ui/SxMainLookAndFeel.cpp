/*
 * Draws pop-up menus, the menu bar and tooltips for JUCE, and lets the alert sound through just
 * when the main component's services allow it. Menu colours are looked up by colour ID at drawing
 * time, while tooltips use fixed ones. Menu items derive their proportions from the row height.
 * Tooltip measuring and drawing share layoutTooltipText, so the text wraps the same way in both.
 */
#include "ui/SxMainLookAndFeel.h"

#include "ui/SxMainComponentServices.h"

void SxMainLookAndFeel::playAlertSound()
{
    if (SxMainComponentServices::get().allowsAlertSound())
        juce::LookAndFeel::playAlertSound();
}

void SxMainLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    const auto background = findColour(juce::PopupMenu::backgroundColourId);
    g.fillAll(background);
    // A faint light blue is laid over the background colour for the stripes, which fall on rows 0,
    // 3, 6 and so on.
    g.setColour(background.overlaidWith(juce::Colour((juce::uint8) 173, 216, 230, (juce::uint8) 43)));
    for (int y = 0; y < height; y += 3)
        g.fillRect(0, y, width, 1);
}

void SxMainLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                          bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                          const juce::String& text, const juce::String& shortcutKeyText,
                                          const juce::Drawable* icon, const juce::Colour* textColour)
{
    const int w = area.getWidth();
    const int h = area.getHeight();
    const float x0 = (float) area.getX();
    const float y0 = (float) area.getY();

    if (isSeparator)
    {
        // A dark line at mid-height with a light one a pixel below gives an engraved look. Both
        // stop 5.5 pixels short of the sides.
        const float y = y0 + (float) h / 2.0f;
        g.setColour(juce::Colour((juce::uint8) 0, 0, 0, (juce::uint8) 51));
        g.drawLine(x0 + 5.5f, y, x0 + (float) w - 5.5f, y);
        g.setColour(juce::Colour((juce::uint8) 255, 255, 255, (juce::uint8) 102));
        g.drawLine(x0 + 5.5f, y + 1.0f, x0 + (float) w - 5.5f, y + 1.0f);
        return;
    }

    // The caller's colour replaces the default text colour, but a highlighted item overrides both.
    juce::Colour colour = textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);
    if (isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(area.getX() + 1, area.getY() + 1, w - 2, h - 2);
        colour = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    g.setColour(colour);
    // Has to follow setColour, which would reset the opacity. It dims the tick, text, shortcut and
    // arrow; the icon is drawn at its own full opacity.
    if (! isActive)
        g.setOpacity(0.3f);

    juce::Font font = getPopupMenuFont();
    // Caps the font so that it fits the row: a row 26 high allows a height of 20 at most.
    if (font.getHeight() > (float) h / 1.3f)
        font.setHeight((float) h / 1.3f);
    g.setFont(font);

    // The left column for icon or tick scales with the row: height 20 gives 25 pixels, and the
    // text starts after it.
    const int border = (h * 5) / 4;
    if (icon != nullptr)
    {
        // For a row 200 wide and 20 high the box is 16 by 12. A smaller icon is centred in it and
        // not enlarged.
        const juce::Rectangle<float> box(x0 + 4.0f, y0 + 4.0f, (float) (juce::jmin(w - 2, ((h - 2) * 5) / 4) - 6),
                                         (float) (h - 8));
        icon->drawWithin(g, box, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        // The tick is scaled to the font's ascent with its proportions kept, and centred on the
        // row's middle.
        const float ascent = font.getAscent();
        const auto tick = getTickShape(1.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(x0 + 2.0f, y0 + (float) h / 2.0f - ascent / 2.0f,
                                                       (float) (border - 4), ascent, true));
    }

    g.drawFittedText(text, area.getX() + border, area.getY(), w - (border + 4), h, juce::Justification::centredLeft, 1,
                     0.7f);

    if (shortcutKeyText.isNotEmpty())
    {
        juce::Font shortcutFont(font);
        shortcutFont.setHeight(font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);
        g.drawText(shortcutKeyText, area.getX() + border, area.getY(), w - (border + 8), h,
                   juce::Justification::centredRight, true);
    }

    if (hasSubMenu)
    {
        // The triangle is as wide as it is high and starts 0.6 row heights from the right edge,
        // which is 12 pixels in a row 20 high.
        const float arrowH = 0.6f * getPopupMenuFont().getAscent();
        const float x = x0 + (float) w - 0.6f * (float) h;
        const float midY = y0 + (float) h / 2.0f;
        juce::Path arrow;
        arrow.addTriangle(x, midY - arrowH / 2.0f, x, midY + arrowH / 2.0f, x + 0.6f * arrowH, midY);
        g.fillPath(arrow);
    }
}

void SxMainLookAndFeel::drawPopupMenuUpDownArrow(juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const auto background = findColour(juce::PopupMenu::backgroundColourId);
    const float w = (float) width;
    const float h = (float) height;
    // The strip is solid on its outer half and fades out towards the menu items. At height 20, the
    // up strip is solid from 0 to 10 and clear at 20; the down strip is clear at 0 and solid from
    // 10.
    g.setGradientFill(juce::ColourGradient(background, 0.0f, h * 0.5f, background.withAlpha(0.0f), 0.0f,
                                           isScrollUpArrow ? h : 0.0f, false));
    g.fillRect(1, 1, width - 2, height - 2);

    // At height 20 the up arrow has its base at 12 and its tip at 6; the down arrow swaps them.
    const float y1 = isScrollUpArrow ? h * 0.6f : h * 0.3f;
    const float y2 = isScrollUpArrow ? h * 0.3f : h * 0.6f;
    juce::Path arrow;
    arrow.addTriangle(w / 2.0f - h * 0.3f, y1, w / 2.0f + h * 0.3f, y1, w / 2.0f, y2);
    g.setColour(findColour(juce::PopupMenu::textColourId).withAlpha(0.5f));
    g.fillPath(arrow);
}

void SxMainLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int width, int height, bool,
                                              juce::MenuBarComponent& menuBar)
{
    const auto base = menuBar.findColour(juce::PopupMenu::backgroundColourId).withMultipliedSaturation(0.9f);
    if (! menuBar.isEnabled())
    {
        g.fillAll(base);
        return;
    }

    // The shiny shape: flat on every side, corner size 0, stroke width 0.4.
    const float x = -4.0f, y = 0.0f, w = (float) width + 8.0f, h = (float) height;
    const float strokeWidth = 0.4f;
    // A bar too thin for its outline is skipped. With a width of zero or more the shape is at
    // least 8 wide, so the height decides.
    if (w <= strokeWidth * 1.1f || h <= strokeWidth * 1.1f)
        return;
    juce::Path outline;
    // The shape reaches 4 pixels past both sides, which puts its left and right outlines out of
    // view and leaves the top and bottom ones.
    outline.addRectangle(x, y, w, h);
    juce::ColourGradient gradient(base, 0.0f, y, base.overlaidWith(juce::Colour(0x070000ffu)), 0.0f, y + h, false);
    // Two stops so close together make a sharp edge at mid-height, where the light upper half
    // meets the darker lower one.
    gradient.addColour(0.5, base.overlaidWith(juce::Colour(0x33ffffffu)));
    gradient.addColour(0.51, base.overlaidWith(juce::Colour(0x110000ffu)));
    g.setGradientFill(gradient);
    g.fillPath(outline);
    g.setColour(juce::Colour(0x80000000u));
    g.strokePath(outline, juce::PathStrokeType(strokeWidth));
}

void SxMainLookAndFeel::drawMenuBarItem(juce::Graphics& g, int width, int height, int itemIndex,
                                        const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen, bool,
                                        juce::MenuBarComponent& menuBar)
{
    // Tested first, so a disabled bar shows no highlight even under the mouse or with a menu open.
    if (! menuBar.isEnabled())
    {
        g.setColour(menuBar.findColour(juce::PopupMenu::textColourId).withMultipliedAlpha(0.5f));
    }
    else if (isMenuOpen || isMouseOverItem)
    {
        g.fillAll(menuBar.findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.setColour(menuBar.findColour(juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour(menuBar.findColour(juce::PopupMenu::textColourId));
    }
    g.setFont(getMenuBarFont(menuBar, itemIndex, itemText));
    g.drawFittedText(itemText, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}

// Wraps at 300 pixels with lines of balanced length. The colour does not affect the size, so
// getTooltipSize can pass any.
juce::TextLayout SxMainLookAndFeel::layoutTooltipText(const juce::String& text, juce::Colour colour)
{
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::left);
    attributed.append(text, juce::Font(13.0f, juce::Font::bold), colour);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths(attributed, 300.0f);
    return layout;
}

void SxMainLookAndFeel::getTooltipSize(const juce::String& text, int& width, int& height)
{
    const auto layout = layoutTooltipText(text, juce::Colours::black);
    // Adds 8 pixels for the margins and drops the fraction: a text 100.6 wide gives 108.
    width = (int) (layout.getWidth() + 8.0f);
    height = (int) (layout.getHeight() + 8.0f);
}

void SxMainLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setOpacity(1.0f);
    g.fillAll(juce::Colour(66, 66, 66));
    g.setColour(juce::Colours::white);
    g.drawRect(0, 0, width, height, 1);
    layoutTooltipText(text, juce::Colours::white)
        .draw(g, juce::Rectangle<float>(4.0f, 3.0f, (float) width, (float) height));
}

// Puts the tip on the side of the mouse that faces the middle of the area, then moves it inside if
// it still sticks out. In an area 1000 by 800 from the origin, a tip of 100 by 20 for a mouse at
// 600, 100 lands at 488, 106.
juce::Rectangle<int> SxMainLookAndFeel::getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                                         juce::Rectangle<int> parentArea)
{
    int w = 0, h = 0;
    getTooltipSize(tipText, w, h);
    return juce::Rectangle<int>(screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin(parentArea);
}
