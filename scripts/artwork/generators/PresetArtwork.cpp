// Pictures of the preset strip: the thumbnail shadow and badges, the style and
// product tabs, the tab bar, the scroll arrows, the round save / delete /
// randomise buttons and the show and hide chevrons. All at twice the size at
// which they are drawn.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
// Registers drawing callbacks for the strip's pictures under the names by which they are looked
// up. Shapes that come in several states share one drawing function, and the add... helpers loop
// over the states, build a name from a prefix and suffixes, and capture the state in a lambda. The
// last constant, registered, calls everything during static initialisation. Constants in one
// source file are initialised from top to bottom, so the colours must stay above it: addStyleTabs
// copies two of them while it registers.
const juce::Colour tabFill(0xe6, 0xe6, 0xe6);
const juce::Colour tabSelectedFill(0x51, 0xc4, 0xd4);
const juce::Colour tabTopLine(0xc3, 0xc5, 0xc6);
const juce::Colour tabBottomLine(0xb3, 0xb3, 0xb3);
const juce::Colour tabSeparator(0xcc, 0xcc, 0xcc);
const juce::Colour arrowColour(0x4f, 0xc3, 0xd4);
const juce::Colour arrowPressed(0x60, 0x63, 0x66);
const juce::Colour categoryDark(0x2f, 0x2f, 0x2f);
const juce::Colour categoryLight(0xdf, 0xdf, 0xdf);
const juce::Colour discDark(0x41, 0x41, 0x41);
const juce::Colour discLight(0xe6, 0xe6, 0xe6);
const juce::Colour chevronDark(0x4d, 0x4d, 0x4d);

//==============================================================================
// Thumbnail pictures.

// A soft shadow around the thumbnail square: the thumbnail sits at the top
// left, the shadow falls to the right and below.
void drawShadow(juce::Graphics& g, int w, int h)
{
    const float inset = 6.0f;
    // Two of the three insets end up at the right and bottom, where the shadow falls. At 220 the
    // square is 202 wide; the widest layer, moved by 4 and grown by 7.5, ends at 219.5, just
    // inside the picture.
    const juce::Rectangle<float> square(inset, inset, (float) w - 3.0f * inset, (float) h - 3.0f * inset);
    for (int i = 0; i < 6; ++i)
    {
        // Each layer is larger than the one before and equally faint. Where all six overlap the
        // black adds up to about 43 percent (1 - 0.91^6), while the outermost ring keeps 9
        // percent, which makes the soft falloff.
        const float grow = (float) i * 1.5f;
        g.setColour(juce::Colour(0, 0, 0).withAlpha(0.09f));
        g.fillRoundedRectangle(square.translated(3.0f, 4.0f).expanded(grow), 4.0f + grow);
    }
    g.setColour(juce::Colour(24, 24, 24).withAlpha(0.55f));
    g.fillRect(square.translated(2.0f, 2.0f));
}

// A blue disc with a white cross: deletes the preset.
void drawDeleteBadge(juce::Graphics& g, int w, int h)
{
    // The margin leaves room for the white outline, which is centred on the edge and so reaches
    // 1.5 beyond the disc.
    const auto disc = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(3.0f);
    juce::Path circle;
    circle.addEllipse(disc);
    juce::DropShadow(juce::Colours::black.withAlpha(0.5f), 4, { 0, 2 }).drawForPath(g, circle);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0x6f, 0xd6, 0xe4), disc.getCentreX(), disc.getY(),
                                           juce::Colour(0x2f, 0xa4, 0xb6), disc.getCentreX(), disc.getBottom(), false));
    g.fillPath(circle);
    g.setColour(juce::Colours::white);
    g.strokePath(circle, juce::PathStrokeType(3.0f));
    const float cx = disc.getCentreX(), cy = disc.getCentreY(), r = disc.getWidth() * 0.2f;
    juce::Path cross;
    cross.startNewSubPath(cx - r, cy - r);
    cross.lineTo(cx + r, cy + r);
    // A second sub-path lifts the pen, so both bars of the cross are stroked in one call.
    cross.startNewSubPath(cx + r, cy - r);
    cross.lineTo(cx - r, cy + r);
    g.strokePath(cross, juce::PathStrokeType(5.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

// Mind the order: this takes the outer radius first, while addStar takes the inner one first. The
// start angle of 0 puts a point at the top.
juce::Path starPath(float cx, float cy, float outer, float inner)
{
    juce::Path star;
    star.addStar({ cx, cy }, 5, inner, outer, 0.0f);
    return star;
}

// A filled gold star (a favourite) or an outlined one.
void drawStar(juce::Graphics& g, int w, int h, bool favourite)
{
    // A star with its point up reaches its full radius above the centre but only about 0.81 of it
    // below, so the centre moves down by one. At 46 the star runs from about 3.8 to 40.4.
    const float cx = (float) w / 2.0f, cy = (float) h / 2.0f + 1.0f;
    const auto star = starPath(cx, cy, (float) w * 0.44f, (float) w * 0.19f);
    juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 4, { 0, 2 }).drawForPath(g, star);
    if (favourite)
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff, 0xe2, 0x6a), cx, 0.0f, juce::Colour(0xf0, 0xa8, 0x16),
                                               cx, (float) h, false));
        g.fillPath(star);
        g.setColour(juce::Colour(0x9a, 0x62, 0x06));
        g.strokePath(star, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved));
    }
    else
    {
        // The fill is a translucent dark tint, so the white outline stands out while the picture
        // beneath still shows through.
        g.setColour(juce::Colours::black.withAlpha(0.35f));
        g.fillPath(star);
        g.setColour(juce::Colours::white);
        g.strokePath(star, juce::PathStrokeType(3.0f, juce::PathStrokeType::curved));
    }
}

