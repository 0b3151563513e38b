// Pictures of the crop panel: the apply button's two faces and the corner
// handle of the crop frame.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
// A rounded button face (194 x 62, drawn at 92 x 31): dark grey with a
// turquoise rim, filled turquoise while pressed.
void drawApplyFace(juce::Graphics& g, int w, int h, bool pressed)
{
    const auto face = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(4.0f);
    const float radius = face.getHeight() * 0.5f;
    juce::Path shape;
    shape.addRoundedRectangle(face, radius);
    juce::DropShadow(juce::Colours::black.withAlpha(0.45f), 4, { 0, 2 }).drawForPath(g, shape);
    if (pressed)
    {
        g.setGradientFill(juce::ColourGradient(artwork::turquoise.brighter(0.2f), 0.0f, face.getY(), artwork::turquoise.darker(0.2f),
                                               0.0f, face.getBottom(), false));
        g.fillPath(shape);
        return;
    }
    g.setGradientFill(juce::ColourGradient(juce::Colour(88, 88, 90), 0.0f, face.getY(), juce::Colour(58, 58, 60), 0.0f,
                                           face.getBottom(), false));
    g.fillPath(shape);
    g.setColour(artwork::turquoise);
    g.drawRoundedRectangle(face.reduced(1.5f), radius - 1.5f, 3.0f);
}

// The frame's corner handle (40 x 40, drawn at its own size): a grey knob with
// a white rim centred 10 pixels in from the picture's top-left corner, where
// the frame's corner lies whichever corner it marks; the rest is clear.
void drawCornerHandle(juce::Graphics& g, int, int)
{
    const juce::Point<float> centre(10.0f, 10.0f);
    juce::Path knob;
    knob.addEllipse(centre.x - 7.0f, centre.y - 7.0f, 14.0f, 14.0f);
    juce::DropShadow(juce::Colours::black.withAlpha(0.55f), 4, { 1, 1 }).drawForPath(g, knob);
    g.setColour(juce::Colour(120, 120, 120));
    g.fillPath(knob);
    g.setColour(juce::Colours::white);
    g.strokePath(knob, juce::PathStrokeType(2.0f));
}

const bool registered =
    ArtworkRegistry::add("cropApplyButton", 194, 62, [](juce::Graphics& g, int w, int h) { drawApplyFace(g, w, h, false); })
    && ArtworkRegistry::add("cropApplyButtonPressed", 194, 62,
                            [](juce::Graphics& g, int w, int h) { drawApplyFace(g, w, h, true); })
    && ArtworkRegistry::add("cropHandle", 40, 40, drawCornerHandle);
}
