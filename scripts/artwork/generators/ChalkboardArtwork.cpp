// Pictures of the chalkboard style: its page tab, the item toolbar with the
// rotate and flip buttons, the page divider and the tool panel's buttons
// (placement, add photo, add object, add text, reset, the two brushes, the
// transparent colour and the clear buttons), each in its states.

#include "ArtworkColours.h"
#include "ArtworkRegistry.h"

#include <cmath>
#include <functional>

namespace
{
using Glyph = std::function<void(juce::Graphics&, juce::Rectangle<float>)>;

// Objects at namespace scope in one file are initialised from top to bottom, so these colours are
// ready before the initialiser of registered runs at the end. Keep them above it.
const juce::Colour slate(46, 58, 52);
const juce::Colour chalk(236, 236, 228);

// A button face: a dark slate tile (lighter when hovered, turquoise when
// pressed or active) with the glyph drawn in chalk inside it.
void drawButton(juce::Graphics& g, int w, int h, int state, const Glyph& glyph)
{
    // The 2 pixel margin leaves room for the outline: a 1.5 pixel line centred on the edge reaches
    // 0.75 pixels beyond the area, which would be cut off if the tile filled the whole image.
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(2.0f);
    // State is the index into the suffix tables further down: 2 is pressed or active, 1 is hovered
    // and any other value gets the plain slate face.
    const juce::Colour face = state == 2 ? artwork::turquoise.darker(0.3f) : state == 1 ? slate.brighter(0.35f) : slate;
    g.setColour(face);
    g.fillRoundedRectangle(area, 6.0f);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawRoundedRectangle(area, 6.0f, 1.5f);
    // Glyphs inherit this colour, and most never set one, so it has to be chosen before the glyph
    // is called.
    g.setColour(state == 2 ? juce::Colours::white : chalk);
    // The glyph box is a centred square, which is why glyphs can use its width for vertical sizes
    // too. A 100 by 54 button has a 96 by 50 area, so the side is 50 * 0.7 = 35.
    const float side = juce::jmin(area.getWidth(), area.getHeight()) * 0.7f;
    glyph(g, juce::Rectangle<float>(side, side).withCentre(area.getCentre()));
}

void photoGlyph(juce::Graphics& g, juce::Rectangle<float> r)
{
    g.drawRect(r.reduced(r.getWidth() * 0.05f), 2.5f);
    juce::Path hills;
    // The outline runs from the lower left over a peak at 40% of the width, a dip at 60% and a
    // lower peak at 75%; closing it draws the flat base 15% above the bottom.
    hills.startNewSubPath(r.getX() + r.getWidth() * 0.1f, r.getBottom() - r.getHeight() * 0.15f);
    hills.lineTo(r.getX() + r.getWidth() * 0.4f, r.getY() + r.getHeight() * 0.45f);
    hills.lineTo(r.getX() + r.getWidth() * 0.6f, r.getY() + r.getHeight() * 0.65f);
    hills.lineTo(r.getX() + r.getWidth() * 0.75f, r.getY() + r.getHeight() * 0.5f);
    hills.lineTo(r.getRight() - r.getWidth() * 0.1f, r.getBottom() - r.getHeight() * 0.15f);
    hills.closeSubPath();
    g.fillPath(hills);
    // Both diameters come from the width so that the sun stays round.
    g.fillEllipse(r.getX() + r.getWidth() * 0.62f, r.getY() + r.getHeight() * 0.18f, r.getWidth() * 0.16f,
                  r.getWidth() * 0.16f);
}

void starGlyph(juce::Graphics& g, juce::Rectangle<float> r)
{
    juce::Path star;
    star.addStar(r.getCentre(), 5, r.getWidth() * 0.2f, r.getWidth() * 0.48f);
    g.fillPath(star);
}

void textGlyph(juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setFont(juce::Font(r.getHeight() * 0.9f, juce::Font::bold));
    g.drawText("T", r, juce::Justification::centred);
}

void resetGlyph(juce::Graphics& g, juce::Rectangle<float> r)
{
    juce::Path arc;
    // JUCE measures arc angles in radians clockwise from twelve o'clock. Going from 0.6 to 5.6
    // covers about 286 degrees and leaves a gap at the top for the arrow head.
    arc.addCentredArc(r.getCentreX(), r.getCentreY(), r.getWidth() * 0.38f, r.getHeight() * 0.38f, 0.0f, 0.6f, 5.6f,
                      true);
    g.strokePath(arc, juce::PathStrokeType(r.getWidth() * 0.1f));
    juce::Path head;
    // This finds the start of the arc, with sine for x and minus cosine for y because the angle
    // begins at the top. With a side of 35 the radius is 13.3, so the point lies about 7.5 right
    // of the centre and 11 above it.
    const float x = r.getCentreX() + r.getWidth() * 0.38f * std::sin(0.6f);
    const float y = r.getCentreY() - r.getHeight() * 0.38f * std::cos(0.6f);
    // The corner offsets are fixed for a head at angle 0.6 and do not turn with it, so changing
    // the start of the arc means reshaping this triangle as well.
    head.addTriangle(x - r.getWidth() * 0.18f, y - r.getHeight() * 0.12f, x + r.getWidth() * 0.1f,
                     y - r.getHeight() * 0.2f, x + r.getWidth() * 0.02f, y + r.getHeight() * 0.15f);
    g.fillPath(head);
}

void moveGlyph(juce::Graphics& g, juce::Rectangle<float> r)
{
    const auto c = r.getCentre();
    const float a = r.getWidth() * 0.45f;
    for (int k = 0; k < 4; ++k)
    {
        // Since y grows downwards, k from 0 to 3 points right, down, left and up.
        const float angle = juce::MathConstants<float>::halfPi * (float) k;
        const juce::Point<float> tip(c.x + a * std::cos(angle), c.y + a * std::sin(angle));
        g.drawLine(c.x, c.y, tip.x, tip.y, r.getWidth() * 0.08f);
        juce::Path head;
        const float s = r.getWidth() * 0.14f;
        // The two base corners lie s behind the tip and s to either side of it. For k = 0 and a
        // side of 35, s is 4.9, so they are at (tip.x - 4.9, tip.y + 4.9) and (tip.x - 4.9, tip.y
        // - 4.9).
        head.addTriangle(tip.x, tip.y, tip.x - s * std::cos(angle) - s * std::sin(angle),
                         tip.y - s * std::sin(angle) + s * std::cos(angle),
                         tip.x - s * std::cos(angle) + s * std::sin(angle),
                         tip.y - s * std::sin(angle) - s * std::cos(angle));
        g.fillPath(head);
    }
}

// A stick of chalk drawing a stroke; crossed out for the eraser.
void chalkStickGlyph(juce::Graphics& g, juce::Rectangle<float> r, bool eraser)
{
    juce::Path stick;
    // The stick is built around the origin because the rotation below pivots there. Most of its
    // length is above the origin, so its lower end stays near the middle of the box after turning.
    stick.addRoundedRectangle(-r.getWidth() * 0.12f, -r.getHeight() * 0.42f, r.getWidth() * 0.24f,
                              r.getHeight() * 0.62f, r.getWidth() * 0.05f);
    // Rotation must come before translation, or the stick would swing around the image's corner. A
    // positive angle turns clockwise, leaning the top to the right.
    g.fillPath(stick, juce::AffineTransform::rotation(0.6f).translated(r.getCentreX() + r.getWidth() * 0.08f,
                                                                       r.getCentreY()));
    juce::Path line;
    line.startNewSubPath(r.getX(), r.getBottom() - r.getHeight() * 0.1f);
    line.quadraticTo(r.getCentreX(), r.getBottom() - r.getHeight() * 0.3f, r.getRight(), r.getBottom());
    g.strokePath(line, juce::PathStrokeType(r.getWidth() * 0.07f));
    if (eraser)
    {
        // The red is set last so that the stick and its stroke keep the colour chosen by
        // drawButton.
        g.setColour(juce::Colour(230, 90, 90));
        g.drawLine(r.getX(), r.getY(), r.getRight(), r.getBottom(), r.getWidth() * 0.09f);
    }
}

void checkerGlyph(juce::Graphics& g, juce::Rectangle<float> r)
{
    const float cell = r.getWidth() / 4.0f;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // These colours replace the one from drawButton, so the squares look the same in every
            // state and just the tile behind them changes. The top left cell has an even sum and
            // is grey.
            g.setColour(((x + y) & 1) != 0 ? juce::Colours::white : juce::Colour(150, 150, 150));
            g.fillRect(r.getX() + cell * (float) x, r.getY() + cell * (float) y, cell, cell);
        }
}