// Two offset sheets: a preset of several layers.
void drawLayerBadge(juce::Graphics& g, int w, int h)
{
    const float s = (float) w * 0.5f;
    // Both sides use the width, which keeps the sheets square. At 46 they are 23 wide, and the
    // front one lies about 8.3 to the left of and 11 below the back one.
    const juce::Rectangle<float> back((float) w * 0.32f, (float) h * 0.14f, s, s);
    const auto front = back.translated(-(float) w * 0.18f, (float) h * 0.24f);
    // The back sheet comes first so that the front one, with its shadow and outline, covers it.
    for (const auto& [sheet, fill] : { std::pair { back, juce::Colour(0x2f, 0xa4, 0xb6) },
                                       std::pair { front, juce::Colour(0x6f, 0xd6, 0xe4) } })
    {
        juce::Path p;
        p.addRoundedRectangle(sheet, 4.0f);
        juce::DropShadow(juce::Colours::black.withAlpha(0.5f), 3, { 0, 1 }).drawForPath(g, p);
        g.setColour(fill);
        g.fillPath(p);
        g.setColour(juce::Colours::white);
        g.strokePath(p, juce::PathStrokeType(2.5f));
    }
}

//==============================================================================
// Tabs.

struct TabLook
{
    // The looks are built with braces by position, so the order of these fields matters to the
    // callers.
    juce::Colour fill;
    bool topLine;
    // Has an effect only when drawTab is called with separators on.
    bool rightSeparator;
};

// A style tab, or the tab bar behind the tabs (without separators). Lines are
// one drawn pixel: two picture pixels.
void drawTab(juce::Graphics& g, int w, int h, TabLook look, bool separators)
{
    g.fillAll(look.fill);
    if (look.topLine)
    {
        g.setColour(tabTopLine);
        g.fillRect(0, 0, w, 2);
    }
    g.setColour(tabBottomLine);
    g.fillRect(0, h - 2, w, 2);
    if (separators)
    {
        g.setColour(tabSeparator);
        // The separator stays between the horizontal lines: at height 56 it starts at 2 and is 52
        // high with a top line, or starts at 0 and is 54 high without one. Every tab draws its
        // left separator; the right one is left to the neighbour, except on the last tab.
        g.fillRect(0, look.topLine ? 2 : 0, 2, h - (look.topLine ? 4 : 2));
        if (look.rightSeparator)
            g.fillRect(w - 2, look.topLine ? 2 : 0, 2, h - (look.topLine ? 4 : 2));
    }
}

// Registers four pictures for a prefix: the prefix alone, then with Selected, Last and
// LastSelected. The suffix order is part of the name, so a lookup has to use the same order.
bool addStyleTabs(const juce::String& prefix, bool topLine)
{
    bool ok = true;
    for (const bool last : { false, true })
        for (const bool selected : { false, true })
        {
            const juce::String name = prefix + (last ? "Last" : "") + (selected ? "Selected" : "");
            const TabLook look { selected ? tabSelectedFill : tabFill, topLine, last };
            // The add stands to the left of && so that it runs even when an earlier one returned
            // false; the result still reports any failure. The look is captured by value because
            // the loop's copy ends with each pass.
            ok = ArtworkRegistry::add(name, 214, 56, [look](juce::Graphics& g, int w, int h) { drawTab(g, w, h, look, true); })
                 && ok;
        }
    return ok;
}

