// Pictures of the layers panel: the layer and sub-layer row backgrounds, the
// name capsule, the visibility discs, the source button, the lock, the four
// toolbar buttons, the sub-layer effect call-out's entry and separator, and
// the shadow under a dragged row. All at twice the size at which they are drawn.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
// Paints the pictures of the layer rows and their controls from fixed pixel offsets or fractions
// of the given size. The state to show, such as selected, pressed or hidden, comes in as
// arguments, and the registration at the bottom binds those in lambdas. Painters with no variants
// are passed directly, and the separator fills its own image pixel by pixel instead of drawing
// through a Graphics. The shared colours are defined above the registration constant, so they are
// initialised before it.
const juce::Colour selectedFill(141, 210, 219);
const juce::Colour unselectedFill(230, 230, 230);
const juce::Colour iconGrey(206, 212, 214);

// A row background: the fill, a white line 3 pixels wide at lineX, and eight
// small white dots on pixel rows dotsY .. dotsY + 2, the last one ending at
// dotsEnd. A sub-row has a dark rule along its top edge.
void drawRowBackground(juce::Graphics& g, int w, int h, juce::Colour fill, int lineX, int dotsY, int dotsEnd, bool topRule)
{
    g.setColour(fill);
    g.fillRect(0, 0, w, h);
    // A faint shade towards the lower edge keeps neighbouring rows apart.
    g.setGradientFill(juce::ColourGradient(fill, 0.0f, (float) h * 0.6f, fill.darker(0.08f), 0.0f, (float) h, false));
    // The strip starts at the truncated 60 % line and its height is the remainder, so it reaches
    // the last row: for h = 82 it covers 33 rows from y 49. The gradient begins with the fill
    // colour itself, so no seam shows where the strip starts.
    g.fillRect(0, (int) ((float) h * 0.6f), w, h - (int) ((float) h * 0.6f));
    if (topRule)
    {
        g.setColour(juce::Colour(77, 77, 77));
        g.fillRect(0, 0, w, 2);
    }
    g.setColour(juce::Colours::white);
    g.fillRect(lineX, topRule ? 2 : 0, 3, h - (topRule ? 2 : 0));
    // Dots are placed from right to left, 8 pixels apart, with dotsEnd as the exclusive right
    // edge: 287 puts the first at x 284 to 286 and the eighth at 228 to 230.
    for (int i = 0; i < 8; ++i)
        g.fillRect(dotsEnd - 3 - i * 8, dotsY, 3, 3);
}

void drawNameField(juce::Graphics& g, int w, int h)
{
    const auto capsule = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(1.0f);
    g.setColour(juce::Colour(65, 65, 65));
    g.fillRoundedRectangle(capsule, capsule.getHeight() * 0.5f);
    g.setColour(juce::Colours::black.withAlpha(0.25f));
    // A stroke is centred on its path, so insetting by half its width puts the outer edge on the
    // capsule's edge. The radius shrinks by the same 0.75 to keep the curves concentric: 17
    // becomes 16.25 at a height of 36.
    g.drawRoundedRectangle(capsule.reduced(0.75f), capsule.getHeight() * 0.5f - 0.75f, 1.5f);
}

// A filled disc; the visible state also gets a light translucent ring.
void drawVisibilityDisc(juce::Graphics& g, int w, int h, juce::Colour fill, bool ring)
{
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h);
    if (ring)
    {
        g.setColour(juce::Colours::white.withAlpha(0.45f));
        g.drawEllipse(area.reduced(3.0f), 3.0f);
    }
    g.setColour(fill);
    // On 40 x 40 the ring covers radii 15.5 to 18.5 and the disc inside it has radius 12, leaving
    // a clear gap of 3.5 pixels. Without a ring the disc is slightly smaller, radius 11.
    g.fillEllipse(area.reduced(ring ? 8.0f : 9.0f));
}

