/*
 * Paints both selection frames through one helper, which strokes a white rectangle along the edge
 * and a turquoise one just inside it.
 */
#include "ui/WhiteTurquoiseBorderComponent.h"
#include "ui/WhiteTurquoiseThickBorderComponent.h"

namespace
{
const juce::Colour kSelectionTurquoise(78, 191, 208);

void drawSelectionFrame(juce::Graphics& g, int w, int h, int line)
{
    juce::Graphics::ScopedSaveState state(g);
    g.setColour(juce::Colours::white);
    g.drawRect(0, 0, w, h, line);
    g.setColour(kSelectionTurquoise);
    g.drawRect(line, line, w - 2 * line, h - 2 * line, line);
}
}

void WhiteTurquoiseBorderComponent::paint(juce::Graphics& g)
{
    drawSelectionFrame(g, getWidth(), getHeight(), 1);
}

void WhiteTurquoiseThickBorderComponent::paint(juce::Graphics& g)
{
    drawSelectionFrame(g, getWidth(), getHeight(), 2);
}
