#pragma once

#include "ArtworkColours.h"

#include <cmath>

namespace artwork
{
// A round button face: a filled disc with a light rim and a soft shadow, 3
// pixels inside the picture. Returns the disc's bounds.
inline juce::Rectangle<float> drawRimmedDisc(juce::Graphics& g, int w, int h, juce::Colour fill, juce::Colour rim,
                                            float shadowAlpha)
{
    const auto disc = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(3.0f);
    juce::Path circle;
    circle.addEllipse(disc);
    juce::DropShadow(juce::Colours::black.withAlpha(shadowAlpha), 3, { 0, 1 }).drawForPath(g, circle);
    g.setColour(fill);
    g.fillPath(circle);
    g.setColour(rim);
    g.strokePath(circle, juce::PathStrokeType(2.5f));
    return disc;
}

// A light cross over the disc's centre, its arms reaching the given fraction
// of the disc's width.
inline void drawCross(juce::Graphics& g, const juce::Rectangle<float>& disc, float reach)
{
    const float cx = disc.getCentreX(), cy = disc.getCentreY(), r = disc.getWidth() * reach;
    juce::Path cross;
    cross.startNewSubPath(cx - r, cy - r);
    cross.lineTo(cx + r, cy + r);
    cross.startNewSubPath(cx + r, cy - r);
    cross.lineTo(cx - r, cy + r);
    g.setColour(lightText);
    g.strokePath(cross, juce::PathStrokeType(4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

// A circular arrow turning clockwise around the centre, arrow head at its end.
inline void drawCircularArrow(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float thickness,
                       float startAngle, float endAngle)
{
    const float cx = area.getCentreX(), cy = area.getCentreY();
    const float r = juce::jmin(area.getWidth(), area.getHeight()) * 0.5f - thickness;
    juce::Path arc;
    arc.addCentredArc(cx, cy, r, r, 0.0f, startAngle, endAngle, true);
    g.setColour(colour);
    g.strokePath(arc, juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    const float ex = cx + r * std::sin(endAngle), ey = cy - r * std::cos(endAngle);
    const float tx = std::cos(endAngle), ty = std::sin(endAngle);
    const float nx = std::sin(endAngle), ny = -std::cos(endAngle);
    const float size = thickness * 1.9f;
    juce::Path head;
    head.startNewSubPath(ex + tx * size * 1.2f, ey + ty * size * 1.2f);
    head.lineTo(ex + nx * size, ey + ny * size);
    head.lineTo(ex - nx * size, ey - ny * size);
    head.closeSubPath();
    g.fillPath(head);
}
}
