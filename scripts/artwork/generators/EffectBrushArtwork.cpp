// The buttons of the effect brush strip (brush the effect off, paint it back,
// restore the picture), three faces each, and the tab icon of the HDR
// styles' adjustment page.

#include "ArtworkColours.h"
#include "ArtworkRegistry.h"

namespace
{
// The strip's three faces: the button's face and the icon's colour.
struct Face
{
    juce::Colour background;
    juce::Colour icon;
};
const Face normalFace { juce::Colours::transparentBlack, juce::Colour(222, 222, 222) };
const Face overFace { juce::Colour(56, 56, 57), juce::Colours::white };
const Face activeFace { juce::Colour(46, 46, 47), artwork::turquoise };

void fillWithShadow(juce::Graphics& g, const juce::Path& shape, juce::Colour colour)
{
    juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 3, { 0, 1 }).drawForPath(g, shape);
    g.setColour(colour);
    g.fillPath(shape);
}

void drawFace(juce::Graphics& g, int w, int h, const Face& face)
{
    if (face.background.isTransparent())
        return;
    g.setColour(face.background);
    g.fillRoundedRectangle(juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(2.0f), 8.0f);
}

// A round paint brush rising from the lower left to the upper right: handle,
// ferrule and a pointed tuft; the tip at (tipX, tipY).
juce::Path brushShape(float tipX, float tipY, float length)
{
    juce::Path brush;
    const float tuft = length * 0.32f, ferrule = length * 0.16f, handle = length - tuft - ferrule;
    // Drawn pointing right from the tip, then turned.
    float x = 0.0f;
    brush.startNewSubPath(x, 0.0f);
    brush.cubicTo(tuft * 0.35f, -5.5f, tuft * 0.75f, -6.5f, tuft, -5.5f);
    brush.lineTo(tuft, 5.5f);
    brush.cubicTo(tuft * 0.75f, 6.5f, tuft * 0.35f, 5.5f, x, 0.0f);
    brush.closeSubPath();
    x = tuft + 1.5f;
    brush.addRoundedRectangle(x, -5.0f, ferrule, 10.0f, 1.5f);
    x += ferrule + 1.5f;
    juce::Path grip;
    grip.startNewSubPath(x, -4.0f);
    grip.lineTo(x + handle, -2.5f);
    grip.quadraticTo(x + handle + 2.5f, 0.0f, x + handle, 2.5f);
    grip.lineTo(x, 4.0f);
    grip.closeSubPath();
    brush.addPath(grip);
    brush.applyTransform(juce::AffineTransform::rotation(-0.7f).translated(tipX, tipY));
    return brush;
}

// A round badge with a minus (take the effect off) or a plus (paint it back).
juce::Path badge(float cx, float cy, bool plus)
{
    juce::Path sign;
    sign.addRoundedRectangle(cx - 7.0f, cy - 2.0f, 14.0f, 4.0f, 1.5f);
    if (plus)
        sign.addRoundedRectangle(cx - 2.0f, cy - 7.0f, 4.0f, 14.0f, 1.5f);
    return sign;
}

void drawBrushButton(juce::Graphics& g, int w, int h, const Face& face, bool paintsBack)
{
    drawFace(g, w, h, face);
    const float cx = (float) w * 0.5f, cy = (float) h * 0.5f;
    juce::Path shape = brushShape(cx - 12.0f, cy + 14.0f, 42.0f);
    // The stroke the brush leaves: dashed for taking off, solid for painting back.
    juce::Path trail;
    if (paintsBack)
        trail.addRoundedRectangle(cx - 34.0f, cy + 15.0f, 21.0f, 5.0f, 2.5f);
    else
        for (int i = 0; i < 3; ++i)
            trail.addRoundedRectangle(cx - 36.0f + (float) i * 8.0f, cy + 15.0f, 5.0f, 5.0f, 2.5f);
    shape.addPath(trail);
    shape.addPath(badge(cx - 24.0f, cy - 9.0f, paintsBack));
    fillWithShadow(g, shape, face.icon);
}