// A small picture: frame, two hills and a sun.
void drawSourceIcon(juce::Graphics& g, int w, int h, juce::Colour colour)
{
    const auto frame = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(5.0f, 9.0f);
    g.setColour(colour);
    g.drawRoundedRectangle(frame, 3.0f, 3.0f);
    juce::Path hills;
    hills.startNewSubPath(frame.getX() + 3.0f, frame.getBottom() - 3.0f);
    hills.lineTo(frame.getX() + frame.getWidth() * 0.36f, frame.getY() + frame.getHeight() * 0.38f);
    hills.lineTo(frame.getX() + frame.getWidth() * 0.56f, frame.getY() + frame.getHeight() * 0.62f);
    hills.lineTo(frame.getX() + frame.getWidth() * 0.7f, frame.getY() + frame.getHeight() * 0.5f);
    hills.lineTo(frame.getRight() - 3.0f, frame.getBottom() - 3.0f);
    hills.closeSubPath();
    g.fillPath(hills);
    g.fillEllipse(frame.getRight() - frame.getWidth() * 0.3f, frame.getY() + 4.0f, 7.0f, 7.0f);
}

void drawLock(juce::Graphics& g, int w, int h)
{
    const juce::Colour colour(96, 99, 102);
    const float W = (float) w, H = (float) h;
    const juce::Rectangle<float> body(W * 0.2f, H * 0.45f, W * 0.6f, H * 0.45f);
    juce::Path shackle;
    // Arc angles run clockwise from twelve o'clock, so minus to plus half pi goes over the top
    // from left to right. The centre lies on the body's top edge, which makes both legs end where
    // the body begins.
    shackle.addCentredArc(W * 0.5f, H * 0.45f, W * 0.2f, H * 0.25f, 0.0f, -juce::MathConstants<float>::halfPi,
                          juce::MathConstants<float>::halfPi, true);
    g.setColour(colour);
    g.strokePath(shackle, juce::PathStrokeType(W * 0.09f));
    g.fillRoundedRectangle(body, 3.0f);
    g.setColour(juce::Colour(230, 230, 230));
    g.fillEllipse(W * 0.5f - 3.0f, body.getY() + body.getHeight() * 0.3f, 6.0f, 6.0f);
    g.fillRect(W * 0.5f - 1.5f, body.getY() + body.getHeight() * 0.45f, 3.0f, body.getHeight() * 0.35f);
}

//==============================================================================
// Toolbar buttons (70 x 88, drawn at 35 x 44): a light symbol on the dark title
// bar; turquoise while pressed.

enum class Symbol
{
    addSubLayer,
    addLayer,
    removeLayer,
    layerMenu
};

// Uses whatever colour the caller has set on g. The arm is measured from the centre, so each bar
// is twice that long, with fully rounded ends.
void drawPlus(juce::Graphics& g, float cx, float cy, float arm, float thickness)
{
    g.fillRoundedRectangle(cx - arm, cy - thickness * 0.5f, arm * 2.0f, thickness, thickness * 0.5f);
    g.fillRoundedRectangle(cx - thickness * 0.5f, cy - arm, thickness, arm * 2.0f, thickness * 0.5f);
}

// A sheet of the layer stack seen at a slant.
juce::Path sheet(float cx, float cy, float halfWidth, float halfHeight)
{
    juce::Path p;
    p.startNewSubPath(cx, cy - halfHeight);
    p.lineTo(cx + halfWidth, cy);
    p.lineTo(cx, cy + halfHeight);
    p.lineTo(cx - halfWidth, cy);
    // The addLayer symbol strokes one of these outlines, and the stroke would lack its upper left
    // edge if the path stayed open.
    p.closeSubPath();
    return p;
}