// A product tab: dark normally, light when selected, with a lighter top edge,
// a dark bottom edge and separators.
void drawCategoryTab(juce::Graphics& g, int w, int h, bool selected, bool last)
{
    const juce::Colour fill = selected ? categoryLight : categoryDark;
    g.setGradientFill(juce::ColourGradient(fill.brighter(0.08f), 0.0f, 0.0f, fill.darker(0.08f), 0.0f, (float) h, false));
    // Without an argument fillAll uses the current fill, here the gradient set above.
    g.fillAll();
    g.setColour(selected ? juce::Colour(0xf4, 0xf4, 0xf4) : juce::Colour(0x48, 0x48, 0x48));
    g.fillRect(0, 0, w, 2);
    g.setColour(juce::Colour(0x1c, 0x1c, 0x1c));
    g.fillRect(0, h - 2, w, 2);
    g.setColour(selected ? juce::Colour(0xb8, 0xb8, 0xb8) : juce::Colour(0x1c, 0x1c, 0x1c));
    g.fillRect(0, 2, 2, h - 4);
    // Reuses the separator colour that is still set from the left edge.
    if (last)
        g.fillRect(w - 2, 2, 2, h - 4);
}

bool addCategoryTabs()
{
    bool ok = true;
    for (const bool last : { false, true })
        for (const bool selected : { false, true })
        {
            const juce::String name = juce::String("presetCategoryTab") + (last ? "Last" : "") + (selected ? "Selected" : "");
            ok = ArtworkRegistry::add(name, 202, 60, [selected, last](juce::Graphics& g, int w, int h) {
                     drawCategoryTab(g, w, h, selected, last);
                 })
                 && ok;
        }
    return ok;
}

//==============================================================================
// Arrows, round buttons and chevrons.

void drawArrow(juce::Graphics& g, int w, int h, bool pointsLeft, juce::Colour colour)
{
    // The triangle sits 2 above the middle. At 60 x 60, s is 10.2: the tip lies 10.2 to one side
    // of the centre, the base about 7.1 to the other, and the base is about 24.5 high.
    const float cx = (float) w / 2.0f, cy = (float) h / 2.0f - 2.0f, s = (float) w * 0.17f;
    juce::Path triangle;
    if (pointsLeft)
        triangle.addTriangle(cx - s, cy, cx + s * 0.7f, cy - s * 1.2f, cx + s * 0.7f, cy + s * 1.2f);
    else
        triangle.addTriangle(cx + s, cy, cx - s * 0.7f, cy - s * 1.2f, cx - s * 0.7f, cy + s * 1.2f);
    g.setColour(colour);
    g.fillPath(triangle);
}

// Here the suffix Down selects the arrowPressed colour, as in presetArrowLeftDown. In
// presetArrowDownDark and presetArrowDownLight, registered further below, it is the direction of a
// chevron.
bool addArrows()
{
    bool ok = true;
    for (const bool left : { true, false })
        for (const bool down : { false, true })
        {
            const juce::String name = juce::String(left ? "presetArrowLeft" : "presetArrowRight") + (down ? "Down" : "");
            ok = ArtworkRegistry::add(name, 60, 60, [left, down](juce::Graphics& g, int w, int h) {
                     drawArrow(g, w, h, left, down ? arrowPressed : arrowColour);
                 })
                 && ok;
        }
    return ok;
}

// The symbol on a round button. A new value needs its own case in drawDiscButton, whose switch has
// no default and would leave the disc empty.
enum class Glyph
{
    plus,
    minus,
    die
};

// The button shows above its top edge on the panel, so the disc sits in the
// lower part of the 44 x 44 square that stays in view.
void drawDiscButton(juce::Graphics& g, int w, int, Glyph glyph, bool dark)
{
    const float d = (float) w * 0.6f;
    // Everything follows from the width; the height is not used. At 88 the disc is 52.8 across,
    // its centre is at 48.4, and it runs from 22 to 74.8 down the picture.
    const juce::Rectangle<float> disc(((float) w - d) / 2.0f, (float) w * 0.55f - d / 2.0f, d, d);
    juce::Path circle;
    circle.addEllipse(disc);
    g.setColour(dark ? discDark : discLight);
    g.fillPath(circle);
    g.setColour(dark ? juce::Colour(0x5a, 0x5a, 0x5a) : juce::Colour(0xc8, 0xc8, 0xc8));
    g.strokePath(circle, juce::PathStrokeType(2.0f));
    const juce::Colour ink = dark ? juce::Colour(0xe6, 0xe6, 0xe6) : juce::Colour(0x41, 0x41, 0x41);
    g.setColour(ink);
    const float cx = disc.getCentreX(), cy = disc.getCentreY(), r = d * 0.26f, t = 4.0f;
    switch (glyph)
    {
        case Glyph::plus:
            g.fillRoundedRectangle(cx - r, cy - t / 2.0f, 2.0f * r, t, 1.5f);
            g.fillRoundedRectangle(cx - t / 2.0f, cy - r, t, 2.0f * r, 1.5f);
            break;
        case Glyph::minus:
            g.fillRoundedRectangle(cx - r, cy - t / 2.0f, 2.0f * r, t, 1.5f);
            break;
        case Glyph::die:
        {
            // The face is an outline of about 30 a side at 88, with the disc showing inside it.
            // The dots take the same ink and sit 0.55 r from the centre in both directions, plus
            // one in the middle.
            const juce::Rectangle<float> face(cx - r * 1.1f, cy - r * 1.1f, r * 2.2f, r * 2.2f);
            g.drawRoundedRectangle(face, 3.0f, 2.5f);
            const float p = r * 0.55f, dot = 4.0f;
            for (const auto& offset : { juce::Point<float>(-p, -p), juce::Point<float>(p, p), juce::Point<float>(0, 0),
                                        juce::Point<float>(p, -p), juce::Point<float>(-p, p) })
                g.fillEllipse(cx + offset.x - dot / 2.0f, cy + offset.y - dot / 2.0f, dot, dot);
            break;
        }
    }
}

