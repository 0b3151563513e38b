// Pictures of the list controls: segment slices, the scrolling row's strips
// and arrows, pop-over rows, the image list's tiles, badge, ring and Close
// faces, and the composite-mode layer row backgrounds.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
// Segment slices are 12 source pixels wide; the outline is 2 source pixels
// (1 on screen), the ends curve with a radius of 10 (5 on screen) and the
// lowest pixel row stays transparent.
constexpr int kSliceWidth = 12;
// This radius belongs to the middle of the 2-pixel stroke, so the outline's outer edge curves with
// 11; the filled ends use kEndRadius + 1 to match it.
constexpr float kEndRadius = 10.0f;

enum class Slice
{
    leftEnd,
    leftEndFilled,
    middle,
    filled,
    divider,
    rightEnd,
    rightEndFilled
};

juce::Image segmentSlice(Slice kind, int h)
{
    auto image = ArtworkRegistry::newImage(kSliceWidth, h);
    juce::Graphics g(image);
    g.setColour(artwork::turquoise);
    const float w = (float) kSliceWidth;
    const float bottom = (float) h - 1.0f; // last row left transparent
    // The end shapes are cut from a rounded box that runs far past the slice.
    const auto endBox = [&](bool left) {
        // The left box runs from 1 to 61, the right one from 12 - 1 - 60 = -49 to 11. Its far end
        // falls outside the 12-pixel image and is clipped, so one curved end shows and the lines
        // run on to the cut edge.
        const float x = left ? 1.0f : w - 1.0f - 60.0f;
        // The stroke is centred on this box. At a height of 54 the box spans 1 to 52, so the
        // stroke covers 0 to 2 at the top and 51 to 53 at the bottom, the same rows as the bars of
        // the middle slice.
        return juce::Rectangle<float>(x, 1.0f, 60.0f, bottom - 2.0f);
    };
    switch (kind)
    {
        case Slice::leftEnd:
        case Slice::rightEnd:
            g.drawRoundedRectangle(endBox(kind == Slice::leftEnd), kEndRadius, 2.0f);
            break;
        case Slice::leftEndFilled:
        case Slice::rightEndFilled:
            // Growing the box and the radius by 1, half the stroke width, gives the outer edge of
            // the outlined end, so both versions have the same silhouette.
            g.fillRoundedRectangle(endBox(kind == Slice::leftEndFilled).expanded(1.0f), kEndRadius + 1.0f);
            break;
        case Slice::middle:
        case Slice::divider:
            g.fillRect(0.0f, 0.0f, w, 2.0f);
            g.fillRect(0.0f, bottom - 2.0f, w, 2.0f);
            if (kind == Slice::divider)
                g.fillRect(w - 2.0f, 0.0f, 2.0f, bottom);
            break;
        case Slice::filled:
            g.fillRect(0.0f, 0.0f, w, bottom);
            break;
    }
    return image;
}

bool addSegmentSet(const juce::String& prefix, int h)
{
    const std::pair<const char*, Slice> kinds[] = {
        { "LeftEnd", Slice::leftEnd }, { "LeftEndFilled", Slice::leftEndFilled }, { "Middle", Slice::middle },
        { "Filled", Slice::filled },   { "Divider", Slice::divider },             { "RightEnd", Slice::rightEnd },
        { "RightEndFilled", Slice::rightEndFilled }
    };
    bool ok = true;
    for (const auto& [suffix, kind] : kinds)
    {
        // A lambda can't capture a structured binding before C++20, hence the plain copy.
        const Slice k = kind;
        // The call stands before && ok so that it runs for every kind; with ok first, one false
        // result would skip the slices after it.
        ok = ArtworkRegistry::addImage(prefix + suffix, kSliceWidth, h, [k](int, int height) { return segmentSlice(k, height); })
             && ok;
    }
    return ok;
}

// Builds one pixel row per level, top to bottom, so the list length sets the image height. The
// strips registered below ignore the height passed to their lambdas, so their lists must hold four
// levels to match the registered 4. Levels have to stay within 0 to 255.
juce::Image greyRows(int w, std::initializer_list<int> levels)
{
    auto image = ArtworkRegistry::newImage(w, (int) levels.size());
    int y = 0;
    for (int level : levels)
    {
        for (int x = 0; x < w; ++x)
            image.setPixelAt(x, y, juce::Colour((juce::uint8) level, (juce::uint8) level, (juce::uint8) level));
        ++y;
    }
    return image;
}

void drawScrollBackground(juce::Graphics& g, int w, int h)
{
    g.setColour(juce::Colour(59, 59, 59));
    g.fillRect(0, 0, w, 1);
    g.setColour(juce::Colour(70, 70, 70));
    g.fillRect(0, 1, w, 1);
    g.setGradientFill(juce::ColourGradient(juce::Colour(55, 55, 55), 0.0f, 2.0f, juce::Colour(40, 40, 40), 0.0f,
                                           (float) h, false));
    g.fillRect(0, 2, w, h - 2);
}

