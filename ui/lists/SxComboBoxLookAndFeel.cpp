/*
 * Paints combo boxes, their pop-up menus and pointer bubbles for JUCE, which calls these overrides
 * when it lays out or paints such a component. Colours come mostly from the component or from this
 * look's own colour ids, so a caller can restyle without touching the drawing. Box and menu text
 * share one size through the two font getters; a font chooser's menu instead looks up a font per
 * entry in a table that is filled on first use and shared by all instances. No call depends on an
 * earlier one.
 */
#include "ui/lists/SxComboBoxLookAndFeel.h"

#include "ui/PopupMenuItemDrawing.h"

#include <map>

SxComboBoxLookAndFeel::SxComboBoxLookAndFeel(bool chooser) : fontChooser(chooser) {}

void SxComboBoxLookAndFeel::drawComboBox(juce::Graphics& g, int, int, bool, int buttonX, int buttonY, int buttonW,
                                         int buttonH, juce::ComboBox& box)
{
    // Painted before the enabled test, so a disabled box keeps its background and merely loses the
    // arrows.
    g.fillAll(box.findColour(juce::ComboBox::backgroundColourId));
    if (! box.isEnabled())
        return;
    const auto x = (float) buttonX, y = (float) buttonY, w = (float) buttonW, h = (float) buttonH;
    juce::Path p;
    // Two triangles point away from each other with a gap between their bases. In a 20 x 20 button
    // at the origin the upper one has its tip at (10, 5) and its base at y 9, the lower one its
    // base at y 11 and its tip at (10, 15).
    p.addTriangle(x + 0.5f * w, y + 0.25f * h, x + 0.7f * w, y + 0.45f * h, x + 0.3f * w, y + 0.45f * h);
    p.addTriangle(x + 0.5f * w, y + 0.75f * h, x + 0.7f * w, y + 0.55f * h, x + 0.3f * w, y + 0.55f * h);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    g.fillPath(p);
}

juce::Font SxComboBoxLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return juce::Font(13.0f, juce::Font::plain);
}

juce::Font SxComboBoxLookAndFeel::getPopupMenuFont()
{
    return juce::Font(13.0f, juce::Font::plain);
}

juce::Label* SxComboBoxLookAndFeel::createComboBoxTextBox(juce::ComboBox&)
{
    // The combo box takes ownership of the returned label.
    return new juce::Label(juce::String(), juce::String());
}

void SxComboBoxLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // JUCE starts the arrow area at the label's right edge, so this width also sizes the arrows. A
    // 100 x 20 box gives a label 83 wide ending at x 84, which leaves 16 for the arrows.
    label.setBounds(1, 1, box.getWidth() - box.getHeight() + 3, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

void SxComboBoxLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

void SxComboBoxLookAndFeel::drawPopupMenuUpDownArrow(juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const float hw = (float) width * 0.5f;
    // The half width follows the height, so the arrow keeps its shape in a menu of any width. At
    // height 10 the up arrow has its base at y 6, its tip at y 3 and reaches 3 to each side.
    const float arrowW = (float) height * 0.3f;
    const float y1 = (float) height * (isScrollUpArrow ? 0.6f : 0.3f);
    const float y2 = (float) height * (isScrollUpArrow ? 0.3f : 0.6f);
    juce::Path p;
    p.addTriangle(hw - arrowW, y1, hw + arrowW, y1, hw, y2);
    g.setColour(juce::Colour(0, 255, 255));
    g.fillPath(p);
}

juce::Font SxComboBoxLookAndFeel::installedFont(const juce::String& familyName)
{
    // Gathered once per run.
    static const std::map<juce::String, juce::Font> fonts = [] {
        // The first lookup pays for scanning the installed typefaces; a font installed later is
        // not found until the program restarts.
        std::map<juce::String, juce::Font> all;
        for (const auto& name : juce::Font::findAllTypefaceNames())
            all.emplace(name, juce::Font(name, 15.0f, juce::Font::plain));
        return all;
    }();
    const auto found = fonts.find(familyName);
    return found != fonts.end() ? found->second : juce::Font(15.0f);
}

void SxComboBoxLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                              bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                              const juce::String& text, const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        LookAndFeel_V2::drawPopupMenuItem(g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                          shortcutKeyText, icon, textColourToUse);
        return;
    }
    // The framework's drawing with the entry's own font.
    auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour(juce::PopupMenu::textColourId);
    auto r = area.reduced(1);
    if (isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
        // The highlight colour wins over a text colour passed in by the caller.
        g.setColour(findColour(juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour(textColour);
    }
    // Must follow the colour choice, because setColour would replace the reduced opacity again.
    if (! isActive)
        g.setOpacity(0.3f);

    // In a font chooser the entry's text doubles as the family name to look up, so an entry that
    // names no installed family appears in the default font.
    drawPopupMenuItemContent(g, *this, area, fontChooser ? installedFont(text) : getPopupMenuFont(), isTicked,
                             hasSubMenu, text, shortcutKeyText, icon);
}

void SxComboBoxLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble,
                                       const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    auto inner = body.reduced(0.5f);
    inner.setSize(juce::jmax(0.0f, inner.getWidth()), juce::jmax(0.0f, inner.getHeight()));
    juce::Path p;
    // The permitted area is the body joined with a one-pixel square at the tip, so the arrow can
    // reach its target. The arrow's base is at most 15 wide and shrinks with small bodies: 200 x
    // 50 gives 10.
    p.addBubble(inner, body.getUnion(juce::Rectangle<float>(tip.x, tip.y, 1.0f, 1.0f)), tip, 5.0f,
                juce::jmin(15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));
    g.setColour(bubble.findColour(juce::BubbleComponent::backgroundColourId));
    g.fillPath(p);
    g.setColour(juce::Colours::black.withAlpha(0.8f));
    g.strokePath(p, juce::PathStrokeType(2.0f));
}
