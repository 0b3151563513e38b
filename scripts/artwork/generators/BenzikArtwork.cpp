// The comics styles' pictures: the adjustment tab icon (a speech bubble over
// a dot screen) and the three faces of the fun-item transform tool (a star in
// a dashed box with corner handles).

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
// Draws two kinds of small vector picture and, while static objects are initialised, registers
// them in several colour schemes under the names other code asks for. The registration lambdas
// differ only in the colours they pass, so a change to a shape reaches its variants together. The
// tab icon uses fixed coordinates laid out for 48 x 48 and ignores the size it is given, while the
// tool face takes its plate and box from the size.
void drawAdjustIcon(juce::Graphics& g, int w, int h, juce::Colour ink)
{
    g.setColour(ink.withMultipliedAlpha(0.55f));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
        {
            // Radius grows along the diagonal from 1.0 at the top left to 4.15 at x = 4, y = 3.
            // That last dot ends at y = 47.65, just inside the 48-pixel picture.
            const float r = 1.0f + 0.45f * (float) (x + y);
            g.fillEllipse(8.0f + 8.0f * (float) x - r, 30.0f + 4.5f * (float) y - r, 2.0f * r, 2.0f * r);
        }
    juce::Path bubble;
    bubble.addRoundedRectangle(7.0f, 6.0f, 34.0f, 20.0f, 9.0f);
    bubble.startNewSubPath(15.0f, 24.0f);
    bubble.lineTo(12.0f, 33.0f);
    bubble.lineTo(22.0f, 25.0f);
    bubble.closeSubPath();
    g.setColour(ink);
    g.strokePath(bubble, juce::PathStrokeType(2.5f));
    juce::ignoreUnused(w, h);
}

void drawFunTool(juce::Graphics& g, int w, int h, juce::Colour back, juce::Colour ink)
{
    g.setColour(back);
    g.fillRoundedRectangle(1.0f, 1.0f, (float) w - 2.0f, (float) h - 2.0f, 4.0f);
    // At 60 x 27 the box spans 20 to 40 across and 4 to 23 down. The star's outer radius of 8 fits
    // inside, and the handles reach 2 pixels beyond the box.
    const juce::Rectangle<float> box((float) w * 0.5f - 10.0f, 4.0f, 20.0f, (float) h - 8.0f);
    juce::Path star;
    star.addStar(box.getCentre(), 5, 3.5f, 8.0f, 0.0f);
    g.setColour(ink);
    g.fillPath(star);
    juce::Path frame;
    frame.addRectangle(box);
    juce::Path dashed;
    const float dashes[] = { 2.0f, 2.0f };
    juce::PathStrokeType(1.0f).createDashedStroke(dashed, frame, dashes, 2);
    g.fillPath(dashed);
    for (const auto corner : { box.getTopLeft(), box.getTopRight(), box.getBottomLeft(), box.getBottomRight() })
        g.fillRect(corner.x - 2.0f, corner.y - 2.0f, 4.0f, 4.0f);
}

// The && chain stops at the first call that yields false, leaving the later names unregistered.
const bool registered =
    ArtworkRegistry::add("benzikAdjustTab", 48, 48,
                         [](juce::Graphics& g, int w, int h) { drawAdjustIcon(g, w, h, juce::Colour(168, 173, 176)); })
    && ArtworkRegistry::add("benzikAdjustTabSelected", 48, 48,
                            [](juce::Graphics& g, int w, int h) { drawAdjustIcon(g, w, h, artwork::turquoise); })
    && ArtworkRegistry::add("benzikFunToolNormal", 60, 27,
                            [](juce::Graphics& g, int w, int h) {
                                drawFunTool(g, w, h, juce::Colours::transparentBlack, juce::Colour(200, 204, 207));
                            })
    && ArtworkRegistry::add("benzikFunToolOver", 60, 27,
                            [](juce::Graphics& g, int w, int h) {
                                drawFunTool(g, w, h, juce::Colour(56, 56, 57), juce::Colours::white);
                            })
    && ArtworkRegistry::add("benzikFunToolDown", 60, 27, [](juce::Graphics& g, int w, int h) {
           drawFunTool(g, w, h, juce::Colour(46, 46, 47), artwork::turquoise);
       });
}