void drawArrow(juce::Graphics& g, int w, int h, bool pointsLeft, juce::Colour colour)
{
    // Both dimensions of the triangle derive from the height. At 60 by 60, half is 13.2, so a left
    // arrow has its tip at x = 30 - 10.56 = 19.44 and its back edge at 30 + 7.92 = 37.92.
    const float cx = (float) w * 0.5f, cy = (float) h * 0.5f;
    const float half = (float) h * 0.22f;
    juce::Path p;
    if (pointsLeft)
        p.addTriangle(cx - half * 0.8f, cy, cx + half * 0.6f, cy - half, cx + half * 0.6f, cy + half);
    else
        p.addTriangle(cx + half * 0.8f, cy, cx - half * 0.6f, cy - half, cx - half * 0.6f, cy + half);
    g.setColour(colour);
    g.fillPath(p, juce::AffineTransform());
    g.strokePath(p, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

bool addArrows(const juce::String& prefix, bool pointsLeft)
{
    // Hover and pressed faces share the grey. The lambdas copy what they use, so they stay valid
    // if they run after this function has returned.
    const juce::Colour normal(79, 195, 212), grey(96, 99, 102);
    return ArtworkRegistry::add(prefix, 60, 60, [=](juce::Graphics& g, int w, int h) { drawArrow(g, w, h, pointsLeft, normal); })
           && ArtworkRegistry::add(prefix + "Hover", 60, 60,
                                   [=](juce::Graphics& g, int w, int h) { drawArrow(g, w, h, pointsLeft, grey); })
           && ArtworkRegistry::add(prefix + "Pressed", 60, 60,
                                   [=](juce::Graphics& g, int w, int h) { drawArrow(g, w, h, pointsLeft, grey); });
}

// Image list -------------------------------------------------------------

// An empty picture slot: dark tile with a faint landscape icon.
void drawPlaceholder(juce::Graphics& g, int w, int h)
{
    // The tile follows w and h, but the icon has fixed coordinates laid out for the registered 100
    // by 100: its frame spans 22 to 78 and 28 to 72, centred on 50, 50.
    g.setColour(juce::Colour(44, 44, 44));
    g.fillRect(0, 0, w, h);
    const juce::Colour icon(104, 106, 110);
    g.setColour(icon);
    g.drawRoundedRectangle(22.0f, 28.0f, 56.0f, 44.0f, 4.0f, 3.0f);
    juce::Path hills;
    hills.startNewSubPath(25.0f, 69.0f);
    hills.lineTo(42.0f, 50.0f);
    hills.lineTo(52.0f, 60.0f);
    hills.lineTo(60.0f, 53.0f);
    hills.lineTo(75.0f, 69.0f);
    hills.closeSubPath();
    g.fillPath(hills);
    g.fillEllipse(60.0f, 34.0f, 9.0f, 9.0f);
}

// The dark frame drawn around the collapsed list's button.
void drawToggleFrame(juce::Graphics& g, int w, int h)
{
    const auto box = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h);
    juce::Path frame;
    frame.addRectangle(box);
    frame.addRectangle(box.reduced(5.0f));
    // Even-odd filling turns the inner rectangle into a hole. Both rectangles run the same way
    // round, so non-zero winding would fill the middle too.
    frame.setUsingNonZeroWinding(false);
    g.setColour(juce::Colour(22, 22, 22));
    g.fillPath(frame);
    g.setColour(juce::Colour(88, 88, 88));
    // drawRect keeps its line inside the rectangle, so this edge lies within the opening and
    // leaves the 5-pixel dark band whole.
    g.drawRect(box.reduced(5.0f), 1.5f);
}

// A soft drop shadow with a light card behind each thumbnail.
void drawTileBackground(juce::Graphics& g, int w, int h)
{
    const auto card = juce::Rectangle<float>(8.0f, 8.0f, (float) w - 16.0f, (float) h - 16.0f);
    juce::Path p;
    p.addRectangle(card);
    // Drawn before the card, which then covers the part of the shadow under it.
    juce::DropShadow(juce::Colours::black.withAlpha(0.7f), 10, { 0, 3 }).drawForPath(g, p);
    g.setColour(juce::Colour(30, 30, 30));
    g.fillRect(card);
}

void drawNumberBadge(juce::Graphics& g, int w, int h)
{
    const auto disc = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(2.0f);
    g.setColour(juce::Colour(20, 20, 20).withAlpha(0.72f));
    g.fillEllipse(disc);
    g.setColour(juce::Colours::white.withAlpha(0.55f));
    // Pulled in by 1.5, the 2.5-wide ring covers 0.25 to 2.75 pixels inside the disc's edge and so
    // stays on the disc.
    g.drawEllipse(disc.reduced(1.5f), 2.5f);
}

// The turquoise selection frame: a white line outside a turquoise band.
void drawSelectionRing(juce::Graphics& g, int w, int h)
{
    const auto box = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h);
    g.setColour(juce::Colours::white);
    g.drawRect(box, 2.0f);
    g.setColour(juce::Colour(78, 191, 208));
    // Since drawRect draws inward, white takes the outer 2 pixels and this band the next 3,
    // without overlap.
    g.drawRect(box.reduced(2.0f), 3.0f);
}

