#pragma once

#include "ArtworkColours.h"
#include "ArtworkRegistry.h"

#include <functional>

namespace artwork
{
// The three looks of a tool-bar button picture.
enum class Look
{
    normal,
    over,
    down
};

// The pill-shaped face of a tool-bar button, in the part of the picture right
// of left (a caption before the button may reach into its left part). Returns
// the face's bounds.
inline juce::Rectangle<float> drawToolBarFace(juce::Graphics& g, int w, int h, Look look, float left)
{
    const auto face = juce::Rectangle<float>(left, 0.0f, (float) w - left, (float) h).reduced(3.0f);
    const float corner = face.getHeight() * 0.5f;
    const juce::uint8 lift = look == Look::over ? 16 : 0;
    const juce::Colour top = look == Look::down
                                 ? juce::Colour(36, 96, 106)
                                 : juce::Colour((juce::uint8) (70 + lift), (juce::uint8) (72 + lift), (juce::uint8) (76 + lift));
    const juce::Colour bottom = look == Look::down ? juce::Colour(24, 70, 78) : juce::Colour(40, 41, 44);
    g.setGradientFill(juce::ColourGradient(top, 0.0f, face.getY(), bottom, 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle(face, corner);
    g.setColour(look == Look::down ? turquoise : juce::Colour(20, 20, 22));
    g.drawRoundedRectangle(face, corner, 2.0f);
    return face;
}

// Registers prefix + "Normal", "Over" and "Down", each drawn in its look.
inline bool addToolBarLooks(const juce::String& prefix, int w, int h,
                            const std::function<void(juce::Graphics&, int, int, Look)>& draw)
{
    return ArtworkRegistry::add(prefix + "Normal", w, h,
                                [draw](juce::Graphics& g, int width, int height) { draw(g, width, height, Look::normal); })
           && ArtworkRegistry::add(prefix + "Over", w, h,
                                   [draw](juce::Graphics& g, int width, int height) { draw(g, width, height, Look::over); })
           && ArtworkRegistry::add(prefix + "Down", w, h,
                                   [draw](juce::Graphics& g, int width, int height) { draw(g, width, height, Look::down); });
}
}
