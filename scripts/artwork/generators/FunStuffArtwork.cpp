// Pictures of the placed fun items: the bubble editor's icons, buttons, bars
// and backgrounds, the rotate grip, and the action buttons that the fun-stuff
// tool draws around a selected item.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"
#include "ArtworkShapes.h"

#include <cmath>

namespace
{
// These colours, and actionGrey further down, are defined above the registration constant because
// globals in one source file are initialised in order of definition. Moving them below it would
// let a drawing function that runs during registration read a colour not yet set up.
const juce::Colour iconGrey(196, 198, 202);
const juce::Colour darkFace(38, 39, 42);
const juce::Colour rimLight(225, 225, 225);

// Gives the drawing functions the full picture as a float rectangle, which they then inset by a
// fixed margin or by a share of the size.
juce::Rectangle<float> areaOf(int w, int h)
{
    return { 0.0f, 0.0f, (float) w, (float) h };
}

// Four text lines, each shorter than the one above in turn, set flush left,
// centred or flush right (0, 1, 2).
void drawAlignment(juce::Graphics& g, int w, int h, int alignment)
{
    // Line lengths are fractions of the widest line, which takes 72% of the width. Vertically the
    // lines start at 20%, repeat every 20% and are 10% thick, so the last one ends at 90% of the
    // height.
    const float lengths[] = { 1.0f, 0.62f, 0.86f, 0.5f };
    const float left = (float) w * 0.14f, full = (float) w * 0.72f;
    const float thick = (float) h * 0.1f, step = (float) h * 0.2f, top = (float) h * 0.2f;
    g.setColour(iconGrey);
    for (int i = 0; i < 4; ++i)
    {
        const float length = full * lengths[i];
        // Values other than 0 and 1 are set flush right. When centred at width 48, the second line
        // is about 21.4 long out of 34.6, so it starts about 6.6 further right than the first.
        const float x = alignment == 0 ? left : alignment == 1 ? left + (full - length) / 2.0f : left + full - length;
        g.fillRoundedRectangle(x, top + step * (float) i, length, thick, thick / 2.0f);
    }
}

// A rounded button face with a soft vertical gradient; pressed faces are darker
// and lit from below.
void drawButtonFace(juce::Graphics& g, int w, int h, bool pressed, bool textured)
{
    const auto box = areaOf(w, h).reduced(2.0f);
    // The pressed face runs from dark at the top to lighter at the bottom, the reverse of the
    // normal one, which makes it look pushed in.
    const juce::Colour top = pressed ? juce::Colour(40, 41, 44) : juce::Colour(92, 94, 99);
    const juce::Colour bottom = pressed ? juce::Colour(70, 72, 76) : juce::Colour(52, 53, 57);
    g.setGradientFill(juce::ColourGradient(top, 0.0f, box.getY(), bottom, 0.0f, box.getBottom(), false));
    g.fillRoundedRectangle(box, 8.0f);
    if (textured)
    {
        // Fine diagonal hatching, like a brushed surface.
        juce::Graphics::ScopedSaveState saved(g);
        // The hatching lines overshoot the face and are cut to its rounded shape. The saved state
        // is restored when this block ends, so the clip does not trim the rim, half of whose
        // stroke lies outside the box.
        juce::Path clip;
        clip.addRoundedRectangle(box, 8.0f);
        g.reduceClipRegion(clip);
        g.setColour(juce::Colours::white.withAlpha(pressed ? 0.035f : 0.06f));
        // Each line climbs at 45 degrees from the bottom edge to the top, moving right by the box
        // height. Starting one box height left of zero is what fills the upper left corner: at 118
        // by 60 the first line goes from (-56, 58) to (0, 2).
        for (float x = -box.getHeight(); x < box.getRight(); x += 4.0f)
            g.drawLine(x, box.getBottom(), x + box.getHeight(), box.getY(), 1.0f);
    }
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawRoundedRectangle(box, 8.0f, 1.5f);
    g.setColour(juce::Colours::white.withAlpha(pressed ? 0.08f : 0.22f));
    // The highlight stops 8 short of each side, the corner radius, so it stays on the straight
    // part of the top edge.
    g.drawLine(box.getX() + 8.0f, box.getY() + 1.5f, box.getRight() - 8.0f, box.getY() + 1.5f, 1.0f);
}

void drawTextColourButton(juce::Graphics& g, int w, int h)
{
    g.setColour(iconGrey);
    // Letter and bar share the height: at 46 by 52 the text area ends at 40 and the bar runs from
    // about 39.7 to 47, leaving 5 free below.
    g.setFont(juce::Font((float) h * 0.62f, juce::Font::bold));
    g.drawText("A", juce::Rectangle<int>(0, 0, w, (int) ((float) h * 0.78f)), juce::Justification::centred);
    const float bar = (float) h * 0.14f;
    // Both end points have the same y, so the colours change from left to right only. The extra
    // stop at the middle puts green between the red and the blue.
    juce::ColourGradient rainbow(juce::Colour(230, 60, 60), 6.0f, 0.0f, juce::Colour(60, 90, 230), (float) w - 6.0f,
                                 0.0f, false);
    rainbow.addColour(0.5, juce::Colour(80, 200, 90));
    g.setGradientFill(rainbow);
    g.fillRoundedRectangle(6.0f, (float) h - bar - 5.0f, (float) w - 12.0f, bar, bar / 2.0f);
}

void drawCalendar(juce::Graphics& g, int w, int h)
{
    // The margin above the page also has to hold the binding rings, which rise 4 above its top
    // edge; at height 50 the margin is 6.
    const auto page = areaOf(w, h).reduced((float) w * 0.16f, (float) h * 0.12f);
    g.setColour(iconGrey);
    g.fillRoundedRectangle(page, 4.0f);
    g.setColour(juce::Colour(200, 62, 58));
    g.fillRoundedRectangle(page.withHeight(page.getHeight() * 0.3f), 4.0f);
    // This plain strip covers the lower half of the red header and squares off its bottom corners,
    // so that just the top ones, shared with the page, stay rounded.
    g.fillRect(page.withTrimmedTop(page.getHeight() * 0.15f).withHeight(page.getHeight() * 0.15f));
    // Two binding rings and a grid of days.
    g.setColour(darkFace);
    for (float x : { page.getX() + page.getWidth() * 0.28f, page.getX() + page.getWidth() * 0.72f })
        g.fillRoundedRectangle(x - 2.0f, page.getY() - 4.0f, 4.0f, 9.0f, 2.0f);
    // The width is split into five cells for four columns. Day marks start 0.6 of a cell in and
    // are 0.6 wide, so the last one ends at 4.2 cells. Rows start at 40%, 58% and 76% of the page
    // height, below the header's 30%.
    const float cell = page.getWidth() / 5.0f, rowTop = page.getY() + page.getHeight() * 0.4f;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            g.fillRect(page.getX() + cell * (0.6f + (float) column), rowTop + (float) row * page.getHeight() * 0.18f,
                       cell * 0.6f, page.getHeight() * 0.1f);
}

void drawClearText(juce::Graphics& g, int w, int h)
{
    // A key shape pointing left with a cross inside.
    const auto box = areaOf(w, h).reduced((float) w * 0.14f, (float) h * 0.22f);
    juce::Path key;
    key.startNewSubPath(box.getX(), box.getCentreY());
    // The slanted edge goes half the box height to the right while it rises half the box height,
    // so the nose is cut at 45 degrees whatever the picture's proportions.
    key.lineTo(box.getX() + box.getHeight() * 0.5f, box.getY());
    key.lineTo(box.getRight(), box.getY());
    key.lineTo(box.getRight(), box.getBottom());
    key.lineTo(box.getX() + box.getHeight() * 0.5f, box.getBottom());
    key.closeSubPath();
    g.setColour(iconGrey);
    g.fillPath(key);
    // The cross sits to the right of the box centre by a fifth of the height, to balance the space
    // the pointed left end takes away.
    const float cx = box.getCentreX() + box.getHeight() * 0.2f, cy = box.getCentreY(), r = box.getHeight() * 0.22f;
    g.setColour(darkFace);
    g.drawLine(cx - r, cy - r, cx + r, cy + r, 3.0f);
    g.drawLine(cx + r, cy - r, cx - r, cy + r, 3.0f);
}

void drawKeyboard(juce::Graphics& g, int w, int h)
{
    const auto body = areaOf(w, h).reduced((float) w * 0.1f, (float) h * 0.2f);
    g.setColour(iconGrey);
    g.drawRoundedRectangle(body, 4.0f, 2.5f);
    // The body is eight keys wide. Six keys per row start one key in, and the second row is
    // shifted by 0.4 of a key, so its last key ends at 7.1 and stays inside the frame.
    const float key = body.getWidth() / 8.0f;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 6; ++column)
            g.fillRect(body.getX() + key * (1.0f + (float) column) + (float) row * key * 0.4f,
                       body.getY() + body.getHeight() * (0.2f + 0.27f * (float) row), key * 0.7f,
                       body.getHeight() * 0.18f);
    // The space bar spans keys 2 to 6 of 8 and is therefore centred. It begins at 74% of the body
    // height, below the second row, which ends at 65%.
    g.fillRect(body.getX() + key * 2.0f, body.getY() + body.getHeight() * 0.74f, key * 4.0f, body.getHeight() * 0.14f);
}

