// Pictures of the main window's top bar: the button icons, the pan tool's
// faces, the shadow under the bar and the effect panel's slide arrows.

#include "ArtworkColours.h"
#include "ArtworkRegistry.h"

namespace
{
// Defined above registered because variables in one file are initialised in order of definition;
// the drawing lambdas read it directly instead of capturing it.
const juce::Colour iconColour(222, 222, 222);
const float stroke = 3.6f;

// Round ends reach half the width past a line's end points, 1.8 pixels at the default 3.6. Allow
// for that when placing a line near another shape or the image edge.
juce::PathStrokeType iconStroke(float width = stroke)
{
    return juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

// A soft shadow under an icon shape, so it reads on the dark bar.
void fillWithShadow(juce::Graphics& g, const juce::Path& shape, juce::Colour colour)
{
    // The whole icon arrives as one path, so its parts share one shadow and none falls on a
    // neighbouring part. The shadow comes first, or it would darken the shape.
    juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 3, { 0, 1 }).drawForPath(g, shape);
    g.setColour(colour);
    g.fillPath(shape);
}

// Turns a line drawing into the filled shape its stroke would cover. That lets the icons below
// merge lines and solid parts into a single path for fillWithShadow, with a different width for a
// line where needed.
juce::Path stroked(const juce::Path& path, float width = stroke)
{
    juce::Path outline;
    iconStroke(width).createStrokedPath(outline, path);
    return outline;
}

// The icons are laid out in fixed pixel offsets from this point, so a larger image moves the icon
// and adds margin but doesn't scale it: 62 by 52 gives 31, 26 and 88 by 68 gives 44, 34.
juce::Point<float> centreOf(int w, int h)
{
    return { (float) w * 0.5f, (float) h * 0.5f };
}

// A photograph: a frame with two hills and a sun.
juce::Path photoShape(juce::Rectangle<float> frame)
{
    juce::Path shape = stroked([&] {
        juce::Path p;
        p.addRoundedRectangle(frame, 4.0f);
        return p;
    }());
    juce::Path hills;
    // The 5-pixel inset leaves 3.2 pixels clear between the hills and the frame's stroke, which
    // reaches 1.8 inward.
    const auto inner = frame.reduced(5.0f);
    hills.startNewSubPath(inner.getX(), inner.getBottom());
    hills.lineTo(inner.getX() + inner.getWidth() * 0.35f, inner.getY() + inner.getHeight() * 0.35f);
    hills.lineTo(inner.getX() + inner.getWidth() * 0.55f, inner.getY() + inner.getHeight() * 0.65f);
    hills.lineTo(inner.getX() + inner.getWidth() * 0.72f, inner.getY() + inner.getHeight() * 0.45f);
    hills.lineTo(inner.getRight(), inner.getBottom());
    hills.closeSubPath();
    shape.addPath(hills);
    shape.addEllipse(inner.getRight() - 9.0f, inner.getY() + 1.0f, 7.0f, 7.0f);
    return shape;
}

void drawGetPhoto(juce::Graphics& g, int w, int h)
{
    const auto c = centreOf(w, h);
    juce::Path shape = photoShape({ c.x - 21.0f, c.y - 12.0f, 36.0f, 28.0f });
    // A plus at the upper right: add a picture.
    juce::Path plus;
    // Both bars centre on c.x + 16.6, c.y - 14: 15 + 1.6 and -21 + 7 here, 9.6 + 7 and -15.6 + 1.6
    // for the other. Move them together.
    plus.addRectangle(c.x + 15.0f, c.y - 21.0f, 3.2f, 14.0f);
    plus.addRectangle(c.x + 9.6f, c.y - 15.6f, 14.0f, 3.2f);
    shape.addPath(plus);
    fillWithShadow(g, shape, iconColour);
}

void drawSavePhoto(juce::Graphics& g, int w, int h)
{
    const auto c = centreOf(w, h);
    juce::Path arrow;
    arrow.startNewSubPath(c.x, c.y - 19.0f);
    arrow.lineTo(c.x, c.y + 5.0f);
    // A new sub-path lifts the pen, so the head is its own V with its tip on the shaft's end at
    // c.y + 5; a lineTo would add a stray edge up to the barb.
    arrow.startNewSubPath(c.x - 9.0f, c.y - 4.0f);
    arrow.lineTo(c.x, c.y + 5.0f);
    arrow.lineTo(c.x + 9.0f, c.y - 4.0f);
    juce::Path tray;
    tray.startNewSubPath(c.x - 18.0f, c.y + 2.0f);
    tray.lineTo(c.x - 18.0f, c.y + 15.0f);
    tray.lineTo(c.x + 18.0f, c.y + 15.0f);
    tray.lineTo(c.x + 18.0f, c.y + 2.0f);
    juce::Path shape = stroked(arrow);
    shape.addPath(stroked(tray));
    fillWithShadow(g, shape, iconColour);
}

void drawCrop(juce::Graphics& g, int w, int h)
{
    const auto c = centreOf(w, h);
    juce::Path marks;
    // Two L-shaped lines, the second being the first with its x and y offsets swapped. They cross
    // at -12, -12 and 12, 12 from the centre and enclose a 24-pixel square.
    marks.startNewSubPath(c.x - 12.0f, c.y - 20.0f);
    marks.lineTo(c.x - 12.0f, c.y + 12.0f);
    marks.lineTo(c.x + 20.0f, c.y + 12.0f);
    marks.startNewSubPath(c.x - 20.0f, c.y - 12.0f);
    marks.lineTo(c.x + 12.0f, c.y - 12.0f);
    marks.lineTo(c.x + 12.0f, c.y + 20.0f);
    fillWithShadow(g, stroked(marks, 4.0f), iconColour);
}

// A curved arrow turning back to the left (mirrored: forward to the right).
void drawTurnArrow(juce::Graphics& g, int w, int h, bool forward)
{
    const auto c = centreOf(w, h);
    juce::Path arc;
    // JUCE measures arc angles clockwise from twelve o'clock. The arc starts at -103.5 degrees, a
    // little below its leftmost point, passes over the top and stops at 90 degrees on the right.
    arc.addCentredArc(c.x, c.y + 4.0f, 14.0f, 12.0f, 0.0f, -juce::MathConstants<float>::halfPi * 1.15f,
                      juce::MathConstants<float>::halfPi * 1.0f, true);
    juce::Path head;
    const float tipX = c.x - 17.0f, tipY = c.y - 6.0f;
    head.addTriangle(tipX - 6.0f, tipY, tipX + 7.0f, tipY - 8.5f, tipX + 7.0f, tipY + 8.5f);
    juce::Path shape = stroked(arc);
    shape.addPath(head);
    // Mirrors the joined arc and head about the vertical line through c.x, so the tip moves from
    // c.x - 23 to c.x + 23. The shadow is added afterwards and still falls downward.
    if (forward)
        shape.applyTransform(juce::AffineTransform::scale(-1.0f, 1.0f, c.x, c.y));
    fillWithShadow(g, shape, iconColour);
}

void drawMagnifier(juce::Graphics& g, int w, int h, bool plus)
{
    const auto c = centreOf(w, h);
    const juce::Point<float> lens(c.x - 3.0f, c.y - 3.0f);
    juce::Path ring;
    ring.addEllipse(lens.x - 11.0f, lens.y - 11.0f, 22.0f, 22.0f);
    juce::Path shape = stroked(ring);
    juce::Path handle;
    // The start lies about 12 pixels from the lens centre, inside the ring's outer edge at 12.8,
    // so handle and ring join without a gap.
    handle.startNewSubPath(lens.x + 8.5f, lens.y + 8.5f);
    handle.lineTo(lens.x + 17.0f, lens.y + 17.0f);
    shape.addPath(stroked(handle, 5.0f));
    shape.addRectangle(lens.x - 6.0f, lens.y - 1.5f, 12.0f, 3.0f);
    if (plus)
        shape.addRectangle(lens.x - 1.5f, lens.y - 6.0f, 3.0f, 12.0f);
    fillWithShadow(g, shape, iconColour);
}

// Before and after: one half of a square filled, the other drawn.
void drawOriginal(juce::Graphics& g, int w, int h)
{
    const auto c = centreOf(w, h);
    const juce::Rectangle<float> box(c.x - 17.0f, c.y - 15.0f, 34.0f, 30.0f);
    juce::Path frame;
    frame.addRoundedRectangle(box, 3.0f);
    juce::Path shape = stroked(frame);
    // withWidth keeps x and height, so the left half is filled. Its square corners don't show:
    // they lie 4.24 pixels from the centre of the rounding, and the frame's stroke reaches 4.8.
    shape.addRectangle(box.withWidth(box.getWidth() * 0.5f));
    fillWithShadow(g, shape, iconColour);
}

void drawNews(juce::Graphics& g, int w, int h)
{
    const auto c = centreOf(w, h);
    juce::Path bell;
    bell.startNewSubPath(c.x - 14.0f, c.y + 9.0f);
    bell.cubicTo(c.x - 10.0f, c.y + 4.0f, c.x - 12.0f, c.y - 16.0f, c.x, c.y - 16.0f);
    bell.cubicTo(c.x + 12.0f, c.y - 16.0f, c.x + 10.0f, c.y + 4.0f, c.x + 14.0f, c.y + 9.0f);
    bell.closeSubPath();
    bell.addEllipse(c.x - 4.0f, c.y + 10.0f, 8.0f, 7.0f);
    bell.addEllipse(c.x - 2.5f, c.y - 20.0f, 5.0f, 5.0f);
    fillWithShadow(g, bell, iconColour);
}

void drawInfo(juce::Graphics& g, int w, int h)
{
    const auto c = centreOf(w, h);
    juce::Path ring;
    ring.addEllipse(c.x - 17.0f, c.y - 17.0f, 34.0f, 34.0f);
    juce::Path shape = stroked(ring);
    shape.addEllipse(c.x - 2.6f, c.y - 11.0f, 5.2f, 5.2f);
    shape.addRoundedRectangle(c.x - 2.4f, c.y - 3.0f, 4.8f, 14.0f, 1.5f);
    fillWithShadow(g, shape, iconColour);
}

void drawProducts(juce::Graphics& g, int w, int h)
{
    const auto c = centreOf(w, h);
    juce::Path bag;
    bag.startNewSubPath(c.x - 15.0f, c.y - 7.0f);
    bag.lineTo(c.x + 15.0f, c.y - 7.0f);
    bag.lineTo(c.x + 17.0f, c.y + 17.0f);
    bag.lineTo(c.x - 17.0f, c.y + 17.0f);
    bag.closeSubPath();
    juce::Path shape = stroked(bag);
    juce::Path handle;
    // A half turn over the top, centred on the bag's upper edge, so both ends land on that edge at
    // c.x - 7.5 and c.x + 7.5.
    handle.addCentredArc(c.x, c.y - 7.0f, 7.5f, 9.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                         juce::MathConstants<float>::halfPi, true);
    shape.addPath(stroked(handle, 3.0f));
    fillWithShadow(g, shape, iconColour);
}

// Appends a die to shape and paints nothing itself. Pips are given as fractions of the face: on a
// 22-pixel face 0.5 is 11 from the edge, and subtracting the radius 2.6 gives the ellipse's
// corner.
void drawDie(juce::Path& shape, juce::Rectangle<float> face, float angle, const std::initializer_list<juce::Point<float>>& pips)
{
    juce::Path die;
    die.addRoundedRectangle(face, 4.0f);
    die = stroked(die, 3.0f);
    for (const auto& pip : pips)
        die.addEllipse(face.getX() + pip.x * face.getWidth() - 2.6f, face.getY() + pip.y * face.getHeight() - 2.6f,
                       5.2f, 5.2f);
    // Turning comes after the pips are added, so they rotate with the face; the angle is in
    // radians, clockwise when positive.
    die.applyTransform(juce::AffineTransform::rotation(angle, face.getCentreX(), face.getCentreY()));
    shape.addPath(die);
}

void drawRandomize(juce::Graphics& g, int w, int h)
{
    const auto c = centreOf(w, h);
    juce::Path shape;
    drawDie(shape, { c.x - 23.0f, c.y - 9.0f, 22.0f, 22.0f }, -0.25f, { { 0.28f, 0.28f }, { 0.72f, 0.72f } });
    drawDie(shape, { c.x + 1.0f, c.y - 14.0f, 22.0f, 22.0f }, 0.2f,
            { { 0.27f, 0.27f }, { 0.5f, 0.5f }, { 0.73f, 0.73f } });
    fillWithShadow(g, shape, iconColour);
}

// A hand, palm open: the pan tool.
juce::Path handShape(juce::Point<float> c)
{
    juce::Path hand;
    const float fingerW = 5.6f;
    // Heights of the finger tips from the centre. With a length of 18 the fingers end between -2
    // and 3, below the palm's top at -4, so they overlap it; a tip higher than -22 would open a
    // gap.
    const float tops[] = { -17.0f, -20.0f, -19.0f, -15.0f };
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRectangle(c.x - 12.0f + (float) i * 6.4f, c.y + tops[i], fingerW, 18.0f, fingerW * 0.5f);
    hand.addRoundedRectangle(c.x - 12.5f, c.y - 4.0f, 25.0f, 20.0f, 7.0f);
    juce::Path thumb;
    thumb.addRoundedRectangle(c.x - 21.0f, c.y - 6.0f, 5.6f, 16.0f, 2.8f);
    // A negative angle turns anticlockwise, so the thumb leans outward from a pivot near its lower
    // end.
    thumb.applyTransform(juce::AffineTransform::rotation(-0.6f, c.x - 18.0f, c.y + 8.0f));
    hand.addPath(thumb);
    return hand;
}

void drawPanTool(juce::Graphics& g, int w, int h, juce::Colour face, juce::Colour handColour)
{
    // A transparent face leaves the background unpainted, which is how the normal state shows just
    // the hand.
    if (! face.isTransparent())
        g.fillAll(face);
    fillWithShadow(g, handShape(centreOf(w, h)), handColour);
}

void drawTopBarShadow(juce::Graphics& g, int w, int h)
{
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.5f), 0.0f, 0.0f,
                                           juce::Colours::black.withAlpha(0.0f), 0.0f, (float) h, false));
    g.fillRect(0, 0, w, h);
}

