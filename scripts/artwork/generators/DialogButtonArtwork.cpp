// Button faces of dialogs and panels: a rounded blue face and the lighter face
// of a pressed button, in the standard width (194 x 62) and the wide one (386 x 62),
// and the dark grey face of secondary buttons.

#include "ArtworkRegistry.h"

namespace
{
void drawFace(juce::Graphics& g, int w, int h, juce::Colour top, juce::Colour bottom)
{
    const juce::Rectangle<float> face(3.0f, 3.0f, (float) w - 6.0f, (float) h - 8.0f);
    const float corner = 10.0f;
    juce::Path shape;
    shape.addRoundedRectangle(face, corner);
    juce::DropShadow(juce::Colours::black.withAlpha(0.5f), 5, { 0, 2 }).drawForPath(g, shape);
    g.setGradientFill(juce::ColourGradient(top, 0.0f, face.getY(), bottom, 0.0f, face.getBottom(), false));
    g.fillPath(shape);
    // A soft highlight along the upper half and a darker rim.
    g.setColour(juce::Colours::white.withAlpha(0.16f));
    g.fillRoundedRectangle(face.reduced(3.0f).withHeight(face.getHeight() * 0.42f), corner - 3.0f);
    g.setColour(bottom.darker(0.6f));
    g.drawRoundedRectangle(face.reduced(0.75f), corner, 1.5f);
}

void drawBlue(juce::Graphics& g, int w, int h)
{
    drawFace(g, w, h, juce::Colour(74, 150, 226), juce::Colour(30, 96, 178));
}

void drawLightBlue(juce::Graphics& g, int w, int h)
{
    drawFace(g, w, h, juce::Colour(128, 190, 246), juce::Colour(72, 146, 222));
}

void drawGrey(juce::Graphics& g, int w, int h)
{
    drawFace(g, w, h, juce::Colour(92, 92, 94), juce::Colour(58, 58, 60));
}

const bool registered = ArtworkRegistry::add("dialogButtonBlue", 194, 62, drawBlue)
                        && ArtworkRegistry::add("dialogButtonBluePressed", 194, 62, drawLightBlue)
                        && ArtworkRegistry::add("wideButtonBlue", 386, 62, drawBlue)
                        && ArtworkRegistry::add("wideButtonBluePressed", 386, 62, drawLightBlue)
                        && ArtworkRegistry::add("dialogButtonGrey", 194, 62, drawGrey);
}
