// Item icons of the save-and-share panel, 48 x 48 (shown at half size): a
// picture going into a tray, a project stack, preset sliders and a heart.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
// Draws four icons from paths and basic shapes and registers each drawing function under a name
// with its picture size. The functions place everything inside the inset rectangle from areaOf,
// but offsets and stroke widths are fixed pixels chosen for 48 x 48, so another size would change
// the proportions.
const juce::Colour iconLight(230, 232, 236);

juce::Rectangle<float> areaOf(int w, int h)
{
    // The 4 pixel margin leaves room for thick strokes and round caps; 48 x 48 gives the square
    // from 4 to 44 on both axes.
    return juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(4.0f);
}

// A downward arrow into an open tray.
void drawSaveIcon(juce::Graphics& g, int w, int h)
{
    const auto a = areaOf(w, h);
    juce::Path tray;
    // At 48 x 48 the line runs (6, 28), (6, 42), (42, 42), (42, 28). The path is not closed, which
    // keeps the top of the tray open.
    tray.startNewSubPath(a.getX() + 2.0f, a.getCentreY() + 4.0f);
    tray.lineTo(a.getX() + 2.0f, a.getBottom() - 2.0f);
    tray.lineTo(a.getRight() - 2.0f, a.getBottom() - 2.0f);
    tray.lineTo(a.getRight() - 2.0f, a.getCentreY() + 4.0f);
    g.setColour(iconLight);
    g.strokePath(tray, juce::PathStrokeType(3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path arrow;
    const float cx = a.getCentreX();
    arrow.startNewSubPath(cx, a.getY() + 1.0f);
    arrow.lineTo(cx, a.getBottom() - 10.0f);
    // A new sub-path keeps the head from being joined to the shaft's end by an extra line. Both
    // meet at the tip, (24, 34), which stays 8 pixels above the tray's floor.
    arrow.startNewSubPath(cx - 9.0f, a.getBottom() - 19.0f);
    arrow.lineTo(cx, a.getBottom() - 10.0f);
    arrow.lineTo(cx + 9.0f, a.getBottom() - 19.0f);
    g.setColour(artwork::turquoise);
    g.strokePath(arrow, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Three stacked sheets.
void drawProjectIcon(juce::Graphics& g, int w, int h)
{
    const auto a = areaOf(w, h);
    // Counts down so that the front sheet, i = 0, is painted last and covers the others. The back
    // sheet starts at (16, 16) and the front one at (8, 6), each 24 pixels square.
    for (int i = 2; i >= 0; --i)
    {
        const auto sheet = juce::Rectangle<float>(a.getX() + 4.0f + 4.0f * (float) i, a.getY() + 2.0f + 5.0f * (float) i,
                                                  a.getWidth() - 16.0f, a.getHeight() - 16.0f);
        g.setColour(i == 0 ? artwork::turquoise : iconLight.withAlpha(0.55f + 0.2f * (float) (2 - i)));
        g.fillRoundedRectangle(sheet, 3.0f);
        g.setColour(juce::Colour(40, 40, 40));
        g.drawRoundedRectangle(sheet, 3.0f, 1.5f);
    }
}

// Three slider bars with their knobs.
void drawPresetIcon(juce::Graphics& g, int w, int h)
{
    const auto a = areaOf(w, h);
    const float knobs[] = { 0.3f, 0.7f, 0.45f };
    for (int i = 0; i < 3; ++i)
    {
        // Spreads the bars evenly from 6 pixels below the top to 6 above the bottom: y = 10, 24
        // and 38.
        const float y = a.getY() + 6.0f + (a.getHeight() - 12.0f) * (float) i / 2.0f;
        g.setColour(iconLight);
        g.drawLine(a.getX() + 2.0f, y, a.getRight() - 2.0f, y, 3.0f);
        const float x = a.getX() + 2.0f + (a.getWidth() - 4.0f) * knobs[i];
        g.setColour(artwork::turquoise);
        g.fillEllipse(x - 5.0f, y - 5.0f, 10.0f, 10.0f);
    }
}

// A heart.
void drawFollowIcon(juce::Graphics& g, int w, int h)
{
    const auto a = areaOf(w, h).reduced(2.0f);
    const float cx = a.getCentreX(), top = a.getY() + a.getHeight() * 0.28f;
    juce::Path heart;
    heart.startNewSubPath(cx, a.getBottom() - 2.0f);
    // The second curve mirrors this one about cx. The outer control points lie beyond the area,
    // but the curve only bends towards them: at 48 x 48 they sit at x = 2 and 8, while the outline
    // reaches about x = 9.7.
    heart.cubicTo(a.getX() - 4.0f, a.getCentreY() + 2.0f, a.getX() + 2.0f, a.getY() - 2.0f, cx, top);
    heart.cubicTo(a.getRight() - 2.0f, a.getY() - 2.0f, a.getRight() + 4.0f, a.getCentreY() + 2.0f, cx,
                  a.getBottom() - 2.0f);
    heart.closeSubPath();
    g.setColour(juce::Colour(232, 86, 104));
    g.fillPath(heart);
    g.setColour(iconLight.withAlpha(0.8f));
    g.strokePath(heart, juce::PathStrokeType(1.5f));
}

// Initialising this constant performs the registrations. The && chain stops at the first add that
// returns false, so the entries after it would not be registered.
const bool registered = ArtworkRegistry::add("shareSaveIcon", 48, 48, drawSaveIcon)
                        && ArtworkRegistry::add("shareProjectIcon", 48, 48, drawProjectIcon)
                        && ArtworkRegistry::add("sharePresetIcon", 48, 48, drawPresetIcon)
                        && ArtworkRegistry::add("shareFollowIcon", 48, 48, drawFollowIcon);
}