// A tab hanging from the top bar with a double chevron pointing out of the
// panel (right, hide) or into the window (left, show).
void drawSlideArrow(juce::Graphics& g, int w, int h, bool pointsRight)
{
    const auto box = juce::Rectangle<float>(4.0f, 0.0f, (float) w - 8.0f, (float) h - 6.0f);
    juce::Path tab;
    // The four flags run top left, top right, bottom left, bottom right: only the lower corners
    // are rounded, and the upper edge stays flush with the image.
    tab.addRoundedRectangle(box.getX(), box.getY(), box.getWidth(), box.getHeight(), 10.0f, 10.0f, false, false, true,
                            true);
    juce::DropShadow(juce::Colours::black.withAlpha(0.5f), 5, { 0, 2 }).drawForPath(g, tab);
    g.setColour(juce::Colour(77, 77, 77));
    g.fillPath(tab);

    const auto c = box.getCentre();
    juce::Path chevrons;
    for (float dx : { -7.0f, 5.0f })
    {
        chevrons.startNewSubPath(c.x + dx - 4.0f, c.y - 10.0f);
        chevrons.lineTo(c.x + dx + 5.0f, c.y);
        chevrons.lineTo(c.x + dx - 4.0f, c.y + 10.0f);
    }
    juce::Path shape = stroked(chevrons, 4.0f);
    if (! pointsRight)
        shape.applyTransform(juce::AffineTransform::scale(-1.0f, 1.0f, c.x, c.y));
    g.setColour(artwork::lightText);
    g.fillPath(shape);
}

