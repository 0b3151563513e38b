// Pictures of the watercolour styles: the octagonal stroke shape the painting
// pass repaints with, the tab icons of their "Adjust" page, the flip buttons
// and the section bar behind them.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

#include <cmath>

namespace
{
// A white regular octagon on black, filling the square but for a small
// margin, with an edge that fades over a few pixels: the stroke shape's
// weight is the grey.
void drawOctagon(juce::Graphics& g, int w, int h)
{
    g.fillAll(juce::Colours::black);
    const float cx = (float) w * 0.5f, cy = (float) h * 0.5f;
    const float radius = (float) juce::jmin(w, h) * 0.47f;
    const auto octagon = [cx, cy](float r) {
        juce::Path path;
        for (int i = 0; i < 8; ++i)
        {
            const float angle = juce::MathConstants<float>::pi * (0.125f + 0.25f * (float) i);
            const float x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
            if (i == 0)
                path.startNewSubPath(x, y);
            else
                path.lineTo(x, y);
        }
        path.closeSubPath();
        return path;
    };
    // Concentric octagons from dark to white give the soft rim.
    constexpr int rimSteps = 6;
    for (int k = 0; k <= rimSteps; ++k)
    {
        const float t = (float) k / (float) rimSteps;
        g.setColour(juce::Colour::greyLevel(0.25f + 0.75f * t));
        g.fillPath(octagon(radius - 2.0f * (float) k));
    }
}

// A brush with a drop falling from its tip: the icon of the watercolour
// adjustment page.
void drawBrushIcon(juce::Graphics& g, juce::Colour body, juce::Colour tip)
{
    juce::Path handle;
    handle.addRoundedRectangle(-2.5f, -20.0f, 5.0f, 18.0f, 2.0f);
    juce::Path ferrule;
    ferrule.addRectangle(-3.5f, -3.0f, 7.0f, 5.0f);
    juce::Path bristles;
    bristles.startNewSubPath(-3.5f, 2.0f);
    bristles.cubicTo(-4.5f, 7.0f, -1.5f, 11.0f, 0.0f, 13.0f);
    bristles.cubicTo(1.5f, 11.0f, 4.5f, 7.0f, 3.5f, 2.0f);
    bristles.closeSubPath();
    const auto place = juce::AffineTransform::rotation(-0.7f).translated(21.0f, 22.0f);
    g.setColour(body);
    g.fillPath(handle, place);
    g.fillPath(ferrule, place);
    g.setColour(tip);
    g.fillPath(bristles, place);

    juce::Path drop;
    drop.startNewSubPath(34.0f, 28.0f);
    drop.cubicTo(36.5f, 32.0f, 39.0f, 35.0f, 39.0f, 37.5f);
    drop.cubicTo(39.0f, 40.5f, 36.7f, 42.5f, 34.0f, 42.5f);
    drop.cubicTo(31.3f, 42.5f, 29.0f, 40.5f, 29.0f, 37.5f);
    drop.cubicTo(29.0f, 35.0f, 31.5f, 32.0f, 34.0f, 28.0f);
    drop.closeSubPath();
    g.fillPath(drop);
}

// Two arrow heads pointing away from a dashed mirror line; vertical turns
// the picture by a quarter.
void drawFlipButton(juce::Graphics& g, int w, int h, bool vertical, bool pressed)
{
    const auto box = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(3.0f);
    g.setColour(pressed ? artwork::turquoise.withAlpha(0.35f) : juce::Colour(30, 30, 30).withAlpha(0.55f));
    g.fillRoundedRectangle(box, 8.0f);
    g.setColour(pressed ? artwork::turquoise : juce::Colour(110, 114, 118));
    g.drawRoundedRectangle(box.reduced(0.75f), 8.0f, 1.5f);

    const juce::Colour ink = pressed ? artwork::lightText : juce::Colour(210, 214, 217);
    const float cx = (float) w * 0.5f, cy = (float) h * 0.5f;
    const auto turn = vertical ? juce::AffineTransform::rotation(juce::MathConstants<float>::halfPi, cx, cy)
                               : juce::AffineTransform();
    juce::Path arrows;
    arrows.addTriangle(cx - 4.0f, cy - 10.0f, cx - 4.0f, cy + 10.0f, cx - 17.0f, cy);
    arrows.addTriangle(cx + 4.0f, cy - 10.0f, cx + 4.0f, cy + 10.0f, cx + 17.0f, cy);
    g.setColour(ink);
    g.fillPath(arrows, turn);
    juce::Path line;
    line.startNewSubPath(cx, cy - 15.0f);
    line.lineTo(cx, cy + 15.0f);
    juce::Path dashed;
    const float dashes[] = { 3.0f, 3.0f };
    juce::PathStrokeType(2.0f).createDashedStroke(dashed, line, dashes, 2);
    g.fillPath(dashed, turn);
}

// The section header behind "Wash" and "Bloom": a dark strip with a soft
// top light and a thin groove at the bottom.
void drawSectionBar(juce::Graphics& g, int w, int h)
{
    const float W = (float) w, H = (float) h;
    g.setGradientFill(juce::ColourGradient(juce::Colour(70, 72, 75), 0.0f, 0.0f, juce::Colour(44, 45, 47), 0.0f, H, false));
    g.fillRoundedRectangle(0.0f, 0.0f, W, H, 8.0f);
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.fillRect(8.0f, 2.0f, W - 16.0f, 2.0f);
    g.setColour(juce::Colour(20, 20, 20));
    g.fillRect(4.0f, H - 4.0f, W - 8.0f, 2.0f);
    g.setColour(juce::Colour(92, 94, 96));
    g.fillRect(4.0f, H - 2.0f, W - 8.0f, 1.0f);
}

const bool registered =
    ArtworkRegistry::add("Octagon", 500, 500, drawOctagon)
    && ArtworkRegistry::add("rinsewellAdjustTab", 48, 48,
                            [](juce::Graphics& g, int, int) {
                                drawBrushIcon(g, juce::Colour(168, 173, 176), juce::Colour(200, 204, 207));
                            })
    && ArtworkRegistry::add("rinsewellAdjustTabSelected", 48, 48,
                            [](juce::Graphics& g, int, int) { drawBrushIcon(g, artwork::turquoise, artwork::lightText); })
    && ArtworkRegistry::add("rinsewellFlipHorizontal", 52, 48,
                            [](juce::Graphics& g, int w, int h) { drawFlipButton(g, w, h, false, false); })
    && ArtworkRegistry::add("rinsewellFlipHorizontalPressed", 52, 48,
                            [](juce::Graphics& g, int w, int h) { drawFlipButton(g, w, h, false, true); })
    && ArtworkRegistry::add("rinsewellFlipVertical", 52, 48,
                            [](juce::Graphics& g, int w, int h) { drawFlipButton(g, w, h, true, false); })
    && ArtworkRegistry::add("rinsewellFlipVerticalPressed", 52, 48,
                            [](juce::Graphics& g, int w, int h) { drawFlipButton(g, w, h, true, true); })
    && ArtworkRegistry::add("rinsewellSectionBar", 198, 56, drawSectionBar);
}