void drawTitleShadow(juce::Graphics& g, int w, int h)
{
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.6f), 0.0f, 0.0f,
                                           juce::Colours::black.withAlpha(0.0f), 0.0f, (float) h, false));
    g.fillRect(0, 0, w, h);
}

void drawCloseFace(juce::Graphics& g, int w, int h, bool pressed)
{
    const auto box = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(3.0f);
    const float radius = box.getHeight() * 0.5f;
    if (pressed)
    {
        g.setColour(artwork::turquoise);
        g.fillRoundedRectangle(box, radius);
    }
    else
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(86, 86, 88), 0.0f, box.getY(), juce::Colour(62, 62, 64),
                                               0.0f, box.getBottom(), false));
        g.fillRoundedRectangle(box, radius);
        g.setColour(artwork::turquoise);
        // The 3-pixel line is centred 1.5 inside the box, with the radius cut by as much, so its
        // outer edge falls on the edge of the fill and both faces keep the same silhouette.
        g.drawRoundedRectangle(box.reduced(1.5f), radius - 1.5f, 3.0f);
    }
}

// Layers-panel row of the composite-mode variant, 61 pixels high on screen.
void drawCompositeRow(juce::Graphics& g, int w, int h, juce::Colour fill)
{
    g.setColour(fill);
    g.fillRect(0, 0, w, h);
    g.setColour(juce::Colours::white);
    g.fillRect(64, 0, 3, h);
    // Eight dots, placed from right to left: 263, 255 and so on down to 207.
    for (int i = 0; i < 8; ++i)
        g.fillEllipse(263.0f - (float) i * 8.0f, 8.0f, 3.0f, 3.0f);
    // A faint rule above the composite-mode combo.
    g.setColour(fill.darker(0.12f));
    g.fillRect(150, 70, w - 170, 2);
    g.setColour(fill.darker(0.35f));
    // Comes last so that the darker bottom edge also crosses the white divider.
    g.fillRect(0, h - 2, w, 2);
}

// The pictures are registered as a side effect of initialising this constant. A call that returns
// false ends the chain and leaves the entries after it unregistered. Nothing outside can refer to
// this file by name, so its object file has to be linked in directly; a linker would leave it out
// of a static library.
const bool registered =
    addSegmentSet("segmentTall", 54) && addSegmentSet("segmentShort", 44)
    && ArtworkRegistry::addImage("scrollSegmentTopStrip", 224, 4, [](int w, int) { return greyRows(w, { 45, 33, 22, 18 }); })
    && ArtworkRegistry::addImage("scrollSegmentBottomStrip", 224, 4,
                                 [](int w, int) { return greyRows(w, { 15, 14, 25, 31 }); })
    && ArtworkRegistry::add("scrollSegmentBackground", 216, 48, drawScrollBackground)
    && addArrows("scrollSegmentLeftArrow", true) && addArrows("scrollSegmentRightArrow", false)
    && ArtworkRegistry::add("popoverRowHighlight", 250, 64,
                            [](juce::Graphics& g, int, int) { g.fillAll(juce::Colour(129, 129, 129)); })
    && ArtworkRegistry::addImage("popoverSeparator", 240, 2,
                                 [](int w, int) {
                                     // clear writes the pixels outright, a dark row over a lighter
                                     // one. The height of 2 is repeated here because the lambda
                                     // ignores the one it is given.
                                     auto image = ArtworkRegistry::newImage(w, 2);
                                     image.clear({ 0, 0, w, 1 }, juce::Colour(60, 59, 64));
                                     image.clear({ 0, 1, w, 1 }, juce::Colour(96, 97, 101));
                                     return image;
                                 })
    && ArtworkRegistry::add("imageListPlaceholder", 100, 100, drawPlaceholder)
    && ArtworkRegistry::add("imageListToggleFrame", 110, 110, drawToggleFrame)
    && ArtworkRegistry::add("imageListTileBackground", 220, 220, drawTileBackground)
    && ArtworkRegistry::add("imageListNumberBadge", 60, 59, drawNumberBadge)
    && ArtworkRegistry::add("imageListSelectionRing", 108, 108, drawSelectionRing)
    && ArtworkRegistry::add("imageListTitleShadow", 82, 16, drawTitleShadow)
    && ArtworkRegistry::add("imageListCloseNormal", 194, 62,
                            [](juce::Graphics& g, int w, int h) { drawCloseFace(g, w, h, false); })
    && ArtworkRegistry::add("imageListClosePressed", 194, 62,
                            [](juce::Graphics& g, int w, int h) { drawCloseFace(g, w, h, true); })
    && ArtworkRegistry::add("compositeModeRowSelected", 512, 122,
                            [](juce::Graphics& g, int w, int h) { drawCompositeRow(g, w, h, juce::Colour(141, 210, 219)); })
    && ArtworkRegistry::add("compositeModeRowUnselected", 512, 122,
                            [](juce::Graphics& g, int w, int h) { drawCompositeRow(g, w, h, juce::Colour(230, 230, 230)); });
}