// Registers by side effect while static variables are initialised, in this order, until a call
// returns false. Undo and redo, the two magnifiers, the pan faces and the slide arrows share a
// drawing function and differ in the arguments their lambdas pass.
const bool registered =
    ArtworkRegistry::add("mainIconGetPhoto", 62, 52, drawGetPhoto)
    && ArtworkRegistry::add("mainIconSavePhoto", 64, 52, drawSavePhoto)
    && ArtworkRegistry::add("mainIconCrop", 56, 52, drawCrop)
    && ArtworkRegistry::add("mainIconUndo", 62, 52, [](juce::Graphics& g, int w, int h) { drawTurnArrow(g, w, h, false); })
    && ArtworkRegistry::add("mainIconRedo", 62, 52, [](juce::Graphics& g, int w, int h) { drawTurnArrow(g, w, h, true); })
    && ArtworkRegistry::add("mainIconZoomIn", 52, 52, [](juce::Graphics& g, int w, int h) { drawMagnifier(g, w, h, true); })
    && ArtworkRegistry::add("mainIconZoomOut", 52, 52,
                            [](juce::Graphics& g, int w, int h) { drawMagnifier(g, w, h, false); })
    && ArtworkRegistry::add("mainIconOriginal", 62, 52, drawOriginal)
    && ArtworkRegistry::add("mainIconNews", 52, 52, drawNews)
    && ArtworkRegistry::add("mainIconInfo", 88, 68, drawInfo)
    && ArtworkRegistry::add("mainIconProducts", 88, 68, drawProducts)
    && ArtworkRegistry::add("mainIconRandomize", 74, 52, drawRandomize)
    && ArtworkRegistry::add("panToolNormal", 102, 60,
                            [](juce::Graphics& g, int w, int h) {
                                drawPanTool(g, w, h, juce::Colours::transparentBlack, iconColour);
                            })
    && ArtworkRegistry::add("panToolOver", 102, 60,
                            [](juce::Graphics& g, int w, int h) {
                                drawPanTool(g, w, h, juce::Colour(56, 56, 57), juce::Colours::white);
                            })
    && ArtworkRegistry::add("panToolDown", 102, 60,
                            [](juce::Graphics& g, int w, int h) {
                                drawPanTool(g, w, h, juce::Colour(46, 46, 47), artwork::turquoise);
                            })
    && ArtworkRegistry::add("topBarShadow", 82, 16, drawTopBarShadow)
    && ArtworkRegistry::add("effectPanelHideArrow", 82, 60,
                            [](juce::Graphics& g, int w, int h) { drawSlideArrow(g, w, h, true); })
    && ArtworkRegistry::add("effectPanelShowArrow", 82, 60,
                            [](juce::Graphics& g, int w, int h) { drawSlideArrow(g, w, h, false); });
}