void rotateGlyph(juce::Graphics& g, juce::Rectangle<float> r)
{
    juce::Path arc;
    // The sweep runs clockwise from the upper left, over the top, to the lower right, about 218
    // degrees.
    arc.addCentredArc(r.getCentreX(), r.getCentreY(), r.getWidth() * 0.35f, r.getHeight() * 0.35f, 0.0f, -1.2f, 2.6f,
                      true);
    g.strokePath(arc, juce::PathStrokeType(r.getWidth() * 0.1f));
    juce::Path head;
    // Here the head sits at the end of the arc, so the arrow reads as clockwise. The cosine of 2.6
    // is negative, which puts y below the centre.
    const float x = r.getCentreX() + r.getWidth() * 0.35f * std::sin(2.6f);
    const float y = r.getCentreY() - r.getHeight() * 0.35f * std::cos(2.6f);
    // As in resetGlyph, these offsets suit this one angle and must be adjusted along with it.
    head.addTriangle(x - r.getWidth() * 0.2f, y - r.getHeight() * 0.05f, x + r.getWidth() * 0.16f,
                     y - r.getHeight() * 0.08f, x, y + r.getHeight() * 0.2f);
    g.fillPath(head);
}

void flipGlyph(juce::Graphics& g, juce::Rectangle<float> r, bool vertical)
{
    juce::Path left, right;
    // Both triangles are laid out in a unit square as mirror images about x = 0.5; the transform
    // then fits them to the box.
    left.addTriangle(0.05f, 0.5f, 0.42f, 0.15f, 0.42f, 0.85f);
    right.addTriangle(0.95f, 0.5f, 0.58f, 0.15f, 0.58f, 0.85f);
    auto place = juce::AffineTransform::scale(r.getWidth(), r.getHeight()).translated(r.getX(), r.getY());
    // The quarter turn is about the centre of the unit square, before scaling, so the shapes stay
    // inside the box. The filled triangle moves from the left to the top and the outlined one to
    // the bottom.
    if (vertical)
        place = juce::AffineTransform::rotation(juce::MathConstants<float>::halfPi, 0.5f, 0.5f)
                    .scaled(r.getWidth(), r.getHeight())
                    .translated(r.getX(), r.getY());
    g.fillPath(left, place);
    // JUCE applies the transform to the path's points before stroking, so the line remains 2
    // pixels wide instead of being scaled up with the unit square.
    g.strokePath(right, juce::PathStrokeType(2.0f), place);
}

