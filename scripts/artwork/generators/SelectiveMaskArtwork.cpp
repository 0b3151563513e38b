// Pictures of the selective-mask panel and the source wizard: the keep and
// remove brush tools, the panel's action icons (each grey and highlighted in
// turquoise), the row frames, the three tips pages, and the placement tool's
// button.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"
#include "ArtworkShapes.h"

#include <cmath>

namespace
{
// Draws the panel's icons and tips pages and registers them during static initialisation. The icon
// functions take a highlighted flag, and addIconPair and addToolPair register each one twice,
// plain and under the name with Pressed added. Tools go through one level more: drawToolFace
// paints the pill and then calls the symbol function it was given. The tips pages are different,
// as makeTipsPage creates and returns a whole image instead of drawing into a context it receives.
// Most icon measures come from the size passed in, reduced by a fixed margin.
const juce::Colour idleGrey(176, 180, 184);

// The one place where the state becomes an icon colour; the symbols derive their darker parts from
// the result.
juce::Colour iconColour(bool highlighted)
{
    return highlighted ? artwork::turquoise : idleGrey;
}

// A round brush lying from lower left to upper right inside the box.
void drawPaintBrush(juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour)
{
    const float s = juce::jmin(box.getWidth(), box.getHeight());
    // The shapes are laid out around the origin in a space of 34 units, then rotated, scaled and
    // moved to the centre of the box. The order matters: moving first would swing the brush around
    // the picture's corner. In a box of 78 x 32 the shorter side gives a scale of about 0.94. The
    // positive angle sends the handle, at negative y, to the upper right.
    const auto place = juce::AffineTransform::rotation(juce::MathConstants<float>::pi * 0.25f)
                           .scaled(s / 34.0f)
                           .translated(box.getCentreX(), box.getCentreY());
    juce::Path handle;
    handle.addRoundedRectangle(-2.6f, -22.0f, 5.2f, 17.0f, 2.4f);
    juce::Path ferrule;
    ferrule.addRectangle(-3.6f, -5.0f, 7.2f, 6.0f);
    juce::Path bristles;
    bristles.startNewSubPath(-3.6f, 1.0f);
    bristles.cubicTo(-5.0f, 8.0f, -2.0f, 14.0f, 0.0f, 18.0f);
    bristles.cubicTo(2.0f, 14.0f, 5.0f, 8.0f, 3.6f, 1.0f);
    bristles.closeSubPath();
    g.setColour(colour);
    g.fillPath(handle, place);
    g.fillPath(bristles, place);
    g.setColour(colour.darker(0.45f));
    g.fillPath(ferrule, place);
}

// A slanted eraser block with a darker sleeve.
void drawEraser(juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour)
{
    const float s = juce::jmin(box.getWidth(), box.getHeight());
    // Same 34-unit layout as the brush, but the eraser lies along the x axis and turns the other
    // way, so its tip at negative x ends up at the lower left.
    const auto place = juce::AffineTransform::rotation(-juce::MathConstants<float>::pi * 0.25f)
                           .scaled(s / 34.0f)
                           .translated(box.getCentreX(), box.getCentreY());
    juce::Path tip;
    tip.addRoundedRectangle(-16.0f, -7.0f, 13.0f, 14.0f, 2.5f);
    juce::Path sleeve;
    sleeve.addRoundedRectangle(-3.0f, -7.0f, 19.0f, 14.0f, 2.5f);
    g.setColour(colour);
    g.fillPath(tip, place);
    g.setColour(colour.darker(0.45f));
    g.fillPath(sleeve, place);
    g.setColour(colour);
    // Outlining the sleeve in the lighter colour comes last, over the dark fill, so that its edge
    // matches the tip.
    g.strokePath(sleeve, juce::PathStrokeType(1.4f), place);
}

// A tool button face twice the size of its 50 x 27 button: the symbol on the left
// half of a dark pill.
void drawToolFace(juce::Graphics& g, int w, int h, bool highlighted,
                  void (*symbol)(juce::Graphics&, juce::Rectangle<float>, juce::Colour))
{
    // At 100 x 54 the face is 94 x 48 with corners of radius 14.4. The fill, the rim and the
    // symbol are painted in that order, so each lies on top of the one before.
    const auto face = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(3.0f);
    g.setColour(highlighted ? juce::Colour(30, 52, 56) : juce::Colour(40, 41, 44));
    g.fillRoundedRectangle(face, face.getHeight() * 0.3f);
    g.setColour(highlighted ? artwork::turquoise.withAlpha(0.8f) : juce::Colour(70, 72, 76));
    g.drawRoundedRectangle(face, face.getHeight() * 0.3f, 2.0f);
    // The symbol function receives a box and a colour and knows nothing of the state. Both symbols
    // in use centre themselves in that box.
    symbol(g, face.reduced(8.0f), iconColour(highlighted));
}

void drawResetIcon(juce::Graphics& g, int w, int h, bool highlighted)
{
    artwork::drawCircularArrow(g, juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(6.0f),
                               iconColour(highlighted), 4.0f, 0.5f, 5.4f);
}

void drawDiceIcon(juce::Graphics& g, int w, int h, bool highlighted)
{
    const auto face = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(8.0f);
    g.setColour(iconColour(highlighted));
    g.fillRoundedRectangle(face, 7.0f);
    g.setColour(juce::Colour(34, 35, 38));
    // Dots are placed by fractions of the face, measured to their middle. At 48 x 48 the face is
    // 32 wide and a dot 5.76, so the fraction 0.25 puts the dot's left edge at 8 + 8 - 2.88 =
    // 13.12.
    const float d = face.getWidth() * 0.18f;
    const auto pip = [&](float u, float v) {
        g.fillEllipse(face.getX() + face.getWidth() * u - d / 2.0f, face.getY() + face.getHeight() * v - d / 2.0f, d, d);
    };
    // The first entry names its type so that the list's element type can be deduced; the bare
    // braces after it could not provide one.
    for (const auto& p : { std::pair<float, float> { 0.25f, 0.25f }, { 0.75f, 0.25f }, { 0.5f, 0.5f },
                           { 0.25f, 0.75f }, { 0.75f, 0.75f } })
        pip(p.first, p.second);
}

void drawInvertIcon(juce::Graphics& g, int w, int h, bool highlighted)
{
    const auto square = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(9.0f);
    g.setColour(iconColour(highlighted));
    juce::Path half;
    // Three corners make the filled upper left half. The other half is left unpainted, with just
    // the outline around it.
    half.startNewSubPath(square.getX(), square.getY());
    half.lineTo(square.getRight(), square.getY());
    half.lineTo(square.getX(), square.getBottom());
    half.closeSubPath();
    g.fillPath(half);
    g.drawRect(square, 3.0f);
}

void drawInfoIcon(juce::Graphics& g, int w, int h, bool highlighted)
{
    const auto disc = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(7.0f);
    g.setColour(iconColour(highlighted));
    g.drawEllipse(disc, 3.2f);
    // At 48 x 48 the disc is 34 across: the dot spans 13.8 to 19.4 and the stem 21.3 to 34.9,
    // which leaves a gap of about 2 between them.
    g.fillEllipse(disc.getCentreX() - 2.8f, disc.getY() + disc.getHeight() * 0.2f, 5.6f, 5.6f);
    g.fillRoundedRectangle(disc.getCentreX() - 2.6f, disc.getY() + disc.getHeight() * 0.42f, 5.2f,
                           disc.getHeight() * 0.4f, 2.0f);
}

// Thin grey dividing lines: a base line with dividers between the buttons.
void drawToolHolder(juce::Graphics& g, int w, int h, int dividers)
{
    const juce::Colour dark(18, 18, 19), light(84, 86, 90);
    g.setColour(dark);
    g.fillRect(8, h - 4, w - 16, 2);
    g.setColour(light);
    g.fillRect(8, h - 2, w - 16, 2);
    // n dividers make n + 1 equal cells. At 508 wide, 4 dividers give a step of 101.6 and lines at
    // 101, 203, 304 and 406 after rounding down; 3 give 127, 254 and 381. With 0 just the base
    // line is drawn.
    const float step = (float) w / (float) (dividers + 1);
    for (int i = 1; i <= dividers; ++i)
    {
        const int x = (int) (step * (float) i);
        g.setColour(dark);
        // Two dark columns and two light ones side by side look like a groove. The dividers stop
        // 14 short of the top and bottom, clear of the base line.
        g.fillRect(x - 1, 14, 2, h - 28);
        g.setColour(light);
        g.fillRect(x + 1, 14, 2, h - 28);
    }
}

// A tips page: a sketched photograph with keep and remove strokes, the blue
// selection they give, and a caption band.
juce::Image makeTipsPage(int w, int h, int page)
{
    // RGB has no alpha channel, so the page is opaque. The software type keeps the pixels in
    // ordinary memory instead of a platform image.
    juce::Image image(juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setGradientFill(juce::ColourGradient(juce::Colour(48, 50, 54), 0.0f, 0.0f, juce::Colour(24, 25, 27), 0.0f,
                                           (float) h, false));
    g.fillAll();
    // The lower part of the page is kept for the caption. At 680 x 477 the photograph is 600 x 327
    // and ends at 363, while the caption's box starts at 377; a change to one margin needs a look
    // at the other.
    const juce::Rectangle<float> photo(40.0f, 36.0f, (float) w - 80.0f, (float) h - 150.0f);
    // Sky, hills and a round subject.
    g.setGradientFill(juce::ColourGradient(juce::Colour(150, 190, 224), 0.0f, photo.getY(), juce::Colour(226, 228, 214),
                                           0.0f, photo.getBottom(), false));
    g.fillRect(photo);
    juce::Path hills;
    hills.startNewSubPath(photo.getX(), photo.getBottom());
    hills.lineTo(photo.getX(), photo.getY() + photo.getHeight() * 0.62f);
    hills.quadraticTo(photo.getX() + photo.getWidth() * 0.3f, photo.getY() + photo.getHeight() * 0.45f,
                      photo.getCentreX(), photo.getY() + photo.getHeight() * 0.66f);
    hills.quadraticTo(photo.getX() + photo.getWidth() * 0.78f, photo.getY() + photo.getHeight() * 0.5f,
                      photo.getRight(), photo.getY() + photo.getHeight() * 0.6f);
    hills.lineTo(photo.getRight(), photo.getBottom());
    hills.closeSubPath();
    g.setColour(juce::Colour(92, 130, 84));
    g.fillPath(hills);
    const juce::Rectangle<float> subject(photo.getCentreX() - 70.0f, photo.getY() + 50.0f, 140.0f, 160.0f);
    g.setColour(juce::Colour(196, 104, 74));
    g.fillEllipse(subject);

    // Takes any number of points and joins them with straight lines. The first must open the path,
    // hence the flag. The list is used only during the call, so temporary points are fine.
    const auto stroke = [&g](juce::Colour colour, std::initializer_list<juce::Point<float>> points) {
        juce::Path path;
        bool first = true;
        for (const auto& p : points)
        {
            if (first)
                path.startNewSubPath(p);
            else
                path.lineTo(p);
            first = false;
        }
        g.setColour(colour);
        // The whole line is filled as one shape, so a translucent colour stays even where its
        // segments meet.
        g.strokePath(path, juce::PathStrokeType(14.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    juce::String caption;
    // Any page number other than 0 and 1 gives the third page.
    if (page == 0)
    {
        stroke(juce::Colour(0, 255, 0).withAlpha(0.6f), { { subject.getX() + 40.0f, subject.getY() + 40.0f },
                                                          { subject.getCentreX(), subject.getCentreY() },
                                                          { subject.getRight() - 40.0f, subject.getBottom() - 40.0f } });
        caption = "Paint green strokes over what you want to keep.";
    }
    else if (page == 1)
    {
        stroke(juce::Colour(0, 255, 0).withAlpha(0.6f), { { subject.getX() + 40.0f, subject.getY() + 40.0f },
                                                          { subject.getCentreX(), subject.getCentreY() } });
        stroke(juce::Colour(255, 0, 0).withAlpha(0.6f), { { photo.getX() + 60.0f, photo.getY() + 40.0f },
                                                          { photo.getX() + 160.0f, photo.getBottom() - 40.0f },
                                                          { photo.getRight() - 80.0f, photo.getY() + 50.0f } });
        caption = "Paint red strokes over what you want to remove.";
    }
    else
    {
        // Reuses the subject's rectangle, so the blue covers it exactly and the shape shows
        // through.
        g.setColour(juce::Colour(0, 0, 255).withAlpha(0.65f));
        g.fillEllipse(subject);
        caption = "The selection is shown in blue. Invert, randomize or reset it.";
    }
    g.setColour(artwork::lightText);
    g.setFont(juce::Font(24.0f));
    g.drawFittedText(caption, juce::Rectangle<int>(30, h - 100, w - 60, 70), juce::Justification::centred, 2);
    return image;
}

// The placement tool's button: a dashed box with arrows at its corners.
void drawPlacementFace(juce::Graphics& g, int w, int h, bool highlighted)
{
    const auto box = juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(3.0f);
    g.setColour(juce::Colour(40, 41, 44));
    g.fillRoundedRectangle(box, box.getHeight() * 0.3f);
    // Both sides come from the height, so a wider button does not stretch the frame. At 100 x 54
    // it is 52.8 x about 29.8.
    const auto frame = box.withSizeKeepingCentre(box.getHeight() * 1.1f, box.getHeight() * 0.62f);
    juce::Path outline, dashed;
    outline.addRectangle(frame);
    const float dashes[] = { 5.0f, 4.0f };
    // The result is the outline of the dashes themselves, 5 long with gaps of 4, so it is filled
    // below and not stroked.
    juce::PathStrokeType(2.4f).createDashedStroke(dashed, outline, dashes, 2);
    g.setColour(iconColour(highlighted));
    g.fillPath(dashed);
    for (const auto& corner : { frame.getTopLeft(), frame.getTopRight(), frame.getBottomLeft(), frame.getBottomRight() })
        g.fillEllipse(corner.x - 4.0f, corner.y - 4.0f, 8.0f, 8.0f);
}

// The pointer is captured by value, so the callbacks do not depend on this call's parameters. If
// the plain picture is refused, the Pressed one is not tried.
bool addIconPair(const juce::String& name, void (*draw)(juce::Graphics&, int, int, bool))
{
    return ArtworkRegistry::add(name, 48, 48, [draw](juce::Graphics& g, int w, int h) { draw(g, w, h, false); })
           && ArtworkRegistry::add(name + "Pressed", 48, 48,
                                   [draw](juce::Graphics& g, int w, int h) { draw(g, w, h, true); });
}

// Both pictures share the symbol and differ in the flag, which changes the pill, its rim and the
// icon colour.
bool addToolPair(const juce::String& name, void (*symbol)(juce::Graphics&, juce::Rectangle<float>, juce::Colour))
{
    return ArtworkRegistry::add(name, 100, 54,
                                [symbol](juce::Graphics& g, int w, int h) { drawToolFace(g, w, h, false, symbol); })
           && ArtworkRegistry::add(name + "Pressed", 100, 54,
                                   [symbol](juce::Graphics& g, int w, int h) { drawToolFace(g, w, h, true, symbol); });
}

// The first false ends the chain and leaves the later pictures unregistered. The two tool holders
// have the same size but 4 and 3 dividers. The tips pages use addImage because their callbacks
// return an image, and the page index is fixed in each lambda.
const bool registered
    = addToolPair("selectiveMaskBrush", drawPaintBrush) && addToolPair("selectiveMaskEraser", drawEraser)
      && addIconPair("selectiveMaskReset", drawResetIcon) && addIconPair("selectiveMaskRandom", drawDiceIcon)
      && addIconPair("selectiveMaskInvert", drawInvertIcon) && addIconPair("selectiveMaskInfo", drawInfoIcon)
      && ArtworkRegistry::add("selectiveMaskToolHolder", 508, 94,
                              [](juce::Graphics& g, int w, int h) { drawToolHolder(g, w, h, 4); })
      && ArtworkRegistry::add("selectiveMaskToolHolder2", 508, 94,
                              [](juce::Graphics& g, int w, int h) { drawToolHolder(g, w, h, 3); })
      && ArtworkRegistry::addImage("selectiveMaskTips1.jpg", 680, 477,
                                   [](int w, int h) { return makeTipsPage(w, h, 0); })
      && ArtworkRegistry::addImage("selectiveMaskTips2.jpg", 680, 477,
                                   [](int w, int h) { return makeTipsPage(w, h, 1); })
      && ArtworkRegistry::addImage("selectiveMaskTips3.jpg", 680, 477,
                                   [](int w, int h) { return makeTipsPage(w, h, 2); })
      && ArtworkRegistry::add("sourcePlacementTool", 100, 54,
                              [](juce::Graphics& g, int w, int h) { drawPlacementFace(g, w, h, false); })
      && ArtworkRegistry::add("sourcePlacementToolPressed", 100, 54,
                              [](juce::Graphics& g, int w, int h) { drawPlacementFace(g, w, h, true); });
}