// Sets one colour before the switch for the cases and drawPlus to paint with; a case that changes
// it has to set it back before drawing more of the symbol. Offsets are fixed pixels from the
// centre, so symbols do not scale with w and h.
void drawToolbarButton(juce::Graphics& g, int w, int h, Symbol symbol, bool pressed)
{
    const juce::Colour colour = pressed ? artwork::turquoise : iconGrey;
    const float cx = (float) w * 0.5f, cy = (float) h * 0.5f;
    g.setColour(colour);
    switch (symbol)
    {
        case Symbol::addSubLayer:
        {
            // A four-pointed sparkle (an effect) with a small plus.
            juce::Path sparkle;
            sparkle.addStar({ cx - 4.0f, cy + 3.0f }, 4, 5.0f, 17.0f, 0.0f);
            g.fillPath(sparkle);
            drawPlus(g, cx + 17.0f, cy - 13.0f, 7.0f, 4.0f);
            break;
        }
        case Symbol::addLayer:
        {
            // The outlined lower sheet has to come first, because the filled one, 8 pixels higher,
            // then covers the part of the outline it overlaps.
            g.strokePath(sheet(cx - 2.0f, cy + 7.0f, 20.0f, 10.0f), juce::PathStrokeType(3.0f));
            g.fillPath(sheet(cx - 2.0f, cy - 1.0f, 20.0f, 10.0f));
            drawPlus(g, cx + 18.0f, cy - 14.0f, 7.0f, 4.0f);
            break;
        }
        case Symbol::removeLayer:
        {
            // A bin.
            const juce::Rectangle<float> bin(cx - 12.0f, cy - 9.0f, 24.0f, 27.0f);
            g.fillRoundedRectangle(cx - 16.0f, cy - 15.0f, 32.0f, 4.0f, 2.0f);
            g.fillRoundedRectangle(cx - 5.0f, cy - 19.0f, 10.0f, 5.0f, 2.0f);
            g.drawRoundedRectangle(bin, 3.0f, 3.0f);
            for (int i = -1; i <= 1; ++i)
                g.fillRect(cx + (float) i * 6.5f - 1.0f, bin.getY() + 5.0f, 2.0f, bin.getHeight() - 10.0f);
            break;
        }
        case Symbol::layerMenu:
        {
            // Two overlapping sheets: duplicate and the layer menu.
            const juce::Rectangle<float> back(cx - 8.0f, cy - 17.0f, 22.0f, 26.0f);
            const auto front = back.translated(-7.0f, 8.0f);
            g.drawRoundedRectangle(back, 3.0f, 3.0f);
            // The front sheet is first filled with an opaque grey to hide the part of the back
            // outline behind it, then the symbol colour is restored for its own outline and the
            // plus.
            g.setColour(juce::Colour(65, 65, 65));
            g.fillRoundedRectangle(front, 3.0f);
            g.setColour(colour);
            g.drawRoundedRectangle(front, 3.0f, 3.0f);
            drawPlus(g, front.getCentreX(), front.getCentreY(), 6.0f, 3.0f);
            break;
        }
    }
}

// Registers the resting picture under the given name and the pressed one with "Pressed" appended,
// so layersAddLayerButton also yields layersAddLayerButtonPressed. The symbol is captured by
// value, so the lambdas do not depend on this call's parameter after it returns. The second is
// added only if the first call returned true.
bool addToolbarButton(const juce::String& name, Symbol symbol)
{
    return ArtworkRegistry::add(name, 70, 88, [symbol](juce::Graphics& g, int w, int h) {
               drawToolbarButton(g, w, h, symbol, false);
           })
           && ArtworkRegistry::add(name + "Pressed", 70, 88, [symbol](juce::Graphics& g, int w, int h) {
                  drawToolbarButton(g, w, h, symbol, true);
              });
}

//==============================================================================
// The sub-layer effect call-out.

// The lit face of an entry (shown under the mouse and while pressed).
void drawEffectEntry(juce::Graphics& g, int w, int h)
{
    const auto face = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(2.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(96, 98, 100), 0.0f, face.getY(), juce::Colour(70, 72, 74), 0.0f,
                                           face.getBottom(), false));
    g.fillRoundedRectangle(face, 8.0f);
    g.setColour(artwork::turquoise.withAlpha(0.7f));
    g.drawRoundedRectangle(face.reduced(1.0f), 7.0f, 2.0f);
}