// Registers three pictures per button, named base plus suffix, so states must point to at least
// three strings. The result is true when all three additions succeed.
bool addButton(const juce::String& base, int w, int h, const Glyph& glyph, const char* const* states)
{
    // The call to add stands to the left of && so that it still runs after an earlier failure;
    // with ok first, one failure would skip the remaining states.
    bool ok = true;
    for (int state = 0; state < 3; ++state)
        ok = ArtworkRegistry::add(base + states[state], w, h,
                                  [glyph, state](juce::Graphics& g, int width, int height) {
                                      drawButton(g, width, height, state, glyph);
                                  })
             && ok;
    return ok;
}

// The order must match the state numbers in drawButton. The two tables differ in the last suffix
// alone, and both of those names are painted with the state 2 face.
const char* const pressedStates[3] = { "Normal", "Over", "Pressed" };
const char* const toolStates[3] = { "Normal", "Over", "Active" };

// The lambda is called on the spot, so initialising this constant is what performs the
// registrations. Its value is true when every one succeeded, and each line keeps && ok last so
// that no addition is skipped.
const bool registered = [] {
    bool ok = true;
    ok = addButton("chalkboardAddImage", 100, 54, photoGlyph, pressedStates) && ok;
    ok = addButton("chalkboardAddFunStuff", 100, 54, starGlyph, pressedStates) && ok;
    ok = addButton("chalkboardAddBubble", 100, 54, textGlyph, pressedStates) && ok;
    // The three reset buttons share one glyph and differ in name alone.
    ok = addButton("chalkboardResetPlacements", 100, 54, resetGlyph, pressedStates) && ok;
    ok = addButton("chalkboardResetPaint", 100, 54, resetGlyph, pressedStates) && ok;
    ok = addButton("chalkboardResetErase", 100, 54, resetGlyph, pressedStates) && ok;
    ok = addButton("chalkboardPlacement", 100, 54, moveGlyph, toolStates) && ok;
    // The lambda fixes the eraser flag, turning the three-argument function into the two-argument
    // form that Glyph requires.
    ok = addButton("chalkboardBrushOn", 100, 54, [](juce::Graphics& g, juce::Rectangle<float> r) {
             chalkStickGlyph(g, r, false);
         }, toolStates) && ok;
    ok = addButton("chalkboardBrushOff", 100, 54, [](juce::Graphics& g, juce::Rectangle<float> r) {
             chalkStickGlyph(g, r, true);
         }, toolStates) && ok;
    // Although this button is narrower, its height is still the smaller dimension, so its glyph
    // box is 35 as on the wide buttons.
    ok = addButton("chalkboardTransparency", 62, 54, checkerGlyph, pressedStates) && ok;
    // These buttons have no hover picture and their resting name carries no suffix, so they bypass
    // addButton. The glyph is captured by value, leaving the returned drawer independent of the
    // reference passed in.
    const auto small = [](const Glyph& glyph, bool pressed) {
        return [glyph, pressed](juce::Graphics& g, int w, int h) { drawButton(g, w, h, pressed ? 2 : 0, glyph); };
    };
    ok = ArtworkRegistry::add("chalkboardRotateRight", 52, 48, small(rotateGlyph, false)) && ok;
    ok = ArtworkRegistry::add("chalkboardRotateRightPressed", 52, 48, small(rotateGlyph, true)) && ok;
    const Glyph flipH = [](juce::Graphics& g, juce::Rectangle<float> r) { flipGlyph(g, r, false); };
    const Glyph flipV = [](juce::Graphics& g, juce::Rectangle<float> r) { flipGlyph(g, r, true); };
    ok = ArtworkRegistry::add("chalkboardFlipHorizontal", 52, 48, small(flipH, false)) && ok;
    ok = ArtworkRegistry::add("chalkboardFlipHorizontalPressed", 52, 48, small(flipH, true)) && ok;
    ok = ArtworkRegistry::add("chalkboardFlipVertical", 52, 48, small(flipV, false)) && ok;
    ok = ArtworkRegistry::add("chalkboardFlipVerticalPressed", 52, 48, small(flipV, true)) && ok;
    ok = ArtworkRegistry::add("chalkboardItemToolbar", 440, 56,
                              [](juce::Graphics& g, int w, int h) {
                                  // Both end points have x = 0, so the blend runs straight down
                                  // from the lighter to the darker slate.
                                  juce::ColourGradient fill(slate.brighter(0.2f), 0.0f, 0.0f, slate.darker(0.4f), 0.0f,
                                                            (float) h, false);
                                  g.setGradientFill(fill);
                                  g.fillRoundedRectangle(0.0f, 0.0f, (float) w, (float) h, 8.0f);
                                  g.setColour(juce::Colours::black.withAlpha(0.6f));
                                  // Insetting by half the 2 pixel thickness keeps the whole
                                  // outline inside the image.
                                  g.drawRoundedRectangle(1.0f, 1.0f, (float) w - 2.0f, (float) h - 2.0f, 8.0f, 2.0f);
                              })
         && ok;
    ok = ArtworkRegistry::add("chalkboardDivider", 460, 8,
                              [](juce::Graphics& g, int w, int h) {
                                  g.setColour(juce::Colours::black.withAlpha(0.6f));
                                  g.fillRect(0, 0, w, h / 2);
                                  g.setColour(juce::Colours::white.withAlpha(0.18f));
                                  // Taking h - h / 2 gives an odd spare row to the light half, so
                                  // no row is left unpainted; a height of 8 splits into 4 and 4.
                                  g.fillRect(0, h / 2, w, h - h / 2);
                              })
         && ok;
    const auto tab = [](juce::Colour board, juce::Colour stroke) {
        return [board, stroke](juce::Graphics& g, int w, int h) {
            // At 48 by 48 this leaves a board 36 wide and 28 high, from (6, 10) to (42, 38).
            const auto r = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(6.0f, 10.0f);
            g.setColour(juce::Colour(120, 84, 50));
            // The brown frame is painted first and 3 pixels larger on each side; the board then
            // covers its middle and leaves a border.
            g.fillRoundedRectangle(r.expanded(3.0f), 3.0f);
            g.setColour(board);
            g.fillRect(r);
            g.setColour(stroke);
            juce::Path scribble;
            scribble.startNewSubPath(r.getX() + 5.0f, r.getBottom() - 8.0f);
            // The control points pull first up and then down, giving an S-shaped scribble. At 48
            // by 48 it goes from (11, 30) to (37, 18) with controls at (18, 12) and (24, 36).
            scribble.cubicTo(r.getX() + 12.0f, r.getY() + 2.0f, r.getCentreX(), r.getBottom() - 2.0f,
                             r.getRight() - 5.0f, r.getY() + 8.0f);
            g.strokePath(scribble, juce::PathStrokeType(2.5f));
        };
    };
    ok = ArtworkRegistry::add("chalkboardAdjustTab", 48, 48, tab(juce::Colour(40, 60, 48), artwork::lightText)) && ok;
    // Selection shows in the scribble's colour alone; the board and frame match the unselected
    // tab.
    ok = ArtworkRegistry::add("chalkboardAdjustTabSelected", 48, 48, tab(juce::Colour(40, 60, 48), artwork::turquoise))
         && ok;
    return ok;
}();
}
