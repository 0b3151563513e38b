// Pictures of the basic controls: slider thumb and tick, tab icons and the
// title bubble, the activity spinner and box, the bar button, badge and check box.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

#include <cmath>

namespace
{
// The disc is inset 4 at the sides, 3 above and 5 below, so at 38 by 38 it is a 30 by 30 circle.
// The uneven top and bottom margins match the shadow, which spreads 4 and is moved 1 down, so it
// needs 3 above and 5 below.
void drawSliderThumb(juce::Graphics& g, int w, int h)
{
    const juce::Rectangle<float> disc(4.0f, 3.0f, (float) w - 8.0f, (float) h - 8.0f);
    juce::Path circle;
    circle.addEllipse(disc);
    // The shadow goes down first so that the gradient disc covers its middle and leaves just the
    // soft edge showing.
    juce::DropShadow(juce::Colours::black.withAlpha(0.55f), 4, { 0, 1 }).drawForPath(g, circle);
    g.setGradientFill(juce::ColourGradient(juce::Colour(255, 255, 255), 0.0f, disc.getY(),
                                           juce::Colour(204, 209, 214), 0.0f, disc.getBottom(), false));
    g.fillPath(circle);
    g.setColour(juce::Colour(96, 102, 108));
    g.strokePath(circle, juce::PathStrokeType(1.4f));
    g.setColour(artwork::turquoise);
    g.fillEllipse(disc.withSizeKeepingCentre(9.0f, 9.0f));
}

void drawCentreTick(juce::Graphics& g, int w, int h)
{
    g.setColour(juce::Colour(150, 155, 158));
    g.fillRect(0, 0, w, h);
}

// Three slider lines with knobs: the icon of an effect's adjustment page.
void drawAdjustIcon(juce::Graphics& g, juce::Colour line, juce::Colour knob)
{
    // These positions are absolute and suit a 48 by 48 picture: the rows lie 10 apart around the
    // middle at 24. No size is passed in, so registering the icon at another size means changing
    // them too.
    const float ys[] = { 14.0f, 24.0f, 34.0f };
    const float knobs[] = { 30.0f, 17.0f, 26.0f };
    for (int i = 0; i < 3; ++i)
    {
        g.setColour(line);
        g.fillRoundedRectangle(8.0f, ys[i] - 1.5f, 32.0f, 3.0f, 1.5f);
        g.setColour(knob);
        g.fillEllipse(knobs[i] - 4.5f, ys[i] - 4.5f, 9.0f, 9.0f);
    }
}

void drawTitleBubble(juce::Graphics& g, int w, int h)
{
    // The outline is 2 thick and centred on the box edge, so it reaches 1 beyond it; the inset of
    // 2 keeps it clear of the picture's border.
    const auto box = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(2.0f);
    g.setColour(juce::Colour(22, 22, 22).withAlpha(0.92f));
    g.fillRoundedRectangle(box, 18.0f);
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    g.drawRoundedRectangle(box, 18.0f, 2.0f);
}

// Sixteen spokes, one per rotation step of the indicator.
void drawSpinner(juce::Graphics& g, int w, int h, bool paused)
{
    const float cx = (float) w * 0.5f;
    const float cy = (float) h * 0.5f;
    for (int i = 0; i < 16; ++i)
    {
        const float angle = (float) i * juce::MathConstants<float>::twoPi / 16.0f;
        juce::Path spoke;
        // Each spoke is built upright around the origin, at height 130 from 58.5 to 32.5 above it.
        // It must be turned before it is moved, because the rotation is about the origin.
        spoke.addRoundedRectangle(-4.5f, -(float) h * 0.45f, 9.0f, (float) h * 0.2f, 4.5f);
        spoke.applyTransform(juce::AffineTransform::rotation(angle).translated(cx, cy));
        // While running, opacity climbs clockwise from 0.12 at spoke 0 to 1.0 at spoke 15;
        // dividing by 15 rather than 16 lets the last one reach full strength. Paused spokes share
        // one flat grey.
        if (paused)
            g.setColour(juce::Colour(150, 150, 150).withAlpha(0.55f));
        else
            g.setColour(artwork::lightText.withAlpha(0.12f + 0.88f * (float) i / 15.0f));
        g.fillPath(spoke);
    }
    if (paused)
    {
        // The two pause bars leave a gap of 10 around the centre and fit inside the ring of
        // spokes.
        g.setColour(artwork::lightText.withAlpha(0.9f));
        g.fillRoundedRectangle(cx - 14.0f, cy - 16.0f, 9.0f, 32.0f, 2.0f);
        g.fillRoundedRectangle(cx + 5.0f, cy - 16.0f, 9.0f, 32.0f, 2.0f);
    }
}

void drawActivityBox(juce::Graphics& g, int w, int h)
{
    const auto box = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(2.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(60, 60, 60), 0.0f, 0.0f, juce::Colour(50, 50, 50), 0.0f,
                                           (float) h, false));
    g.fillRoundedRectangle(box, 26.0f);
    g.setColour(juce::Colour(92, 92, 92));
    // Pulling the outline in by half its thickness puts its outer edge on the fill's edge, and the
    // radius drops from 26 to 25 to keep the corners parallel.
    g.drawRoundedRectangle(box.reduced(1.0f), 25.0f, 2.0f);
}