bool addDiscButtons()
{
    const std::pair<const char*, Glyph> glyphs[] = { { "presetAdd", Glyph::plus },
                                                     { "presetRemove", Glyph::minus },
                                                     { "presetRandomize", Glyph::die } };
    bool ok = true;
    for (const auto& [prefix, glyph] : glyphs)
        for (const bool dark : { true, false })
        {
            // Before C++20 a lambda cannot capture a structured binding, so the glyph is copied
            // into an ordinary variable first.
            const Glyph kind = glyph;
            ok = ArtworkRegistry::add(juce::String(prefix) + (dark ? "Dark" : "Light"), 88, 88,
                                      [kind, dark](juce::Graphics& g, int w, int h) { drawDiscButton(g, w, h, kind, dark); })
                 && ok;
        }
    return ok;
}

void drawChevron(juce::Graphics& g, int w, int h, bool pointsUp, juce::Colour colour)
{
    const float cx = (float) w / 2.0f, cy = (float) h / 2.0f, sx = (float) w * 0.16f, sy = (float) h * 0.12f;
    // Since y grows downward, a positive s puts the ends above the tip and the chevron points
    // down; a negative one flips it. At 82 x 60 a downward chevron has its ends at 22.8 and its
    // tip at 37.2.
    const float s = pointsUp ? -sy : sy;
    juce::Path chevron;
    chevron.startNewSubPath(cx - sx, cy - s);
    chevron.lineTo(cx, cy + s);
    chevron.lineTo(cx + sx, cy - s);
    g.setColour(colour);
    g.strokePath(chevron, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The && chain runs from left to right and stops at the first false, so one failed registration
// here also skips everything listed after it, unlike the loops in the add... helpers. The lambdas
// fix the extra arguments of drawStar, drawTab and drawChevron, because a drawing callback
// receives just the context and the size.
const bool registered = ArtworkRegistry::add("presetShadowImage", 220, 220, drawShadow)
                        && ArtworkRegistry::add("deleteBadgeImage", 46, 46, drawDeleteBadge)
                        && ArtworkRegistry::add("favouriteStarImage", 46, 46,
                                                [](juce::Graphics& g, int w, int h) { drawStar(g, w, h, true); })
                        && ArtworkRegistry::add("plainStarImage", 46, 46,
                                                [](juce::Graphics& g, int w, int h) { drawStar(g, w, h, false); })
                        && ArtworkRegistry::add("layerPresetBadgeImage", 46, 46, drawLayerBadge)
                        && addStyleTabs("presetStyleTab", true) && addStyleTabs("presetStyleTabFlat", false)
                        && ArtworkRegistry::add("presetTabBar", 214, 56,
                                                [](juce::Graphics& g, int w, int h) {
                                                    drawTab(g, w, h, { tabFill, true, false }, false);
                                                })
                        && ArtworkRegistry::add("presetTabBarFlat", 214, 56,
                                                [](juce::Graphics& g, int w, int h) {
                                                    drawTab(g, w, h, { tabFill, false, false }, false);
                                                })
                        && addCategoryTabs() && addArrows() && addDiscButtons()
                        && ArtworkRegistry::add("presetArrowDownDark", 82, 60,
                                                [](juce::Graphics& g, int w, int h) {
                                                    drawChevron(g, w, h, false, chevronDark);
                                                })
                        && ArtworkRegistry::add("presetArrowDownLight", 82, 60,
                                                [](juce::Graphics& g, int w, int h) {
                                                    drawChevron(g, w, h, false, juce::Colours::white);
                                                })
                        && ArtworkRegistry::add("presetArrowUp", 82, 60, [](juce::Graphics& g, int w, int h) {
                               drawChevron(g, w, h, true, juce::Colours::white);
                           });
}