// A circular arrow: undo all brushing.
void drawRestoreButton(juce::Graphics& g, int w, int h, const Face& face)
{
    drawFace(g, w, h, face);
    const float cx = (float) w * 0.5f, cy = (float) h * 0.5f, r = 15.0f;
    juce::Path arc;
    arc.addCentredArc(cx, cy, r, r, 0.0f, 0.55f, 2.0f * juce::MathConstants<float>::pi - 0.2f, true);
    juce::Path shape;
    juce::PathStrokeType(4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath(shape, arc);
    // The arrow head at the arc's start, pointing along it.
    const float a = 0.55f;
    const juce::Point<float> tip(cx + r * std::sin(a), cy - r * std::cos(a));
    juce::Path head;
    head.addTriangle(-7.0f, -6.0f, 7.0f, -6.0f, 0.0f, 6.0f);
    head.applyTransform(juce::AffineTransform::rotation(a - juce::MathConstants<float>::halfPi).translated(tip));
    shape.addPath(head);
    fillWithShadow(g, shape, face.icon);
}

// The tab icon: a sun half in light and half in shadow over a horizon, its
// rays long on the light side.
juce::Image drawToneIcon(int w, int h, juce::Colour colour)
{
    auto image = ArtworkRegistry::newImage(w, h);
    juce::Graphics g(image);
    const float cx = (float) w * 0.5f, cy = (float) h * 0.46f, r = 9.0f;
    juce::Path light;
    light.addPieSegment(cx - r, cy - r, 2.0f * r, 2.0f * r, juce::MathConstants<float>::pi, 2.0f * juce::MathConstants<float>::pi, 0.0f);
    juce::Path ring;
    ring.addEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);
    juce::Path outline;
    juce::PathStrokeType(2.5f).createStrokedPath(outline, ring);
    juce::Path rays;
    for (int i = 0; i < 8; ++i)
    {
        const float angle = (float) i * juce::MathConstants<float>::twoPi / 8.0f;
        const float inner = r + 3.5f, outer = r + (i < 4 ? 8.5f : 5.5f);
        juce::Path ray;
        ray.startNewSubPath(cx + inner * std::sin(angle), cy - inner * std::cos(angle));
        ray.lineTo(cx + outer * std::sin(angle), cy - outer * std::cos(angle));
        juce::Path strokedRay;
        juce::PathStrokeType(2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath(strokedRay, ray);
        rays.addPath(strokedRay);
    }
    juce::Path horizon;
    horizon.addRoundedRectangle(6.0f, (float) h - 10.0f, (float) w - 12.0f, 3.0f, 1.5f);
    g.setColour(colour);
    g.fillPath(light);
    g.fillPath(outline);
    g.fillPath(rays);
    g.fillPath(horizon);
    return image;
}

const bool registered =
    ArtworkRegistry::add("effectBrushOnNormal", 100, 54,
                         [](juce::Graphics& g, int w, int h) { drawBrushButton(g, w, h, normalFace, false); })
    && ArtworkRegistry::add("effectBrushOnOver", 100, 54,
                            [](juce::Graphics& g, int w, int h) { drawBrushButton(g, w, h, overFace, false); })
    && ArtworkRegistry::add("effectBrushOnActive", 100, 54,
                            [](juce::Graphics& g, int w, int h) { drawBrushButton(g, w, h, activeFace, false); })
    && ArtworkRegistry::add("effectBrushOffNormal", 100, 54,
                            [](juce::Graphics& g, int w, int h) { drawBrushButton(g, w, h, normalFace, true); })
    && ArtworkRegistry::add("effectBrushOffOver", 100, 54,
                            [](juce::Graphics& g, int w, int h) { drawBrushButton(g, w, h, overFace, true); })
    && ArtworkRegistry::add("effectBrushOffActive", 100, 54,
                            [](juce::Graphics& g, int w, int h) { drawBrushButton(g, w, h, activeFace, true); })
    && ArtworkRegistry::add("effectBrushRestoreNormal", 100, 54,
                            [](juce::Graphics& g, int w, int h) { drawRestoreButton(g, w, h, normalFace); })
    && ArtworkRegistry::add("effectBrushRestoreOver", 100, 54,
                            [](juce::Graphics& g, int w, int h) { drawRestoreButton(g, w, h, overFace); })
    && ArtworkRegistry::add("effectBrushRestorePressed", 100, 54,
                            [](juce::Graphics& g, int w, int h) { drawRestoreButton(g, w, h, activeFace); })
    && ArtworkRegistry::addImage("toneforgeAdjustTab", 48, 48,
                                 [](int w, int h) { return drawToneIcon(w, h, juce::Colour(168, 173, 176)); })
    && ArtworkRegistry::addImage("toneforgeAdjustTabSelected", 48, 48,
                                 [](int w, int h) { return drawToneIcon(w, h, artwork::turquoise); });
}
