// The action buttons drawn beside a selected placement: delete (a cross), edit
// (a pencil) and duplicate (two overlapping sheets), each on a dark disc with
// a light rim.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"
#include "ArtworkShapes.h"

namespace
{
// Draws three button faces and hands them to ArtworkRegistry by name, size and drawing function.
// Each function first paints its disc with drawRimmedDisc and places its symbol relative to the
// rectangle that call returns, so the symbol follows the disc if the picture size changes.
// Registration runs while this file's namespace-scope constants are initialised, and its chain of
// && stops at the first add that returns false.
const juce::Colour rim(225, 225, 225);
const juce::Colour dark(34, 34, 34);

void drawDeleteButton(juce::Graphics& g, int w, int h)
{
    artwork::drawCross(g, artwork::drawRimmedDisc(g, w, h, juce::Colour(176, 38, 38), rim, 0.55f), 0.21f);
}

void drawEditButton(juce::Graphics& g, int w, int h)
{
    const auto disc = artwork::drawRimmedDisc(g, w, h, dark, rim, 0.55f);
    const float cx = disc.getCentreX(), cy = disc.getCentreY(), s = disc.getWidth();
    // A pencil lying from lower left to upper right: point, wooden cone, body
    // and eraser, turned by -45 degrees about the centre.
    const float length = s * 0.62f, thick = s * 0.15f, left = cx - length / 2.0f;
    // The y axis grows downward, so the negative angle lifts the right end, the eraser, and lowers
    // the point.
    const auto turn = juce::AffineTransform::rotation(-juce::MathConstants<float>::pi / 4.0f, cx, cy);
    juce::Path cone;
    cone.startNewSubPath(left, cy);
    cone.lineTo(left + thick * 1.4f, cy - thick / 2.0f);
    cone.lineTo(left + thick * 1.4f, cy + thick / 2.0f);
    cone.closeSubPath();
    g.setColour(juce::Colour(232, 200, 150));
    g.fillPath(cone, turn);
    juce::Path tip;
    tip.startNewSubPath(left, cy);
    // At half a thickness from the point the cone is about 0.18 thick to either side, so the tip's
    // edges lie along the cone's.
    tip.lineTo(left + thick * 0.5f, cy - thick * 0.18f);
    tip.lineTo(left + thick * 0.5f, cy + thick * 0.18f);
    tip.closeSubPath();
    g.setColour(juce::Colour(40, 40, 40));
    g.fillPath(tip, turn);
    juce::Path body;
    // The body takes what cone and eraser leave: with s = 40 the parts are 8.4 + 10.4 + 6 = 24.8,
    // the full length.
    body.addRectangle(left + thick * 1.4f, cy - thick / 2.0f, length - thick * 2.4f, thick);
    g.setColour(artwork::turquoise);
    g.fillPath(body, turn);
    juce::Path eraser;
    eraser.addRoundedRectangle(left + length - thick, cy - thick / 2.0f, thick, thick, 1.5f);
    g.setColour(juce::Colour(236, 150, 160));
    g.fillPath(eraser, turn);
}

void drawDuplicateButton(juce::Graphics& g, int w, int h)
{
    const auto disc = artwork::drawRimmedDisc(g, w, h, dark, rim, 0.55f);
    const float s = disc.getWidth() * 0.36f, cx = disc.getCentreX(), cy = disc.getCentreY();
    const juce::Rectangle<float> back(cx - s * 0.75f, cy - s * 0.75f, s, s * 1.15f);
    // This offset makes the two sheets together span 0.75 s on every side of the centre.
    const juce::Rectangle<float> front = back.translated(s * 0.5f, s * 0.35f);
    for (const auto& sheet : { back, front })
    {
        g.setColour(dark);
        // The dark margin separates the front sheet from the back one.
        g.fillRoundedRectangle(sheet.expanded(1.5f), 2.5f);
        g.setColour(artwork::lightText);
        g.fillRoundedRectangle(sheet, 2.0f);
        g.setColour(juce::Colour(150, 152, 156));
        for (int line = 1; line <= 3; ++line)
            g.fillRect(sheet.getX() + 2.5f, sheet.getY() + sheet.getHeight() * 0.22f * (float) line,
                       sheet.getWidth() - 5.0f, 1.2f);
    }
}

const bool registered = ArtworkRegistry::add("placementDeleteButton", 46, 46, drawDeleteButton)
                        && ArtworkRegistry::add("placementEditButton", 46, 46, drawEditButton)
                        && ArtworkRegistry::add("placementDuplicateButton", 46, 46, drawDuplicateButton);
}
