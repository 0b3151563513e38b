// The portrait styles' detail tool panel buttons (the ellipse tool, add and
// delete an ellipse; normal, over and down faces, 100 x 54) and the tab icon
// of their adjustment page (48 x 48).

#include "ArtworkColours.h"
#include "ArtworkRegistry.h"

namespace
{
// Paints an oval tool button in three mouse states and a head-and-shoulders tab icon, and
// registers them during static initialisation. Each button name goes through a loop that pairs a
// name suffix with the colour set at the same index, so the order of the two arrays has to match.
// The colour table is read while registration runs and therefore must stay defined above the
// constant that starts it.
enum class Mark
{
    none,
    plus,
    minus
};

struct Face
{
    juce::Colour background;
    juce::Colour icon;
};
const Face faces[3] = { { juce::Colours::transparentBlack, juce::Colour(222, 222, 222) },
                        { juce::Colour(56, 56, 57), juce::Colours::white },
                        { juce::Colour(46, 46, 47), artwork::turquoise } };

void drawDetailButton(juce::Graphics& g, int w, int h, const Face& face, Mark mark)
{
    // The normal face has a transparent background, so it gets no plate.
    if (! face.background.isTransparent())
    {
        g.setColour(face.background);
        g.fillRoundedRectangle(2.0f, 2.0f, (float) w - 4.0f, (float) h - 4.0f, 8.0f);
    }
    const float cx = (float) w * 0.45f, cy = (float) h * 0.5f;
    juce::Path ellipse;
    ellipse.addEllipse(cx - 26.0f, cy - 15.0f, 52.0f, 30.0f);
    // Turns the ellipse about its own centre; with y pointing down the negative angle is
    // anticlockwise, about 20 degrees, so the right end rises.
    ellipse.applyTransform(juce::AffineTransform::rotation(-0.35f, cx, cy));
    juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 3, { 0, 1 }).drawForPath(g, ellipse);
    g.setColour(face.icon);
    g.strokePath(ellipse, juce::PathStrokeType(3.5f));
    // A soft inner ellipse: the flat part of the detail area.
    g.setColour(face.icon.withAlpha(0.35f));
    g.fillEllipse(cx - 11.0f, cy - 6.0f, 22.0f, 12.0f);
    g.setColour(face.icon);
    const float mx = (float) w * 0.8f, my = (float) h * 0.3f;
    if (mark != Mark::none)
        g.fillRect(mx - 9.0f, my - 2.0f, 18.0f, 4.0f);
    // Plus reuses the minus bar and adds only the upright; at 100 x 54 they cross at (80, 16.2).
    if (mark == Mark::plus)
        g.fillRect(mx - 2.0f, my - 9.0f, 4.0f, 18.0f);
}

void drawPortraitIcon(juce::Graphics& g, int w, int h, juce::Colour colour)
{
    const float s = (float) juce::jmin(w, h) / 48.0f;
    juce::Path head;
    head.addEllipse(16.0f * s, 7.0f * s, 16.0f * s, 19.0f * s);
    head.addRoundedRectangle(8.0f * s, 28.0f * s, 32.0f * s, 16.0f * s, 8.0f * s);
    juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 3, { 0, 1 }).drawForPath(g, head);
    g.setColour(colour);
    g.fillPath(head);
    // A brush stroke across the bust.
    g.setColour(colour.darker(0.6f));
    g.drawLine(10.0f * s, 40.0f * s, 38.0f * s, 31.0f * s, 2.5f * s);
}

bool addButton(const juce::String& name, Mark mark)
{
    const char* suffixes[3] = { "Normal", "Over", "Down" };
    bool ok = true;
    for (int i = 0; i < 3; ++i)
    {
        const Face face = faces[i];
        // The add call stands left of && so that it runs even after an earlier face has failed,
        // while ok still remembers that failure. The face is captured by value, since the local
        // ends with each pass.
        ok = ArtworkRegistry::add(name + suffixes[i], 100, 54,
                                  [face, mark](juce::Graphics& g, int w, int h) { drawDetailButton(g, w, h, face, mark); })
             && ok;
    }
    return ok;
}

const bool registered =
    addButton("likenistaDetailTool", Mark::none) && addButton("likenistaAddDetail", Mark::plus)
    && addButton("likenistaDeleteDetail", Mark::minus)
    && ArtworkRegistry::add("likenistaAdjustTab", 48, 48,
                            [](juce::Graphics& g, int w, int h) { drawPortraitIcon(g, w, h, juce::Colour(168, 173, 176)); })
    && ArtworkRegistry::add("likenistaAdjustTabSelected", 48, 48,
                            [](juce::Graphics& g, int w, int h) { drawPortraitIcon(g, w, h, artwork::turquoise); });
}