juce::Image makeSeparator(int w, int h)
{
    auto image = ArtworkRegistry::newImage(w, h);
    for (int x = 0; x < w; ++x)
    {
        // Fades out towards both ends.
        const float t = (float) x / (float) (w - 1);
        // The distance to the nearer end is scaled by 6, so the line is opaque from a sixth of the
        // width inwards: for w = 294 alpha is 0 at x 0, about 0.49 at x 24 and 1 from x 49 to x
        // 244. The width has to be above 1, since t divides by w - 1.
        const float alpha = juce::jlimit(0.0f, 1.0f, juce::jmin(t, 1.0f - t) * 6.0f);
        image.setPixelAt(x, 0, juce::Colour(24, 24, 24).withAlpha(alpha));
        if (h > 1)
            image.setPixelAt(x, 1, juce::Colour(102, 102, 102).withAlpha(alpha));
    }
    return image;
}

// The shadow under a dragged row: dark at the top, clear at the bottom.
void drawDragShadow(juce::Graphics& g, int w, int h)
{
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.5f), 0.0f, 0.0f,
                                           juce::Colours::black.withAlpha(0.0f), 0.0f, (float) h, false));
    g.fillRect(0, 0, w, h);
}

// The && chain runs from top to bottom and stops at the first call that returns false, leaving the
// later pictures unregistered.
const bool registered =
    ArtworkRegistry::add("layerRowSelected", 512, 82,
                         [](juce::Graphics& g, int w, int h) { drawRowBackground(g, w, h, selectedFill, 64, 8, 287, false); })
    && ArtworkRegistry::add("layerRowUnselected", 512, 82,
                            [](juce::Graphics& g, int w, int h) {
                                drawRowBackground(g, w, h, unselectedFill, 64, 8, 287, false);
                            })
    && ArtworkRegistry::add("subLayerRowSelected", 508, 52,
                            [](juce::Graphics& g, int w, int h) { drawRowBackground(g, w, h, selectedFill, 62, 6, 283, true); })
    && ArtworkRegistry::add("subLayerRowUnselected", 508, 52,
                            [](juce::Graphics& g, int w, int h) {
                                drawRowBackground(g, w, h, unselectedFill, 62, 6, 283, true);
                            })
    && ArtworkRegistry::add("layerNameField", 184, 36, drawNameField)
    && ArtworkRegistry::add("layerVisibilityOn", 40, 40,
                            [](juce::Graphics& g, int w, int h) { drawVisibilityDisc(g, w, h, juce::Colour(81, 196, 212), true); })
    && ArtworkRegistry::add("layerVisibilityOff", 40, 40,
                            [](juce::Graphics& g, int w, int h) { drawVisibilityDisc(g, w, h, juce::Colour(85, 85, 85), false); })
    && ArtworkRegistry::add("layerVisibilityUnderHiddenParent", 40, 40,
                            [](juce::Graphics& g, int w, int h) {
                                drawVisibilityDisc(g, w, h, juce::Colour(142, 144, 143), false);
                            })
    && ArtworkRegistry::add("layerSourceButton", 48, 48,
                            [](juce::Graphics& g, int w, int h) { drawSourceIcon(g, w, h, juce::Colour(79, 195, 212)); })
    && ArtworkRegistry::add("layerSourceButtonPressed", 48, 48,
                            [](juce::Graphics& g, int w, int h) { drawSourceIcon(g, w, h, juce::Colour(206, 212, 214)); })
    && ArtworkRegistry::add("layerLock", 40, 40, drawLock)
    && addToolbarButton("layersAddSubLayerButton", Symbol::addSubLayer)
    && addToolbarButton("layersAddLayerButton", Symbol::addLayer)
    && addToolbarButton("layersRemoveLayerButton", Symbol::removeLayer)
    && addToolbarButton("layersDuplicateLayerButton", Symbol::layerMenu)
    && ArtworkRegistry::add("subLayerEffectEntry", 516, 72, drawEffectEntry)
    && ArtworkRegistry::addImage("subLayerEffectSeparator", 294, 2, makeSeparator)
    && ArtworkRegistry::add("layerDragShadow", 82, 16, drawDragShadow);
}
