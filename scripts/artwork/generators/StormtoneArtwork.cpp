// The pictures of the black-and-white styles: the adjustment page's tab icon
// (a disc half black, half white over a grey scale) and the spotlight buttons
// of the tool bar (a soft ellipse with its handles, with a plus or a minus to
// add or delete one), each in a normal, a hover and a pressed look. Drawn at
// twice the size they are shown at.

#include "ToolBarLooks.h"

namespace
{
using artwork::Look;
using artwork::addToolBarLooks;
using artwork::drawToolBarFace;

void drawTabIcon(juce::Graphics& g, int w, int h, juce::Colour light, juce::Colour dark, juce::Colour rim)
{
    const float cx = (float) w * 0.5f, cy = (float) h * 0.44f, r = (float) w * 0.3f;
    const juce::Rectangle<float> disc(cx - r, cy - r, 2.0f * r, 2.0f * r);
    juce::Path left, right;
    left.addPieSegment(disc, juce::MathConstants<float>::pi, juce::MathConstants<float>::twoPi, 0.0f);
    right.addPieSegment(disc, 0.0f, juce::MathConstants<float>::pi, 0.0f);
    g.setColour(dark);
    g.fillPath(left);
    g.setColour(light);
    g.fillPath(right);
    g.setColour(rim);
    g.drawEllipse(disc, 2.0f);

    // Five steps of grey under the disc.
    const float stepWidth = (float) w * 0.7f / 5.0f, left0 = (float) w * 0.15f, top = (float) h * 0.84f;
    for (int i = 0; i < 5; ++i)
    {
        g.setColour(dark.interpolatedWith(light, (float) i / 4.0f));
        g.fillRect(left0 + stepWidth * (float) i, top, stepWidth, (float) h * 0.08f);
    }
    g.setColour(rim);
    g.drawRect(juce::Rectangle<float>(left0, top, stepWidth * 5.0f, (float) h * 0.08f), 1.0f);
}

// The spotlight: a turned ellipse with a light centre fading outward, and its
// four edge handles.
void drawSpotlight(juce::Graphics& g, juce::Point<float> centre, float rx, float ry, Look look, bool handles)
{
    const juce::Colour line = look == Look::normal ? juce::Colour(200, 202, 206) : artwork::lightText;
    juce::Path ellipse;
    ellipse.addEllipse(centre.x - rx, centre.y - ry, 2.0f * rx, 2.0f * ry);
    const auto turn = juce::AffineTransform::rotation(-0.35f, centre.x, centre.y);
    ellipse.applyTransform(turn);

    juce::ColourGradient glow(line.withAlpha(0.55f), centre.x, centre.y, line.withAlpha(0.0f), centre.x + rx, centre.y,
                              true);
    g.setGradientFill(glow);
    g.fillPath(ellipse);
    g.setColour(line);
    g.strokePath(ellipse, juce::PathStrokeType(2.2f));
    if (!handles)
        return;
    const juce::Point<float> points[4] = { { centre.x + rx, centre.y }, { centre.x - rx, centre.y },
                                           { centre.x, centre.y + ry }, { centre.x, centre.y - ry } };
    for (auto p : points)
    {
        p.applyTransform(turn);
        g.setColour(juce::Colour(110, 110, 114));
        g.fillEllipse(p.x - 4.0f, p.y - 4.0f, 8.0f, 8.0f);
        g.setColour(line);
        g.fillEllipse(p.x - 3.0f, p.y - 3.0f, 6.0f, 6.0f);
    }
}

void drawToolButton(juce::Graphics& g, int w, int h, Look look)
{
    const auto face = drawToolBarFace(g, w, h, look, (float) w * 0.22f);
    drawSpotlight(g, face.getCentre(), face.getWidth() * 0.3f, face.getHeight() * 0.3f, look, true);
}

// A spotlight on the left and a plus (or a minus) on the right.
void drawSpotlightButton(juce::Graphics& g, int w, int h, Look look, bool plus)
{
    const auto face = drawToolBarFace(g, w, h, look, (float) w * 0.18f);
    const float cy = face.getCentreY();
    drawSpotlight(g, { face.getX() + face.getWidth() * 0.36f, cy }, face.getWidth() * 0.2f, face.getHeight() * 0.26f,
                  look, false);
    const float cx = face.getX() + face.getWidth() * 0.74f, arm = face.getHeight() * 0.2f;
    g.setColour(look == Look::normal ? juce::Colour(200, 202, 206) : artwork::lightText);
    g.fillRoundedRectangle(cx - arm, cy - 2.0f, 2.0f * arm, 4.0f, 2.0f);
    if (plus)
        g.fillRoundedRectangle(cx - 2.0f, cy - arm, 4.0f, 2.0f * arm, 2.0f);
}

const bool registered =
    ArtworkRegistry::add("stormtoneTabNormal", 48, 48,
                         [](juce::Graphics& g, int w, int h)
                         { drawTabIcon(g, w, h, juce::Colour(196, 198, 200), juce::Colour(40, 40, 42), juce::Colour(168, 173, 176)); })
    && ArtworkRegistry::add("stormtoneTabSelected", 48, 48,
                            [](juce::Graphics& g, int w, int h)
                            { drawTabIcon(g, w, h, artwork::lightText, juce::Colour(16, 16, 16), artwork::turquoise); })
    && addToolBarLooks("stormtoneSpotlightTool", 120, 54, drawToolButton)
    && addToolBarLooks("stormtoneAddSpotlight", 100, 54,
                [](juce::Graphics& g, int w, int h, Look look) { drawSpotlightButton(g, w, h, look, true); })
    && addToolBarLooks("stormtoneDeleteSpotlight", 100, 54,
                [](juce::Graphics& g, int w, int h, Look look) { drawSpotlightButton(g, w, h, look, false); });
}
