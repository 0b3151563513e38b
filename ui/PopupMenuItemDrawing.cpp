/*
 * Lays out a menu item by cutting strips off one rectangle: the icon column from the left, then
 * the arrow and a margin from the right. The text and shortcut share what remains, so the order of
 * the cuts fixes every position.
 */
#include "ui/PopupMenuItemDrawing.h"

void drawPopupMenuItemContent(juce::Graphics& g, juce::LookAndFeel_V2& lookAndFeel,
                              const juce::Rectangle<int>& area, juce::Font font, bool isTicked, bool hasSubMenu,
                              const juce::String& text, const juce::String& shortcutKeyText,
                              const juce::Drawable* icon)
{
    auto r = area.reduced(1);
    const float maxFontHeight = (float) area.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight(maxFontHeight);
    g.setFont(font);

    // This column is cut off even without an icon or tick, which keeps the texts of equally high
    // items aligned. A 26-high item leaves 24 after the inset, so the column is 30 wide and the
    // icon area 24 x 18.
    const auto iconArea = r.removeFromLeft((r.getHeight() * 5) / 4).reduced(3).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin(g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                         1.0f);
    }
    else if (isTicked)
    {
        const auto tick = lookAndFeel.getTickShape(1.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(iconArea, true));
    }
    if (hasSubMenu)
    {
        // The arrow is sized from the look and feel's menu font, not from the font passed in.
        const float arrowH = 0.6f * lookAndFeel.getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight((int) arrowH).getX();
        const auto halfH = (float) r.getCentreY();
        juce::Path p;
        p.addTriangle(x, halfH - arrowH * 0.5f, x, halfH + arrowH * 0.5f, x + arrowH * 0.6f, halfH);
        g.fillPath(p);
    }
    r.removeFromRight(3);
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1, 0.7f);
    if (shortcutKeyText.isNotEmpty())
    {
        // Copied after the height limit was applied, so a font cut to 20 gives a shortcut of 15.
        juce::Font shortcutFont(font);
        shortcutFont.setHeight(shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}
