// Pictures of the alerts: the application icon and the translucent plate of
// the fading messages.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
// A rounded tile with a photograph's horizon under a sun, crossed by a
// turquoise brush stroke: the program turns photographs into paintings.
void drawApplicationIcon(juce::Graphics& g, int w, int h)
{
    const float W = (float) w, H = (float) h;
    const auto tile = juce::Rectangle<float>(0.0f, 0.0f, W, H).reduced(W * 0.06f);
    const float corner = W * 0.2f;
    juce::Path shape;
    shape.addRoundedRectangle(tile, corner);
    juce::DropShadow(juce::Colours::black.withAlpha(0.6f), (int) (W * 0.04f), { 0, (int) (H * 0.015f) })
        .drawForPath(g, shape);

    g.saveState();
    g.reduceClipRegion(shape);
    g.setGradientFill(juce::ColourGradient(juce::Colour(44, 62, 96), 0.0f, tile.getY(), juce::Colour(236, 150, 96),
                                           0.0f, tile.getY() + tile.getHeight() * 0.62f, false));
    g.fillRect(tile);
    // Sun.
    const float sunR = W * 0.13f;
    g.setGradientFill(juce::ColourGradient(juce::Colour(255, 236, 170), tile.getCentreX() + W * 0.1f, H * 0.38f,
                                           juce::Colour(248, 180, 92), tile.getCentreX() + W * 0.1f + sunR, H * 0.38f,
                                           true));
    g.fillEllipse(tile.getCentreX() + W * 0.1f - sunR, H * 0.38f - sunR, 2.0f * sunR, 2.0f * sunR);
    // Two rows of hills.
    juce::Path far;
    far.startNewSubPath(tile.getX(), H * 0.62f);
    far.cubicTo(W * 0.3f, H * 0.5f, W * 0.5f, H * 0.66f, W * 0.7f, H * 0.55f);
    far.cubicTo(W * 0.8f, H * 0.5f, W * 0.9f, H * 0.56f, tile.getRight(), H * 0.58f);
    far.lineTo(tile.getRight(), tile.getBottom());
    far.lineTo(tile.getX(), tile.getBottom());
    far.closeSubPath();
    g.setColour(juce::Colour(70, 58, 92));
    g.fillPath(far);
    juce::Path near;
    near.startNewSubPath(tile.getX(), H * 0.74f);
    near.cubicTo(W * 0.35f, H * 0.64f, W * 0.6f, H * 0.8f, tile.getRight(), H * 0.7f);
    near.lineTo(tile.getRight(), tile.getBottom());
    near.lineTo(tile.getX(), tile.getBottom());
    near.closeSubPath();
    g.setColour(juce::Colour(34, 36, 52));
    g.fillPath(near);
    // The brush stroke, thick in the middle and tapering at both ends.
    juce::Path stroke;
    stroke.startNewSubPath(W * 0.14f, H * 0.86f);
    stroke.quadraticTo(W * 0.42f, H * 0.5f, W * 0.86f, H * 0.2f);
    stroke.quadraticTo(W * 0.46f, H * 0.58f, W * 0.14f, H * 0.86f);
    stroke.closeSubPath();
    g.setColour(artwork::turquoise.withAlpha(0.92f));
    g.fillPath(stroke);
    g.strokePath(stroke, juce::PathStrokeType(W * 0.035f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.restoreState();

    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.drawRoundedRectangle(tile.reduced(1.5f), corner, 3.0f);
}

// Grey 52 at about 40 % alpha, fading out over the last pixels of its edges.
juce::Image makeAlertPlate(int w, int h)
{
    auto image = ArtworkRegistry::newImage(w, h);
    const float corner = 40.0f, soft = 14.0f;
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Distance inside the rounded rectangle's outline.
            const float px = (float) x + 0.5f, py = (float) y + 0.5f;
            const float dx = juce::jmax(corner - px, px - ((float) w - corner), 0.0f);
            const float dy = juce::jmax(corner - py, py - ((float) h - corner), 0.0f);
            const float inside = corner - std::sqrt(dx * dx + dy * dy);
            const float edge = juce::jlimit(0.0f, 1.0f, inside / soft);
            const float alpha = 0.4f * edge * edge * (3.0f - 2.0f * edge);
            pixels.setPixelColour(x, y, juce::Colour::fromFloatRGBA(52.0f / 255.0f, 52.0f / 255.0f, 52.0f / 255.0f, alpha));
        }
    return image;
}

const bool registered = ArtworkRegistry::add("applicationIcon", 240, 240, drawApplicationIcon)
                        && ArtworkRegistry::addImage("alertPlate", 472, 338, makeAlertPlate);
}