void drawCloseButton(juce::Graphics& g, int w, int h, bool over)
{
    // The disc comes first: the cross is painted over it and takes its position from the returned
    // rectangle. Hovering changes just the fill, from dark to red.
    const auto disc = artwork::drawRimmedDisc(g, w, h, over ? juce::Colour(190, 48, 44) : darkFace, rimLight, 0.55f);
    artwork::drawCross(g, disc, 0.2f);
}

void drawRotateGrip(juce::Graphics& g, int w, int h)
{
    const auto area = areaOf(w, h).reduced(20.0f);
    juce::Path ring;
    // This ellipse is neither filled nor stroked; it serves as the shape for the shadow. It is 10
    // smaller on each side than the arrow's box, and the shadow must be laid down before the arrow
    // that covers it.
    ring.addEllipse(area.reduced(40.0f));
    juce::DropShadow(juce::Colours::black.withAlpha(0.5f), 12, { 0, 4 }).drawForPath(g, ring);
    artwork::drawCircularArrow(g, area.reduced(30.0f), juce::Colours::white.withAlpha(0.9f), 22.0f, 0.4f, 5.6f);
}

// A dark bar with a faint top highlight; RGB, no alpha.
juce::Image makeTextBar(int w, int h)
{
    // The image is built here because it needs the RGB format, and it is registered through
    // addImage, which takes a function returning a finished picture. With no alpha, whatever is
    // left unpainted would be opaque, so the gradient fills the entire area before the edge lines
    // are added.
    juce::Image image(juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setGradientFill(juce::ColourGradient(juce::Colour(66, 68, 72), 0.0f, 0.0f, juce::Colour(28, 29, 31), 0.0f,
                                           (float) h, false));
    g.fillAll();
    g.setColour(juce::Colour(110, 112, 116));
    g.fillRect(0, 0, w, 2);
    g.setColour(juce::Colour(14, 14, 15));
    g.fillRect(0, h - 2, w, 2);
    return image;
}

// Ruled note paper with a margin line; RGB, no alpha.
juce::Image makeEditorBackground(int w, int h)
{
    juce::Image image(juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setGradientFill(juce::ColourGradient(juce::Colour(250, 247, 232), 0.0f, 0.0f, juce::Colour(238, 233, 212),
                                           0.0f, (float) h, false));
    g.fillAll();
    g.setColour(juce::Colour(160, 190, 220));
    // Rules start below a blank heading space and repeat every 56. At height 960 the first is at
    // 120 and the last at 904, since the next would fall on 960 and the loop stops there.
    for (int y = 120; y < h; y += 56)
        g.fillRect(0, y, w, 2);
    g.setColour(juce::Colour(220, 120, 120));
    // The margin line is drawn after the rules so that it runs unbroken across them.
    g.fillRect(88, 0, 3, h);
    return image;
}

void drawEditorPanel(juce::Graphics& g, int w, int h)
{
    // The inset of 4 leaves room for the outline, which is 3 thick and extends 1.5 beyond the box.
    const auto box = areaOf(w, h).reduced(4.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(58, 60, 64).withAlpha(0.96f), 0.0f, 0.0f,
                                           juce::Colour(30, 31, 34).withAlpha(0.96f), 0.0f, (float) h, false));
    g.fillRoundedRectangle(box, 16.0f);
    g.setColour(juce::Colour(12, 12, 13));
    g.drawRoundedRectangle(box, 16.0f, 3.0f);
    g.setColour(juce::Colours::white.withAlpha(0.16f));
    // The highlight keeps clear of the rounded corners by their radius of 16. It covers 2 to 4
    // below the top edge, just under the outline, which reaches 1.5 inward.
    g.drawLine(box.getX() + 16.0f, box.getY() + 3.0f, box.getRight() - 16.0f, box.getY() + 3.0f, 2.0f);
}

// A serif-less "T", optionally with a wrap arrow bending round its right side.
void drawTextTool(juce::Graphics& g, int w, int h, bool wrap)
{
    const float W = (float) w, H = (float) h;
    g.setColour(iconGrey);
    // With the arrow, the letter shifts left and leaves the right third of the picture free;
    // without it, the letter is centred. The stem follows the middle of the bar in both cases.
    const float left = wrap ? W * 0.12f : W * 0.24f, right = wrap ? W * 0.62f : W * 0.76f;
    g.fillRect(left, H * 0.16f, right - left, H * 0.14f);
    g.fillRect((left + right) / 2.0f - W * 0.07f, H * 0.16f, W * 0.14f, H * 0.68f);
    if (! wrap)
        return;
    juce::Path arrow;
    arrow.startNewSubPath(W * 0.7f, H * 0.26f);
    // Both control points lie far to the right, so the curve bulges outward and comes back heading
    // left. It ends at 74% of the width, inside the arrow head, which spans 66% to 78% and hides
    // the join.
    arrow.cubicTo(W * 0.98f, H * 0.26f, W * 0.98f, H * 0.72f, W * 0.74f, H * 0.72f);
    g.strokePath(arrow, juce::PathStrokeType(2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path head;
    head.startNewSubPath(W * 0.66f, H * 0.72f);
    head.lineTo(W * 0.78f, H * 0.6f);
    head.lineTo(W * 0.78f, H * 0.84f);
    head.closeSubPath();
    g.fillPath(head);
}

// The fun-stuff tool's action buttons: symbols on a grey disc with a light rim.
juce::Rectangle<float> actionDisc(juce::Graphics& g, int w, int h, juce::Colour fill)
{
    // The shared rim colour and thickness are set here, so callers choose just the fill. The
    // returned rectangle is what they use to place and scale their symbol.
    return artwork::drawRimmedDisc(g, w, h, fill, rimLight, 0.55f);
}

void drawPadlock(juce::Graphics& g, const juce::Rectangle<float>& disc, bool open)
{
    const float s = disc.getWidth(), cx = disc.getCentreX(), cy = disc.getCentreY();
    // Parts are sized as fractions of the disc's width, so the lock scales with the button. The
    // body starts slightly above the centre, which leaves the upper half for the shackle.
    const juce::Rectangle<float> body(cx - s * 0.24f, cy - s * 0.04f, s * 0.48f, s * 0.34f);
    juce::Path shackle;
    const float r = s * 0.15f, top = body.getY() - s * 0.16f;
    const float shift = open ? s * 0.18f : 0.0f;
    shackle.startNewSubPath(cx - r, body.getY());
    shackle.lineTo(cx - r, top);
    // Angles count clockwise from the top, so the arc goes from the left side over the top to the
    // right. The final false continues the current line instead of starting a new piece, which
    // keeps leg and arc joined.
    shackle.addCentredArc(cx, top, r, r, 0.0f, -juce::MathConstants<float>::halfPi,
                          juce::MathConstants<float>::halfPi, false);
    // A closed lock's right leg comes down to the body, 0.16 of the disc width below the arc's
    // centre. An open one ends slightly above that centre, so a gap shows over the body.
    shackle.lineTo(cx + r, top + (open ? -shift * 0.2f : s * 0.16f));
    g.setColour(artwork::lightText);
    // When open, the whole shackle is also raised by about 0.06 of the disc width and nudged left
    // by about 0.02.
    g.strokePath(shackle, juce::PathStrokeType(s * 0.08f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                 juce::AffineTransform::translation(open ? -shift * 0.1f : 0.0f, open ? -shift * 0.35f : 0.0f));
    // The body is painted after the shackle so that it hides the rounded ends of a closed lock's
    // legs.
    g.fillRoundedRectangle(body, s * 0.06f);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillEllipse(cx - s * 0.04f, body.getCentreY() - s * 0.06f, s * 0.08f, s * 0.08f);
}

void drawPencil(juce::Graphics& g, const juce::Rectangle<float>& disc)
{
    const float cx = disc.getCentreX(), cy = disc.getCentreY(), s = disc.getWidth();
    const float length = s * 0.6f, thick = s * 0.16f, left = cx - length / 2.0f;
    // The pencil is built lying flat with its point to the left, then turned 45 degrees
    // anticlockwise about the disc's centre, which brings the point to the lower left.
    const auto turn = juce::AffineTransform::rotation(-juce::MathConstants<float>::pi / 4.0f, cx, cy);
    juce::Path pencil;
    pencil.startNewSubPath(left, cy);
    pencil.lineTo(left + thick * 1.3f, cy - thick / 2.0f);
    pencil.lineTo(left + length, cy - thick / 2.0f);
    pencil.lineTo(left + length, cy + thick / 2.0f);
    pencil.lineTo(left + thick * 1.3f, cy + thick / 2.0f);
    pencil.closeSubPath();
    g.setColour(artwork::lightText);
    g.fillPath(pencil, turn);
    // The collar marks where the tapered point meets the shaft. It is laid out in the same flat
    // position, so it needs the same turn to stay on the pencil.
    juce::Path collar;
    collar.startNewSubPath(left + thick * 1.3f, cy - thick / 2.0f);
    collar.lineTo(left + thick * 1.3f, cy + thick / 2.0f);
    g.setColour(juce::Colour(70, 72, 76));
    g.strokePath(collar, juce::PathStrokeType(1.2f), turn);
}

void drawDuplicateSymbol(juce::Graphics& g, const juce::Rectangle<float>& disc)
{
    // Here s is the width of one sheet, not of the disc. The back sheet starts 0.8 s left of the
    // centre and the front one ends 0.75 s right of it, so the pair looks centred.
    const float s = disc.getWidth() * 0.34f, cx = disc.getCentreX(), cy = disc.getCentreY();
    const juce::Rectangle<float> back(cx - s * 0.8f, cy - s * 0.8f, s, s * 1.1f);
    // The back sheet has to come first. The front sheet's darker surround, 1.5 wider on each side,
    // then cuts into it and keeps the two light shapes apart.
    for (const auto& sheet : { back, back.translated(s * 0.55f, s * 0.45f) })
    {
        g.setColour(juce::Colour(96, 98, 102));
        g.fillRoundedRectangle(sheet.expanded(1.5f), 2.5f);
        g.setColour(artwork::lightText);
        g.fillRoundedRectangle(sheet, 2.0f);
    }
}

// Neutral fill for the delete, duplicate and edit buttons; the lock and reset buttons use red or
// blue instead.
const juce::Colour actionGrey(112, 114, 118);

// Registration happens while this constant is initialised, and a call that yields false keeps the
// following ones from running. The sizes given here matter to the drawing code, because several
// shapes mix fixed margins with fractions of the size.
const bool registered =
    ArtworkRegistry::add("align_center", 48, 42, [](juce::Graphics& g, int w, int h) { drawAlignment(g, w, h, 1); })
    && ArtworkRegistry::add("align_left", 48, 42, [](juce::Graphics& g, int w, int h) { drawAlignment(g, w, h, 0); })
    && ArtworkRegistry::add("align_right", 48, 42, [](juce::Graphics& g, int w, int h) { drawAlignment(g, w, h, 2); })
    && ArtworkRegistry::add("butn-text-color", 46, 52, drawTextColourButton)
    && ArtworkRegistry::add("butn-textured-down", 118, 60,
                            [](juce::Graphics& g, int w, int h) { drawButtonFace(g, w, h, true, true); })
    && ArtworkRegistry::add("butn-textured", 118, 60,
                            [](juce::Graphics& g, int w, int h) { drawButtonFace(g, w, h, false, true); })
    && ArtworkRegistry::add("butn-top-down", 118, 54,
                            [](juce::Graphics& g, int w, int h) { drawButtonFace(g, w, h, true, false); })
    && ArtworkRegistry::add("butn-top", 118, 54,
                            [](juce::Graphics& g, int w, int h) { drawButtonFace(g, w, h, false, false); })
    && ArtworkRegistry::add("butn_calender", 58, 50, drawCalendar)
    && ArtworkRegistry::add("butn_clear-text", 70, 48, drawClearText)
    && ArtworkRegistry::add("butn_keyboard", 66, 54, drawKeyboard)
    && ArtworkRegistry::add("FunStuff-close-over", 69, 71,
                            [](juce::Graphics& g, int w, int h) { drawCloseButton(g, w, h, true); })
    && ArtworkRegistry::add("FunStuff-close", 69, 71,
                            [](juce::Graphics& g, int w, int h) { drawCloseButton(g, w, h, false); })
    && ArtworkRegistry::add("funStuffrotate", 377, 430, drawRotateGrip)
    && ArtworkRegistry::addImage("text-bar", 640, 88, makeTextBar)
    && ArtworkRegistry::addImage("text-editor_bkgnd", 640, 960, makeEditorBackground)
    && ArtworkRegistry::add("text-editor_panel", 640, 176, drawEditorPanel)
    && ArtworkRegistry::add("tool_text", 38, 34, [](juce::Graphics& g, int w, int h) { drawTextTool(g, w, h, false); })
    && ArtworkRegistry::add("tool_text_wrap", 38, 34,
                            [](juce::Graphics& g, int w, int h) { drawTextTool(g, w, h, true); })
    // The fun-stuff tool's buttons.
    && ArtworkRegistry::add("funStuffDeleteButton", 46, 46,
                            [](juce::Graphics& g, int w, int h) {
                                artwork::drawCross(g, actionDisc(g, w, h, actionGrey), 0.2f);
                            })
    && ArtworkRegistry::add("funStuffDuplicateButton", 46, 46,
                            [](juce::Graphics& g, int w, int h) {
                                drawDuplicateSymbol(g, actionDisc(g, w, h, actionGrey));
                            })
    && ArtworkRegistry::add("funStuffLockClosed", 46, 46,
                            [](juce::Graphics& g, int w, int h) {
                                // The fill carries the state as well as the shackle does: red for
                                // locked here, blue for open below.
                                drawPadlock(g, actionDisc(g, w, h, juce::Colour(196, 44, 40)), false);
                            })
    && ArtworkRegistry::add("funStuffLockOpen", 46, 46,
                            [](juce::Graphics& g, int w, int h) {
                                drawPadlock(g, actionDisc(g, w, h, juce::Colour(44, 110, 200)), true);
                            })
    && ArtworkRegistry::add("funStuffEditButton", 46, 46,
                            [](juce::Graphics& g, int w, int h) { drawPencil(g, actionDisc(g, w, h, actionGrey)); })
    && ArtworkRegistry::add("funStuffResetButton", 45, 45,
                            [](juce::Graphics& g, int w, int h) {
                                // The disc is kept in a variable because the arrow's inset is
                                // worked out from its width: 18% on each side.
                                const auto disc = actionDisc(g, w, h, juce::Colour(44, 110, 200));
                                artwork::drawCircularArrow(g, disc.reduced(disc.getWidth() * 0.18f), artwork::lightText, 3.0f,
                                                  0.5f, 5.5f);
                            })
    // The dark bar behind the bubble editor's font and colour row.
    && ArtworkRegistry::add("bubbleEditorBar", 198, 68, [](juce::Graphics& g, int w, int h) {
           // The bar covers its full rectangle without rounded corners or margin, with a faint
           // light row at the top and a dark one at the bottom drawn over the gradient.
           g.setGradientFill(juce::ColourGradient(juce::Colour(52, 54, 58), 0.0f, 0.0f, juce::Colour(22, 23, 25), 0.0f,
                                                  (float) h, false));
           g.fillAll();
           g.setColour(juce::Colours::white.withAlpha(0.12f));
           g.fillRect(0, 0, w, 1);
           g.setColour(juce::Colours::black.withAlpha(0.6f));
           g.fillRect(0, h - 1, w, 1);
       });
}
