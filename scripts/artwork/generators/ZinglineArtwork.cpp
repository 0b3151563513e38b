// The pictures of the cartoon styles: the adjustment page's tab icon (a flat
// coloured blob with a bold ink outline), and the tool-bar buttons of the
// brush: a round brush that takes the effect away (minus), one that paints it
// back (plus) and the restore arrow, each in a normal, a hover and a pressed
// look. Drawn at twice the size they are shown at.

#include "ToolBarLooks.h"

#include <cmath>

namespace
{
using artwork::Look;
using artwork::addToolBarLooks;
using artwork::drawToolBarFace;

void drawTabIcon(juce::Graphics& g, int w, int h, juce::Colour fill, juce::Colour shade, juce::Colour ink)
{
    const float s = (float) w / 48.0f;
    juce::Path blob;
    blob.startNewSubPath(10 * s, 26 * s);
    blob.cubicTo(8 * s, 12 * s, 24 * s, 5 * s, 34 * s, 10 * s);
    blob.cubicTo(44 * s, 15 * s, 43 * s, 32 * s, 33 * s, 38 * s);
    blob.cubicTo(22 * s, 44 * s, 12 * s, 38 * s, 10 * s, 26 * s);
    blob.closeSubPath();
    g.setColour(fill);
    g.fillPath(blob);

    // A flat shadow band, as cartoons shade.
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(blob);
        g.setColour(shade);
        g.fillEllipse(20 * s, 24 * s, 30 * s, 24 * s);
    }
    g.setColour(ink);
    g.strokePath(blob, juce::PathStrokeType(3.2f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillEllipse(19 * s, 18 * s, 4 * s, 5 * s);
    g.fillEllipse(28 * s, 18 * s, 4 * s, 5 * s);
    juce::Path smile;
    smile.addCentredArc(25.5f * s, 26 * s, 7 * s, 5 * s, 0.0f, 2.0f, 4.28f, true);
    g.strokePath(smile, juce::PathStrokeType(2.2f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Colour lineColour(Look look)
{
    return look == Look::normal ? juce::Colour(200, 202, 206) : artwork::lightText;
}

// A round brush lying from lower left to upper right: wooden handle, metal
// ferrule and a soft tip.
void drawBrush(juce::Graphics& g, juce::Rectangle<float> area, Look look)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto along = juce::AffineTransform::rotation(-0.7f, x + w * 0.5f, y + h * 0.5f);

    juce::Path handle;
    handle.addRoundedRectangle(x + w * 0.46f, y + h * 0.42f, w * 0.5f, h * 0.16f, h * 0.08f);
    juce::Path ferrule;
    ferrule.addRectangle(x + w * 0.3f, y + h * 0.4f, w * 0.17f, h * 0.2f);
    juce::Path tip;
    tip.startNewSubPath(x + w * 0.3f, y + h * 0.38f);
    tip.quadraticTo(x + w * 0.05f, y + h * 0.42f, x, y + h * 0.5f);
    tip.quadraticTo(x + w * 0.05f, y + h * 0.58f, x + w * 0.3f, y + h * 0.62f);
    tip.closeSubPath();
    for (auto* p : { &handle, &ferrule, &tip })
        p->applyTransform(along);

    g.setColour(look == Look::down ? juce::Colour(214, 160, 92) : juce::Colour(186, 132, 72));
    g.fillPath(handle);
    g.setColour(juce::Colour(176, 180, 188));
    g.fillPath(ferrule);
    g.setColour(look == Look::down ? artwork::turquoise : juce::Colour(60, 60, 66));
    g.fillPath(tip);
    g.setColour(lineColour(look));
    for (auto* p : { &handle, &ferrule, &tip })
        g.strokePath(*p, juce::PathStrokeType(1.6f));
}

void drawSign(juce::Graphics& g, juce::Point<float> centre, float arm, bool plus, Look look)
{
    g.setColour(lineColour(look));
    g.fillRoundedRectangle(centre.x - arm, centre.y - 2.0f, 2.0f * arm, 4.0f, 2.0f);
    if (plus)
        g.fillRoundedRectangle(centre.x - 2.0f, centre.y - arm, 4.0f, 2.0f * arm, 2.0f);
}

void drawBrushButton(juce::Graphics& g, int w, int h, Look look, bool plus)
{
    const auto face = drawToolBarFace(g, w, h, look, 0.0f);
    drawBrush(g, face.withTrimmedLeft(face.getWidth() * 0.14f).withWidth(face.getWidth() * 0.5f).reduced(0.0f, 4.0f),
              look);
    drawSign(g, { face.getX() + face.getWidth() * 0.76f, face.getCentreY() }, face.getHeight() * 0.2f, plus, look);
}

// A circular arrow turning back.
void drawRestoreButton(juce::Graphics& g, int w, int h, Look look)
{
    const auto face = drawToolBarFace(g, w, h, look, 0.0f);
    const auto c = face.getCentre();
    const float r = face.getHeight() * 0.28f;
    juce::Path arc;
    arc.addCentredArc(c.x, c.y, r, r, 0.0f, -2.4f, 2.0f, true);
    g.setColour(lineColour(look));
    g.strokePath(arc, juce::PathStrokeType(3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The head at the arc's start, pointing along it.
    const float a = -2.4f;
    const juce::Point<float> end(c.x + r * std::sin(a), c.y - r * std::cos(a));
    juce::Path head;
    head.addTriangle(end.x - 6.0f, end.y - 6.0f, end.x + 7.0f, end.y - 3.0f, end.x - 1.0f, end.y + 7.0f);
    g.fillPath(head);
}

const bool registered =
    ArtworkRegistry::add("zinglineTabNormal", 48, 48,
                         [](juce::Graphics& g, int w, int h)
                         { drawTabIcon(g, w, h, juce::Colour(168, 172, 176), juce::Colour(120, 124, 128), juce::Colour(30, 30, 32)); })
    && ArtworkRegistry::add("zinglineTabSelected", 48, 48,
                            [](juce::Graphics& g, int w, int h)
                            { drawTabIcon(g, w, h, juce::Colour(255, 206, 60), juce::Colour(236, 150, 40), juce::Colour(16, 16, 16)); })
    && addToolBarLooks("zinglineBrushOn", 100, 54, [](juce::Graphics& g, int w, int h, Look look) { drawBrushButton(g, w, h, look, false); })
    && addToolBarLooks("zinglineBrushOff", 100, 54, [](juce::Graphics& g, int w, int h, Look look) { drawBrushButton(g, w, h, look, true); })
    && addToolBarLooks("zinglineRestore", 100, 54, drawRestoreButton);
}