void drawBarButtonPressed(juce::Graphics& g, int, int)
{
    g.fillAll(juce::Colour(46, 46, 47));
}

void drawBadge(juce::Graphics& g, int w, int h)
{
    const auto disc = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(0.5f);
    // The final argument makes the gradient radial: it darkens from the centre to the rim, 12.5
    // away at size 26.
    juce::ColourGradient fill(juce::Colour(235, 32, 16), disc.getCentreX(), disc.getCentreY(),
                              juce::Colour(196, 22, 10), disc.getRight(), disc.getCentreY(), true);
    g.setGradientFill(fill);
    g.fillEllipse(disc);
}

void drawCheckboxSquare(juce::Graphics& g, int, int)
{
    g.fillAll(juce::Colour(50, 50, 50));
}

void drawCheckboxChecked(juce::Graphics& g, int w, int h)
{
    // The square fills the whole picture, so it has to come before the mark. The mark's points are
    // fixed for 32 by 32.
    drawCheckboxSquare(g, w, h);
    juce::Path mark;
    mark.startNewSubPath(7.5f, 16.5f);
    mark.lineTo(13.5f, 22.5f);
    mark.lineTo(24.5f, 9.5f);
    g.setColour(juce::Colours::white);
    g.strokePath(mark, juce::PathStrokeType(3.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Initialising this constant performs the registration. The calls are chained with &&, so one that
// yields false stops those after it.
const bool registered =
    ArtworkRegistry::add("sliderThumb", 38, 38, drawSliderThumb)
    && ArtworkRegistry::add("sliderCentreTick", 2, 35, drawCentreTick)
    && ArtworkRegistry::add("tabButtonNormal", 48, 48,
                            [](juce::Graphics& g, int, int) {
                                drawAdjustIcon(g, juce::Colour(168, 173, 176), juce::Colour(200, 204, 207));
                            })
    && ArtworkRegistry::add("tabButtonPressed", 48, 48,
                            [](juce::Graphics& g, int, int) {
                                drawAdjustIcon(g, artwork::turquoise, artwork::lightText);
                            })
    && ArtworkRegistry::add("tabTitleBubble", 190, 104, drawTitleBubble)
    && ArtworkRegistry::add("activitySpinner", 130, 130,
                            [](juce::Graphics& g, int w, int h) { drawSpinner(g, w, h, false); })
    && ArtworkRegistry::add("activitySpinnerPaused", 130, 130,
                            [](juce::Graphics& g, int w, int h) { drawSpinner(g, w, h, true); })
    && ArtworkRegistry::add("activityBox", 472, 338, drawActivityBox)
    && ArtworkRegistry::add("barButtonClear", 102, 60, [](juce::Graphics&, int, int) {})
    && ArtworkRegistry::add("barButtonPressed", 102, 60, drawBarButtonPressed)
    && ArtworkRegistry::add("notifyBadge", 26, 26, drawBadge)
    && ArtworkRegistry::add("checkboxSquare", 32, 32, drawCheckboxSquare)
    && ArtworkRegistry::add("checkboxChecked", 32, 32, drawCheckboxChecked);
}
