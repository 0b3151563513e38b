// The products' icons (256 x 256; the chalkboard product's 1024 x 1024) and
// the application icon "icon_png" (1024 x 1024). Each icon is a rounded tile
// showing a small scene in the manner of its product.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

#include <cmath>

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Path;

// The tile every icon is drawn on: its shape, and a clip to it while drawing.
juce::Rectangle<float> tileArea(int w, int h)
{
    // The margin comes from the width alone and is taken off all four sides: at 256 it is 7.68
    // pixels, so the tile runs from 7.68 to 248.32. It also leaves room for the outer half of the
    // border that drawTile strokes on the outline.
    return juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced((float) w * 0.03f);
}

float tileCorner(int w)
{
    // At 256 the radius is 40.96 pixels. It scales with the width as the margin does, so the tile
    // keeps its shape at 1024.
    return (float) w * 0.16f;
}

template <typename Scene>
void drawTile(Graphics& g, int w, int h, Scene scene)
{
    // The scene is painted first under a clip, then the clip is dropped and the two border lines
    // go on top. Scenes may therefore paint past the tile's edge, and many do, without spilling
    // into the transparent margin.
    const auto tile = tileArea(w, h);
    Path shape;
    shape.addRoundedRectangle(tile, tileCorner(w));
    g.saveState();
    g.reduceClipRegion(shape);
    // The scale is 1 at 256 and 4 at 1024. Scene coordinates multiplied by it are measured from
    // the picture's corner, not the tile's, so x = 0 lies in the margin and 128 is the centre.
    scene(g, tile, (float) w / 256.0f);
    // This must come before the border is stroked: the line is centred on the outline, and the
    // clip would cut off its outer half.
    g.restoreState();
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.strokePath(shape, juce::PathStrokeType((float) w * 0.012f));
    g.setColour(juce::Colours::white.withAlpha(0.22f));
    Path inner;
    // The light line sits 3.07 pixels inside the outline at 256. Its radius of 37.68 is close to
    // 40.96 less that inset, which keeps the two curves nearly parallel round the corners.
    inner.addRoundedRectangle(tile.reduced((float) w * 0.012f), tileCorner(w) * 0.92f);
    g.strokePath(inner, juce::PathStrokeType((float) w * 0.006f));
}

void verticalGradient(Graphics& g, juce::Rectangle<float> area, Colour top, Colour bottom)
{
    // Both gradient points share x = 0, so the colour changes with height only. The ends are taken
    // from the area itself, which means the full colour range is used whatever its height.
    g.setGradientFill(juce::ColourGradient(top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillRect(area);
}

void softBlob(Graphics& g, float cx, float cy, float r, Colour colour)
{
    // The second point lies on the rim and makes this a radial gradient of radius r. Alpha reaches
    // zero just where the ellipse ends, so the blob has no visible edge, and overlapping blobs
    // build up smoothly.
    g.setGradientFill(juce::ColourGradient(colour, cx, cy, colour.withAlpha(0.0f), cx + r, cy, true));
    g.fillEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);
}

// Ground across the tile below a curve from (left, y0) to (right, y1), in
// units of the 256-pixel tile.
Path groundBelow(juce::Rectangle<float> t, float s, float y0, float c1x, float c1y, float c2x, float c2y, float y1)
{
    Path p;
    // The heights and control points are multiplied by s here, so callers pass plain tile units,
    // unlike brushStroke, whose callers scale first. The left and right ends come from the tile in
    // pixels, so the ground meets its edges exactly.
    p.startNewSubPath(t.getX(), y0 * s);
    p.cubicTo(c1x * s, c1y * s, c2x * s, c2y * s, t.getRight(), y1 * s);
    p.lineTo(t.getRight(), t.getBottom());
    p.lineTo(t.getX(), t.getBottom());
    p.closeSubPath();
    return p;
}

Path brushStroke(float x0, float y0, float cx, float cy, float x1, float y1, float thickness)
{
    // A stroke that is thick in the middle and tapers at both ends.
    const float nx = -(y1 - y0), ny = x1 - x0;
    // The small addend keeps the division below defined when both end points coincide; the offset
    // then becomes zero and the stroke collapses to nothing visible.
    const float length = std::sqrt(nx * nx + ny * ny) + 1e-3f;
    // The control points move by the thickness to either side, but a quadratic curve follows its
    // control point only half way. The stroke is therefore as wide in the middle as the thickness
    // given: 7 moves the edges 3.5 each way.
    const float ox = nx / length * thickness, oy = ny / length * thickness;
    Path p;
    p.startNewSubPath(x0, y0);
    // The path runs out along one side and back along the other through the same two end points,
    // which is what brings the width to zero there.
    p.quadraticTo(cx + ox, cy + oy, x1, y1);
    p.quadraticTo(cx - ox, cy - oy, x0, y0);
    p.closeSubPath();
    return p;
}

// Rinsewell: watercolour washes bleeding into each other on white paper.
void drawRinsewell(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        g.setColour(Colour(250, 247, 240));
        g.fillRect(t);
        // A fixed seed gives the same run of numbers each time the icon is drawn. The loops below
        // share the generator, so adding or removing a draw in one shifts all that follows.
        juce::Random random(101);
        const Colour washes[] = { Colour(70, 140, 220), Colour(240, 120, 150), Colour(250, 190, 70),
                                  Colour(90, 190, 150) };
        // The index cycles through the four washes, so with 14 blobs the first two colours appear
        // four times and the others three times. The blobs are translucent, and where they overlap
        // the colours mix.
        for (int i = 0; i < 14; ++i)
        {
            const auto colour = washes[i % 4].withAlpha(0.6f);
            softBlob(g, t.getX() + t.getWidth() * (0.15f + 0.7f * random.nextFloat()),
                     t.getY() + t.getHeight() * (0.2f + 0.6f * random.nextFloat()), (28.0f + 30.0f * random.nextFloat()) * s,
                     colour);
        }
        // Pigment gathered at the edges of the drying washes.
        for (int i = 0; i < 6; ++i)
        {
            // These ellipses take fresh random places and do not follow the blobs above. Each one
            // is filled faintly and then outlined on the same bounds in a darker tone, which gives
            // the look of a dried rim.
            const float r = (16.0f + 10.0f * random.nextFloat()) * s;
            const float x = t.getX() + t.getWidth() * (0.2f + 0.6f * random.nextFloat());
            const float y = t.getY() + t.getHeight() * (0.25f + 0.5f * random.nextFloat());
            g.setColour(washes[i % 4].withAlpha(0.45f));
            g.fillEllipse(x - r, y - r * 0.8f, 2.0f * r, 1.6f * r);
            g.setColour(washes[i % 4].darker(0.5f).withAlpha(0.5f));
            g.drawEllipse(x - r, y - r * 0.8f, 2.0f * r, 1.6f * r, 1.2f * s);
        }
        g.setColour(Colour(60, 60, 70));
        // Points and thickness are scaled before the call because brushStroke works in pixels. The
        // stroke is drawn after the washes so that it stays dark and unbroken.
        g.fillPath(brushStroke(70 * s, 210 * s, 130 * s, 150 * s, 205 * s, 45 * s, 7.0f * s));
        g.setColour(Colour(200, 170, 110));
        g.fillRect(juce::Rectangle<float>(66 * s, 204 * s, 16 * s, 30 * s).transformedBy(
            juce::AffineTransform::rotation(0.55f, 74 * s, 219 * s)));
    });
}

// Zingline: a cartoon sun with bold black outlines and flat colours.
void drawZingline(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        verticalGradient(g, t, Colour(80, 200, 250), Colour(40, 140, 230));
        // The path is kept because it is used twice, for the fill and for the outline.
        const Path hills = groundBelow(t, s, 190, 80, 150, 150, 215, 170);
        g.setColour(Colour(120, 210, 80));
        g.fillPath(hills);
        g.setColour(juce::Colours::black);
        // The outline is stroked after the fill, which would otherwise hide its inner half. The
        // path is closed, so the line also follows the tile's sides and bottom, where the clip
        // leaves only its inner 3 units.
        g.strokePath(hills, juce::PathStrokeType(6 * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        const float cx = 128 * s, cy = 105 * s, r = 46 * s;
        for (int i = 0; i < 10; ++i)
        {
            // Ten rays stand 36 degrees apart. With r = 46 the base corners lie 52.9 units from
            // the centre, clear of the disc's outline which ends at 49, and the tip lies at 78.2.
            const float a = juce::MathConstants<float>::twoPi * (float) i / 10.0f;
            Path ray;
            ray.addTriangle(cx + std::cos(a - 0.12f) * r * 1.15f, cy + std::sin(a - 0.12f) * r * 1.15f,
                            cx + std::cos(a + 0.12f) * r * 1.15f, cy + std::sin(a + 0.12f) * r * 1.15f,
                            cx + std::cos(a) * r * 1.7f, cy + std::sin(a) * r * 1.7f);
            g.setColour(Colour(255, 160, 30));
            g.fillPath(ray);
            g.setColour(juce::Colours::black);
            g.strokePath(ray, juce::PathStrokeType(4 * s, juce::PathStrokeType::mitered));
        }
        g.setColour(Colour(255, 220, 40));
        g.fillEllipse(cx - r, cy - r, 2 * r, 2 * r);
        g.setColour(juce::Colours::black);
        g.drawEllipse(cx - r, cy - r, 2 * r, 2 * r, 6 * s);
        // Ellipses are placed by their top left corner, so the offsets -20 and +11 with a width of
        // 9 give eyes from -20 to -11 and from 11 to 20, mirrored about the centre.
        g.fillEllipse(cx - 20 * s, cy - 14 * s, 9 * s, 13 * s);
        g.fillEllipse(cx + 11 * s, cy - 14 * s, 9 * s, 13 * s);
        Path smile;
        // Arc angles run clockwise from twelve o'clock. The range 2.0 to 4.28 is centred on pi,
        // the lowest point, so the curve is a smile; a range centred on zero would turn it into a
        // frown.
        smile.addCentredArc(cx, cy + 4 * s, 24 * s, 18 * s, 0.0f, 2.0f, 4.28f, true);
        g.strokePath(smile, juce::PathStrokeType(5 * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    });
}

// Slatewise: a chalkboard in a wooden frame with chalk drawings and writing.
void drawSlatewise(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        verticalGradient(g, t, Colour(150, 100, 55), Colour(110, 70, 35));
        // The generator serves the wood grain, the smudges and the chalk passes in turn, so their
        // order decides which numbers each one gets.
        juce::Random random(303);
        for (int i = 0; i < 90; ++i)
        {
            g.setColour(Colour(90, 55, 25).withAlpha(0.25f));
            const float y = t.getY() + t.getHeight() * random.nextFloat();
            g.drawLine(t.getX(), y, t.getRight(), y + (random.nextFloat() - 0.5f) * 6 * s, 0.6f * s);
        }
        // The 24-unit border left round the board is the wooden frame already painted below it.
        const auto board = t.reduced(24 * s);
        // The second point is the board's corner, so the dark colour is reached only there and the
        // middle stays lighter.
        g.setGradientFill(juce::ColourGradient(Colour(52, 70, 60), board.getCentreX(), board.getCentreY(),
                                               Colour(28, 38, 33), board.getX(), board.getY(), true));
        g.fillRect(board);
        // Smudges of wiped chalk.
        for (int i = 0; i < 60; ++i)
            softBlob(g, board.getX() + board.getWidth() * random.nextFloat(),
                     board.getY() + board.getHeight() * random.nextFloat(), (10 + 26 * random.nextFloat()) * s,
                     juce::Colours::white.withAlpha(0.035f));
        // The lambda holds the generator by reference, and a call uses 16 numbers, four in each
        // pass. Reordering or adding drawings therefore changes the roughness of those that come
        // later.
        const auto chalk = [&](const Path& p, Colour colour, float width) {
            // Chalk: a few rough, slightly offset passes.
            for (int pass = 0; pass < 4; ++pass)
            {
                // With alpha between 0.35 and 0.5, four passes on top of each other cover about 82
                // to 94 per cent. The shared middle of a line looks solid while its shifted edges
                // stay faint.
                g.setColour(colour.withAlpha(0.35f + 0.15f * random.nextFloat()));
                // The width varies from 60 to 100 per cent and the shift stays within 0.8 units
                // each way, small enough for the passes to read as one line.
                g.strokePath(p, juce::PathStrokeType(width * (0.6f + 0.4f * random.nextFloat()), juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded),
                             juce::AffineTransform::translation((random.nextFloat() - 0.5f) * 1.6f * s,
                                                                (random.nextFloat() - 0.5f) * 1.6f * s));
            }
        };
        Path house;
        house.startNewSubPath(60 * s, 175 * s);
        house.lineTo(60 * s, 125 * s);
        house.lineTo(95 * s, 95 * s);
        house.lineTo(130 * s, 125 * s);
        house.lineTo(130 * s, 175 * s);
        house.closeSubPath();
        chalk(house, juce::Colours::white, 4 * s);
        Path sun;
        sun.addEllipse(160 * s, 62 * s, 38 * s, 38 * s);
        for (int i = 0; i < 8; ++i)
        {
            const float a = juce::MathConstants<float>::twoPi * (float) i / 8.0f;
            // The disc's bounds put its centre at (179, 81) with radius 19, so rays from 26 to 36
            // leave a gap round it. As further sub-paths of the same path they share the disc's
            // shift in a pass.
            sun.startNewSubPath(179 * s + std::cos(a) * 26 * s, 81 * s + std::sin(a) * 26 * s);
            sun.lineTo(179 * s + std::cos(a) * 36 * s, 81 * s + std::sin(a) * 36 * s);
        }
        chalk(sun, Colour(255, 230, 120), 3.5f * s);
        Path scribble;
        scribble.startNewSubPath(150 * s, 160 * s);
        // The zigzag moves 5 units to the right at a time, from 150 to 205, and alternates between
        // heights 150 and 170.
        for (int i = 0; i < 12; ++i)
            scribble.lineTo((150 + i * 5) * s, (i % 2 == 0 ? 150 : 170) * s);
        chalk(scribble, Colour(140, 220, 255), 3 * s);
        Path underline;
        underline.startNewSubPath(55 * s, 190 * s);
        underline.quadraticTo(128 * s, 198 * s, 205 * s, 188 * s);
        chalk(underline, Colour(255, 150, 180), 3 * s);
        // The chalk ledge with a stick of chalk.
        g.setColour(Colour(95, 60, 30));
        // The ledge straddles the board's lower edge, 4 units above and 4 below. The chalk stick
        // ends 2 units above that edge, so it overlaps the ledge and seems to rest on it.
        g.fillRect(board.getX(), board.getBottom() - 4 * s, board.getWidth(), 8 * s);
        g.setColour(Colour(245, 245, 235));
        g.fillRoundedRectangle(150 * s, board.getBottom() - 9 * s, 30 * s, 7 * s, 3 * s);
    });
}

// Stormtone: a black-and-white storm sky with a lightning bolt.
void drawStormtone(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        verticalGradient(g, t, Colour(25, 25, 28), Colour(150, 150, 150));
        juce::Random random(404);
        for (int i = 0; i < 26; ++i)
        {
            // Cloud greys run from 0.15 to 0.6. The centres stay in the upper 45 per cent of the
            // tile, while radii of 24 to 64 units let the clouds fade into the lower sky.
            const float grey = 0.15f + 0.45f * random.nextFloat();
            softBlob(g, t.getX() + t.getWidth() * random.nextFloat(), t.getY() + t.getHeight() * 0.45f * random.nextFloat(),
                     (24 + 40 * random.nextFloat()) * s, Colour::greyLevel(grey).withAlpha(0.6f));
        }
        Path bolt;
        bolt.startNewSubPath(140 * s, 40 * s);
        bolt.lineTo(100 * s, 125 * s);
        bolt.lineTo(128 * s, 125 * s);
        bolt.lineTo(98 * s, 210 * s);
        bolt.lineTo(165 * s, 110 * s);
        bolt.lineTo(136 * s, 110 * s);
        bolt.lineTo(168 * s, 40 * s);
        bolt.closeSubPath();
        // The glow goes down before the bolt, so the bolt remains pure white with a sharp edge and
        // the halo shows only around it.
        softBlob(g, 130 * s, 125 * s, 90 * s, juce::Colours::white.withAlpha(0.35f));
        g.setColour(juce::Colours::white);
        g.fillPath(bolt);
        // The ground is painted last and hides the bolt's tip. The tip reaches down to 210, while
        // the ground's edge there is at about 201, so the lightning seems to strike behind it.
        const Path ground = groundBelow(t, s, 205, 70, 190, 170, 215, 195);
        g.setColour(Colour(12, 12, 12));
        g.fillPath(ground);
    });
}

// Grimewell: a scratched, stained and splattered grunge surface.
void drawGrimewell(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        verticalGradient(g, t, Colour(150, 130, 95), Colour(85, 70, 50));
        juce::Random random(505);
        for (int i = 0; i < 40; ++i)
            softBlob(g, t.getX() + t.getWidth() * random.nextFloat(), t.getY() + t.getHeight() * random.nextFloat(),
                     (8 + 30 * random.nextFloat()) * s, Colour(40, 30, 20).withAlpha(0.25f));
        for (int i = 0; i < 70; ++i)
        {
            const float x = t.getX() + t.getWidth() * random.nextFloat(), y = t.getY() + t.getHeight() * random.nextFloat();
            // An angle of nearly half a turn is enough, because a line looks the same in both
            // directions.
            const float a = random.nextFloat() * 3.1f, l = (10 + 40 * random.nextFloat()) * s;
            g.setColour((random.nextBool() ? Colour(230, 220, 190) : Colour(30, 25, 20)).withAlpha(0.5f));
            g.drawLine(x, y, x + std::cos(a) * l, y + std::sin(a) * l, (0.5f + random.nextFloat()) * s);
        }
        // A bold red stencil shape with worn edges.
        Path star;
        // The radii 34 and 78 are the inner and outer ones. The star is slightly translucent, so
        // the stains and scratches beneath still show through.
        star.addStar({ 128 * s, 128 * s }, 5, 34 * s, 78 * s, 0.0f);
        g.setColour(Colour(200, 40, 30).withAlpha(0.85f));
        g.fillPath(star);
        for (int i = 0; i < 140; ++i)
        {
            // Specks start within 80 units of the centre on both axes, just beyond the star's
            // outer radius of 78. Their colour lies between the two ends of the background
            // gradient, so on the star they look like paint worn away.
            const float x = 128 * s + (random.nextFloat() - 0.5f) * 160 * s;
            const float y = 128 * s + (random.nextFloat() - 0.5f) * 160 * s;
            const float r = (1 + 4 * random.nextFloat()) * s;
            g.setColour(Colour(120, 100, 75).withAlpha(0.8f));
            g.fillEllipse(x, y, r, r);
        }
        for (int i = 0; i < 12; ++i)
        {
            // The dark splashes come last and lie over the star as well. The value r is used as a
            // diameter, so they measure 3 to 11 units.
            const float x = t.getX() + t.getWidth() * random.nextFloat(), y = t.getY() + t.getHeight() * random.nextFloat();
            g.setColour(Colour(20, 15, 10).withAlpha(0.8f));
            const float r = (3 + 8 * random.nextFloat()) * s;
            g.fillEllipse(x, y, r, r);
        }
    });
}

// Blokkia: a cubist mosaic of shaded blocks.
void drawBlokkia(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        juce::Random random(606);
        const Colour palette[] = { Colour(230, 90, 60), Colour(250, 200, 60), Colour(60, 150, 210), Colour(80, 180, 120),
                                   Colour(150, 90, 190), Colour(240, 240, 230) };
        const float cell = 32 * s;
        // Both loops begin one cell outside the tile, and the clip removes the excess. Without
        // this lead, blocks shifted to the right would leave gaps along the left side.
        for (float y = t.getY() - cell; y < t.getBottom(); y += cell * 0.87f)
            for (float x = t.getX() - cell; x < t.getRight(); x += cell)
            {
                const float offset = (int) ((y - t.getY()) / (cell * 0.87f)) % 2 == 0 ? 0.0f : cell * 0.5f;
                // The argument must match the number of palette entries, since nextInt returns 0
                // to 5 for it; a larger value would read past the array.
                const auto base = palette[random.nextInt(6)];
                const float cx = x + offset, cy = y;
                Path top, left, right;
                // The three faces meet at the point half a cell across and 0.29 cells down. With a
                // 32-unit cell the top is a diamond 32 wide and 18.56 high, and the sides are
                // 18.56 tall.
                top.addQuadrilateral(cx, cy, cx + cell * 0.5f, cy - cell * 0.29f, cx + cell, cy, cx + cell * 0.5f, cy + cell * 0.29f);
                left.addQuadrilateral(cx, cy, cx + cell * 0.5f, cy + cell * 0.29f, cx + cell * 0.5f, cy + cell * 0.87f, cx, cy + cell * 0.58f);
                right.addQuadrilateral(cx + cell * 0.5f, cy + cell * 0.29f, cx + cell, cy, cx + cell, cy + cell * 0.58f,
                                       cx + cell * 0.5f, cy + cell * 0.87f);
                // One base colour is lightened for the top, kept for the left and darkened for the
                // right, which lights the blocks from the upper left.
                g.setColour(base.brighter(0.3f));
                g.fillPath(top);
                g.setColour(base);
                g.fillPath(left);
                g.setColour(base.darker(0.45f));
                g.fillPath(right);
            }
    });
}

// Carvo Prent: a woodblock print in three inks with carved lines.
void drawCarvoPrent(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        g.setColour(Colour(238, 228, 205));
        g.fillRect(t);
        g.setColour(Colour(220, 80, 50));
        // The sun is printed before the mountain, whose right peak then covers its lower edge.
        g.fillEllipse(150 * s, 40 * s, 70 * s, 70 * s);
        Path mountain;
        mountain.startNewSubPath(t.getX(), 200 * s);
        mountain.lineTo(95 * s, 80 * s);
        mountain.lineTo(130 * s, 120 * s);
        mountain.lineTo(160 * s, 95 * s);
        mountain.lineTo(t.getRight(), 200 * s);
        mountain.closeSubPath();
        g.setColour(Colour(40, 80, 120));
        g.fillPath(mountain);
        // Carved gouges across the blue block.
        g.saveState();
        // This clip adds to the tile's clip, and the restore below brings back the tile's alone.
        // The pair must stay balanced, or drawTile's own restore would undo the wrong state.
        g.reduceClipRegion(mountain);
        g.setColour(Colour(238, 228, 205));
        for (int i = 0; i < 16; ++i)
        {
            const float y = (95 + i * 7) * s;
            // Starts cycle through three positions and ends through four, so a pair of ends
            // repeats only after 12 gouges. They are drawn in the paper colour and look cut out of
            // the ink.
            g.drawLine(40 * s + (float) (i % 3) * 6 * s, y, 220 * s - (float) (i % 4) * 8 * s, y + 4 * s, 1.6f * s);
        }
        g.restoreState();
        g.setColour(Colour(30, 30, 30));
        // The black block begins at 198, two units above the mountain's foot at 200, so no paper
        // shows between them.
        g.fillRect(t.getX(), 198 * s, t.getWidth(), t.getBottom() - 198 * s);
        g.setColour(Colour(238, 228, 205));
        for (int i = 0; i < 6; ++i)
        {
            Path wave;
            const float y = (212 + i * 7) * s;
            wave.startNewSubPath(t.getX(), y);
            // A curve starts where the last one ended, 8 units past the previous x. The first hump
            // is therefore 8 units wide and the later ones 16, with the control point off centre
            // so that they lean. Lifting it 3 units raises the curve by 1.5.
            for (float x = t.getX(); x < t.getRight(); x += 16 * s)
                wave.quadraticTo(x + 4 * s, y - 3 * s, x + 8 * s, y);
            g.strokePath(wave, juce::PathStrokeType(1.4f * s));
        }
    });
}

// Glowchrome: infrared foliage glowing pink and white against a dark sky.
void drawGlowchrome(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        verticalGradient(g, t, Colour(20, 10, 45), Colour(60, 20, 80));
        juce::Random random(707);
        g.setColour(Colour(40, 20, 30));
        // The trunk is drawn first so that the foliage glows over its upper part.
        g.fillRect(124 * s, 130 * s, 10 * s, 100 * s);
        for (int i = 0; i < 60; ++i)
        {
            const float a = random.nextFloat() * juce::MathConstants<float>::twoPi;
            // The square root spreads the blobs evenly over the disc. A draw of 0.25 gives 35 of
            // the 70 units, and half the radius does hold a quarter of the area; without the root
            // the blobs would crowd the centre.
            const float d = std::sqrt(random.nextFloat()) * 70 * s;
            const float x = 128 * s + std::cos(a) * d, y = 110 * s + std::sin(a) * d * 0.8f;
            softBlob(g, x, y, (16 + 18 * random.nextFloat()) * s,
                     (random.nextBool() ? Colour(255, 120, 200) : Colour(255, 230, 250)).withAlpha(0.55f));
        }
        Path grass;
        grass.startNewSubPath(t.getX(), t.getBottom());
        // A point is set every 6 units at a random height between 205 and 220, and straight lines
        // join them into a ragged edge. The closing points lie on the tile's bottom, which makes
        // the grass one filled shape.
        for (float x = t.getX(); x < t.getRight(); x += 6 * s)
            grass.lineTo(x + 3 * s, (205 + 15 * random.nextFloat()) * s);
        grass.lineTo(t.getRight(), t.getBottom());
        grass.closeSubPath();
        g.setColour(Colour(255, 170, 220));
        g.fillPath(grass);
    });
}

// Pictora - Sumiko: an ink-wash bamboo on rice paper.
void drawSumiko(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        g.setColour(Colour(244, 238, 224));
        g.fillRect(t);
        juce::Random random(808);
        for (int i = 0; i < 30; ++i)
            softBlob(g, t.getX() + t.getWidth() * random.nextFloat(), t.getY() + t.getHeight() * random.nextFloat(),
                     (10 + 30 * random.nextFloat()) * s, Colour(200, 190, 170).withAlpha(0.15f));
        for (int stem = 0; stem < 2; ++stem)
        {
            const float x = (90 + stem * 60) * s;
            for (int segment = 0; segment < 4; ++segment)
            {
                // Segments stack upwards from 220 in steps of 48 but are only 42 tall, which
                // leaves a gap at the joints. The dark bar drawn after the segment covers its
                // lower end and is 4 units wider than the stem.
                const float y0 = (220 - segment * 48) * s;
                // The second stem has alpha 0.7 against 0.85 for the first, so it looks paler and
                // farther away.
                g.setColour(Colour(30, 30, 30).withAlpha(0.85f - 0.15f * (float) stem));
                g.fillRoundedRectangle(x - 6 * s, y0 - 44 * s, 12 * s, 42 * s, 4 * s);
                g.setColour(Colour(10, 10, 10));
                g.fillRect(x - 8 * s, y0 - 4 * s, 16 * s, 3 * s);
            }
        }
        const float leaves[][4] = { { 96, 60, 170, 40 }, { 96, 110, 30, 85 }, { 150, 80, 215, 100 }, { 150, 140, 205, 170 } };
        for (const auto& leaf : leaves)
        {
            g.setColour(Colour(20, 20, 20).withAlpha(0.8f));
            // A row holds the leaf's start and end in tile units. The control point is their
            // midpoint raised by 6, which arches the leaf by about 3 units, and the scale is
            // applied here because brushStroke expects pixels.
            g.fillPath(brushStroke(leaf[0] * s, leaf[1] * s, (leaf[0] + leaf[2]) * 0.5f * s, (leaf[1] + leaf[3]) * 0.5f * s - 6 * s,
                                   leaf[2] * s, leaf[3] * s, 9 * s));
        }
        g.setColour(Colour(190, 30, 30));
        g.fillRect(196 * s, 196 * s, 22 * s, 22 * s);
        g.setColour(Colour(244, 238, 224));
        // The inner square has the paper's colour and is inset 4 units in the 22-unit seal, so it
        // looks like a carved line.
        g.drawRect(200 * s, 200 * s, 14 * s, 14 * s, 2 * s);
    });
}

// Pictora - Oil: thick impasto strokes of bright oil colour.
void drawOil(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        verticalGradient(g, t, Colour(60, 110, 180), Colour(230, 170, 70));
        juce::Random random(909);
        const Colour paints[] = { Colour(250, 210, 60), Colour(240, 110, 50), Colour(70, 140, 220), Colour(40, 90, 60),
                                  Colour(250, 245, 230), Colour(200, 50, 70) };
        for (int i = 0; i < 170; ++i)
        {
            const float x = t.getX() + t.getWidth() * random.nextFloat(), y = t.getY() + t.getHeight() * random.nextFloat();
            // Strokes below the middle tilt up to 0.6 radians either way. Those at or above 130
            // get 0.6 added, so their angle runs from 0 to 1.2 and they slope down to the right,
            // which sets the sky apart from the ground.
            const float a = (random.nextFloat() - 0.5f) * 1.2f + (y > 130 * s ? 0.0f : 0.6f);
            const float l = (24 + 26 * random.nextFloat()) * s;
            const auto colour = paints[random.nextInt(6)];
            // The control point lies halfway along the line, so the stroke is straight and its
            // body comes only from the thickness.
            const Path stroke = brushStroke(x, y, x + std::cos(a) * l * 0.5f, y + std::sin(a) * l * 0.5f, x + std::cos(a) * l,
                                            y + std::sin(a) * l, (6 + 5 * random.nextFloat()) * s);
            g.setColour(colour);
            g.fillPath(stroke);
            // The ridge of the paint catches the light.
            g.setColour(juce::Colours::white.withAlpha(0.35f));
            // The highlight is shifted up and to the left, and is drawn right after its own
            // stroke. Later strokes then cover it; drawn in a second loop, the ridges would all
            // lie on top.
            g.strokePath(stroke, juce::PathStrokeType(0.8f * s), juce::AffineTransform::translation(-0.8f * s, -0.8f * s));
        }
    });
}

// Pictora - Sketch: a pencil sketch with hatching on paper.
void drawSketch(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        g.setColour(Colour(248, 246, 240));
        g.fillRect(t);
        juce::Random random(1010);
        Path apple;
        apple.addEllipse(70 * s, 80 * s, 120 * s, 115 * s);
        g.saveState();
        // The hatching is clipped to the fruit. The restore comes before the outline passes, which
        // need to stray outside the shape.
        g.reduceClipRegion(apple);
        for (int i = -20; i < 40; ++i)
        {
            const float x = (float) i * 6 * s;
            // The remainder is -1 for a negative odd i, and jlimit turns that into 0; unclamped,
            // alpha would drop to -0.1. From zero upwards, lines alternate between alpha 0.25 and
            // 0.6.
            g.setColour(Colour(60, 60, 60).withAlpha(0.25f + 0.35f * (float) juce::jlimit(0, 1, i % 2)));
            g.drawLine(x + 100 * s, 80 * s, x, 200 * s, 1.0f * s);
        }
        g.restoreState();
        for (int pass = 0; pass < 3; ++pass)
        {
            g.setColour(Colour(40, 40, 40).withAlpha(0.6f));
            // Three passes, each shifted by up to 1.5 units and with its own thickness, make the
            // outline look redrawn by hand.
            g.strokePath(apple, juce::PathStrokeType((1.2f + random.nextFloat()) * s),
                         juce::AffineTransform::translation((random.nextFloat() - 0.5f) * 3 * s, (random.nextFloat() - 0.5f) * 3 * s));
        }
        g.setColour(Colour(40, 40, 40).withAlpha(0.7f));
        g.drawLine(130 * s, 82 * s, 140 * s, 55 * s, 3 * s);
        // The pencil.
        juce::AffineTransform turn = juce::AffineTransform::rotation(-0.7f, 190 * s, 190 * s);
        Path pencil;
        pencil.addRectangle(160 * s, 185 * s, 70 * s, 12 * s);
        g.setColour(Colour(240, 190, 50));
        g.fillPath(pencil, turn);
        Path tip;
        // The tip's base lies on the left end of the body, at x = 160 from 185 to 197. Both are
        // built level and filled through the same transform, so they stay joined when turned.
        tip.addTriangle(160 * s, 185 * s, 160 * s, 197 * s, 145 * s, 191 * s);
        g.setColour(Colour(225, 195, 150));
        g.fillPath(tip, turn);
    });
}

// Benzik: comic halftone dots with a speech bubble.
void drawBenzik(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        g.setColour(Colour(250, 220, 50));
        g.fillRect(t);
        const float step = 12 * s;
        for (float y = t.getY(); y < t.getBottom(); y += step)
            for (float x = t.getX(); x < t.getRight(); x += step)
            {
                // The radius follows the distance along the diagonal, from about 0.17 units at the
                // top left towards 5.4 at the bottom right. Even the largest dots stay under the
                // 12-unit spacing and do not touch.
                const float r = step * 0.45f * (x + y) / (2.0f * t.getRight());
                g.setColour(Colour(230, 60, 50));
                g.fillEllipse(x - r, y - r, 2 * r, 2 * r);
            }
        Path bubble;
        bubble.addEllipse(40 * s, 45 * s, 170 * s, 110 * s);
        Path tail;
        tail.addTriangle(90 * s, 140 * s, 130 * s, 148 * s, 70 * s, 200 * s);
        bubble.addPath(tail);
        g.setColour(juce::Colours::white);
        g.fillPath(bubble);
        g.setColour(juce::Colours::black);
        g.strokePath(bubble, juce::PathStrokeType(5 * s));
        g.setColour(juce::Colours::white);
        // This white ellipse is inset by 4 units, past the inner 2.5 of the bubble's outline. It
        // leaves that outline whole and hides the lines of the tail that run inside the bubble.
        g.fillEllipse(44 * s, 49 * s, 162 * s, 102 * s);
        // Lettering, drawn as bold strokes so that no font is involved.
        g.setColour(juce::Colours::black);
        // The second number is not the bar's right end: the width is the difference plus 60. The
        // first bar is thus 105 units long, from 70 to 175.
        const float rows[][2] = { { 70, 115 }, { 80, 140 }, { 95, 118 } };
        for (int i = 0; i < 3; ++i)
            g.fillRoundedRectangle(rows[i][0] * s, (70 + i * 22) * s, rows[i][1] * s - rows[i][0] * s + 60 * s, 12 * s,
                                   6 * s);
        Path burst;
        burst.addStar({ 196 * s, 200 * s }, 9, 14 * s, 30 * s, 0.2f);
        g.setColour(Colour(230, 60, 50));
        g.fillPath(burst);
        g.setColour(juce::Colours::black);
        g.strokePath(burst, juce::PathStrokeType(3 * s));
    });
}

// Likenista: a painted portrait head and shoulders.
void drawLikenista(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        // The second point is the picture's corner, which gives a radius of about 162 units. Plain
        // zeros need no scaling.
        g.setGradientFill(juce::ColourGradient(Colour(120, 90, 60), 128 * s, 100 * s, Colour(40, 30, 25), 0, 0, true));
        g.fillRect(t);
        g.setColour(Colour(60, 40, 90));
        // The ellipse reaches down to 295, well below the tile, so the clip leaves only its top as
        // shoulders.
        g.fillEllipse(50 * s, 175 * s, 156 * s, 120 * s);
        // One gradient is set for both neck and face. As it is fixed to the picture and not to the
        // shapes, the shading runs on from one to the other without a seam.
        g.setGradientFill(juce::ColourGradient(Colour(245, 205, 170), 115 * s, 95 * s, Colour(190, 130, 95), 150 * s, 150 * s,
                                               true));
        g.fillRect(113 * s, 140 * s, 30 * s, 45 * s);
        g.fillEllipse(85 * s, 60 * s, 86 * s, 104 * s);
        g.setColour(Colour(60, 35, 20));
        Path hair;
        // Angles count clockwise from twelve o'clock, so -1.7 to 1.7 covers the upper half and a
        // little more. The last argument, zero, makes a full wedge to the centre instead of a
        // ring.
        hair.addPieSegment(80 * s, 50 * s, 96 * s, 90 * s, -1.7f, 1.7f, 0.0f);
        g.fillPath(hair);
        g.setColour(Colour(40, 30, 30));
        g.fillEllipse(106 * s, 102 * s, 10 * s, 6 * s);
        g.fillEllipse(140 * s, 102 * s, 10 * s, 6 * s);
        g.setColour(Colour(180, 80, 80));
        g.fillEllipse(117 * s, 138 * s, 22 * s, 7 * s);
        juce::Random random(1212);
        for (int i = 0; i < 50; ++i)
        {
            const float x = t.getX() + t.getWidth() * random.nextFloat(), y = t.getY() + t.getHeight() * random.nextFloat();
            // The pale marks go over the finished head and background alike. At alpha 0.06 a
            // single one barely shows, and together they suggest brushwork.
            g.setColour(juce::Colours::white.withAlpha(0.06f));
            g.drawLine(x, y, x + 10 * s, y - 6 * s, 3 * s);
        }
    });
}

// Drizzlon: rain streaks and drops over a blue-grey street scene.
void drawDrizzlon(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        verticalGradient(g, t, Colour(90, 110, 140), Colour(40, 50, 70));
        g.setColour(Colour(30, 36, 50));
        // Buildings are 30 units wide and start 38 apart, which leaves 8 between them. Their roofs
        // repeat at 120, 95 and 70.
        for (int i = 0; i < 6; ++i)
            g.fillRect((20 + i * 38) * s, (120 - (i % 3) * 25) * s, 30 * s, 140 * s);
        juce::Random random(1313);
        for (int i = 0; i < 40; ++i)
        {
            g.setColour(Colour(255, 220, 140).withAlpha(0.8f));
            // The first draw picks a building and the second one of three columns, 6, 14 or 22
            // units from its left wall. With a width of 4, a window stays clear of both walls.
            g.fillRect((26 + random.nextInt(6) * 38 + random.nextInt(3) * 8) * s, (130 + random.nextInt(10) * 10) * s, 4 * s,
                       5 * s);
        }
        for (int i = 0; i < 120; ++i)
        {
            const float x = t.getX() + t.getWidth() * random.nextFloat(), y = t.getY() + t.getHeight() * random.nextFloat();
            const float l = (10 + 18 * random.nextFloat()) * s;
            g.setColour(juce::Colours::white.withAlpha(0.25f + 0.3f * random.nextFloat()));
            // A streak moves left by a quarter of its fall, so long and short ones are parallel.
            g.drawLine(x, y, x - l * 0.25f, y + l, 1.0f * s);
        }
        for (int i = 0; i < 10; ++i)
        {
            const float x = t.getX() + t.getWidth() * random.nextFloat(), y = t.getY() + t.getHeight() * random.nextFloat();
            const float r = (4 + 6 * random.nextFloat()) * s;
            g.setColour(juce::Colours::white.withAlpha(0.35f));
            g.drawEllipse(x, y, r * 1.6f, r * 2, 1.2f * s);
            g.setColour(juce::Colours::white.withAlpha(0.7f));
            // The highlight is placed and sized in parts of r, so it stays in the drop's upper
            // left whatever the drop's size.
            g.fillEllipse(x + r * 0.3f, y + r * 0.3f, r * 0.4f, r * 0.5f);
        }
    });
}

// Softheart: a dreamy soft glow with bokeh and a heart.
void drawSoftheart(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        verticalGradient(g, t, Colour(250, 200, 210), Colour(240, 150, 170));
        juce::Random random(1414);
        for (int i = 0; i < 24; ++i)
        {
            const float r = (8 + 20 * random.nextFloat()) * s;
            const float x = t.getX() + t.getWidth() * random.nextFloat(), y = t.getY() + t.getHeight() * random.nextFloat();
            g.setColour(Colour(255, 250, 240).withAlpha(0.25f + 0.25f * random.nextFloat()));
            g.fillEllipse(x - r, y - r, 2 * r, 2 * r);
        }
        // The glow lies above the light discs and below the heart, so it softens the background
        // without washing out the heart.
        softBlob(g, 128 * s, 120 * s, 110 * s, juce::Colours::white.withAlpha(0.6f));
        Path heart;
        heart.startNewSubPath(128 * s, 190 * s);
        // The outline starts at the lower point and meets in the notch at (128, 95). The control
        // points mirror each other about x = 128, 88 and 58 units to either side, so a change to
        // one curve needs the same change in the other.
        heart.cubicTo(40 * s, 130 * s, 70 * s, 60 * s, 128 * s, 95 * s);
        heart.cubicTo(186 * s, 60 * s, 216 * s, 130 * s, 128 * s, 190 * s);
        heart.closeSubPath();
        g.setGradientFill(juce::ColourGradient(Colour(255, 110, 140), 110 * s, 90 * s, Colour(210, 40, 90), 150 * s, 180 * s, false));
        g.fillPath(heart);
        // The highlight follows the fill so that it brightens the left lobe.
        softBlob(g, 100 * s, 105 * s, 22 * s, juce::Colours::white.withAlpha(0.7f));
    });
}

// Toneforge: a high-dynamic-range sunset with strong colour and rays.
void drawToneforge(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        verticalGradient(g, t, Colour(30, 40, 120), Colour(250, 120, 30));
        const float cx = 128 * s, cy = 150 * s;
        for (int i = 0; i < 16; ++i)
        {
            // Angles run from pi to two pi, which is the upper half because y grows downwards.
            // Dividing by 15 for 16 rays puts the first and last level with the sun, 12 degrees
            // between neighbours.
            const float a = juce::MathConstants<float>::pi * (1.0f + (float) i / 15.0f);
            Path ray;
            ray.addTriangle(cx, cy, cx + std::cos(a - 0.05f) * 200 * s, cy + std::sin(a - 0.05f) * 200 * s,
                            cx + std::cos(a + 0.05f) * 200 * s, cy + std::sin(a + 0.05f) * 200 * s);
            // The low alpha lets rays add up where they overlap near the sun, so the sky brightens
            // towards it.
            g.setColour(Colour(255, 230, 150).withAlpha(0.18f));
            g.fillPath(ray);
        }
        softBlob(g, cx, cy, 70 * s, Colour(255, 250, 200).withAlpha(0.9f));
        g.setColour(Colour(255, 245, 200));
        g.fillEllipse(cx - 24 * s, cy - 24 * s, 48 * s, 48 * s);
        Path land;
        land.startNewSubPath(t.getX(), 160 * s);
        land.lineTo(60 * s, 120 * s);
        land.lineTo(95 * s, 150 * s);
        land.lineTo(170 * s, 100 * s);
        land.lineTo(t.getRight(), 165 * s);
        land.lineTo(t.getRight(), t.getBottom());
        land.lineTo(t.getX(), t.getBottom());
        land.closeSubPath();
        g.setGradientFill(juce::ColourGradient(Colour(60, 40, 60), 0, 110 * s, Colour(10, 10, 20), 0, t.getBottom(), false));
        // The land covers much of the sun: at x = 128 the ridge is at height 128 while the disc
        // begins at 126, so only its upper left part shows.
        g.fillPath(land);
        g.setColour(Colour(255, 200, 120).withAlpha(0.6f));
        g.strokePath(land, juce::PathStrokeType(2 * s));
    });
}

// Flurrion: snowflakes falling through a blue winter night.
void drawFlurrion(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        verticalGradient(g, t, Colour(20, 40, 90), Colour(90, 140, 200));
        const Path ground = groundBelow(t, s, 200, 80, 180, 170, 215, 195);
        g.setColour(Colour(240, 245, 255));
        g.fillPath(ground);
        juce::Random random(1616);
        for (int i = 0; i < 90; ++i)
        {
            // The flakes are scattered over sky and ground before the large crystal is drawn,
            // which keeps its arms clear. Here r is a diameter, from 1 to 4 units.
            const float r = (1 + 3 * random.nextFloat()) * s;
            g.setColour(juce::Colours::white.withAlpha(0.5f + 0.5f * random.nextFloat()));
            g.fillEllipse(t.getX() + t.getWidth() * random.nextFloat(), t.getY() + t.getHeight() * random.nextFloat(), r, r);
        }
        const float cx = 128 * s, cy = 105 * s, r = 62 * s;
        g.setColour(juce::Colours::white);
        for (int i = 0; i < 6; ++i)
        {
            const float a = juce::MathConstants<float>::twoPi * (float) i / 6.0f;
            const float ex = cx + std::cos(a) * r, ey = cy + std::sin(a) * r;
            g.drawLine(cx, cy, ex, ey, 7 * s);
            // Side branches leave an arm at 45 and 72 per cent of its length. The outer pair
            // reaches about 59.5 units outwards, short of the arm's tip at 62, so the arm keeps
            // its point.
            for (float k : { 0.45f, 0.72f })
            {
                const float bx = cx + std::cos(a) * r * k, by = cy + std::sin(a) * r * k;
                for (float side : { -0.6f, 0.6f })
                    g.drawLine(bx, by, bx + std::cos(a + side) * 18 * s, by + std::sin(a + side) * 18 * s, 5 * s);
            }
        }
        // The disc covers the spot where the six square-ended lines meet.
        g.fillEllipse(cx - 10 * s, cy - 10 * s, 20 * s, 20 * s);
    });
}

// Yesterview: a faded sepia photograph with worn corners and scratches.
void drawYesterview(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        g.setColour(Colour(70, 55, 45));
        g.fillRect(t);
        const auto photo = juce::Rectangle<float>(36 * s, 40 * s, 184 * s, 176 * s);
        g.setColour(Colour(245, 235, 215));
        g.fillRect(photo);
        const auto picture = photo.reduced(12 * s);
        // The gradient runs from the centre to a corner, so the picture darkens towards its edges
        // like an old print.
        g.setGradientFill(juce::ColourGradient(Colour(225, 195, 150), picture.getCentreX(), picture.getCentreY(),
                                               Colour(120, 85, 55), picture.getX(), picture.getY(), true));
        g.fillRect(picture);
        Path house;
        // The roof's base and the top of the walls share the height 130, and the roof overhangs by
        // 8 units on both sides. One path lets a single fill colour both.
        house.addTriangle(80 * s, 130 * s, 120 * s, 95 * s, 160 * s, 130 * s);
        house.addRectangle(88 * s, 130 * s, 64 * s, 45 * s);
        g.setColour(Colour(95, 65, 40));
        g.fillPath(house);
        g.setColour(Colour(200, 170, 120));
        g.fillRect(112 * s, 150 * s, 16 * s, 25 * s);
        juce::Random random(1717);
        for (int i = 0; i < 25; ++i)
        {
            const float x = picture.getX() + picture.getWidth() * random.nextFloat();
            g.setColour(Colour(250, 240, 220).withAlpha(0.5f));
            g.drawLine(x, picture.getY(), x + (random.nextFloat() - 0.5f) * 10 * s, picture.getBottom(), 0.6f * s);
        }
        // Photo corners.
        g.setColour(Colour(30, 25, 20));
        for (const auto& corner : { photo.getTopLeft(), photo.getTopRight(), photo.getBottomLeft(), photo.getBottomRight() })
        {
            Path tab;
            // The signs point the triangle's legs towards the middle of the photo. The top right
            // corner (220, 40) gives -1 and 1, so the tab runs to (198, 40) and (220, 62).
            const float dx = corner.x < photo.getCentreX() ? 1.0f : -1.0f, dy = corner.y < photo.getCentreY() ? 1.0f : -1.0f;
            tab.addTriangle(corner.x, corner.y, corner.x + dx * 22 * s, corner.y, corner.x, corner.y + dy * 22 * s);
            g.fillPath(tab);
        }
    });
}

// The application icon: a brush stroke across a painted landscape.
void drawApplicationTile(Graphics& g, int w, int h)
{
    drawTile(g, w, h, [](Graphics& g, juce::Rectangle<float> t, float s) {
        verticalGradient(g, t, Colour(40, 60, 110), Colour(230, 130, 90));
        // The glow is centred on (160, 95), the same centre as the disc drawn next, so both need
        // to move together.
        softBlob(g, 160 * s, 95 * s, 60 * s, Colour(255, 236, 170).withAlpha(0.9f));
        g.setColour(Colour(255, 236, 170));
        g.fillEllipse(142 * s, 77 * s, 36 * s, 36 * s);
        const Path far = groundBelow(t, s, 160, 80, 130, 130, 170, 140);
        g.setColour(Colour(70, 58, 92));
        g.fillPath(far);
        // The layers go from back to front: sky, sun, far hills, near hills, then the stroke
        // across them all. The nearer ground starts lower, at 195 against 160 on the left, and
        // leaves a band of the far hills visible.
        const Path near = groundBelow(t, s, 195, 90, 170, 150, 205, 180);
        g.setColour(Colour(34, 36, 52));
        g.fillPath(near);
        g.setColour(artwork::turquoise.withAlpha(0.95f));
        g.fillPath(brushStroke(36 * s, 220 * s, 110 * s, 120 * s, 222 * s, 46 * s, 16 * s));
    });
}

// Registration runs during static initialisation, and && ends it at the first call that yields
// false. The size beside a name sets the scale the scene receives, so the 1024-pixel entries draw
// the same tile units at four times the size. A new icon needs its own entry in this chain to be
// registered.
const bool registered = ArtworkRegistry::add("Rinsewell", 256, 256, drawRinsewell)
                        && ArtworkRegistry::add("Zingline", 256, 256, drawZingline)
                        && ArtworkRegistry::add("Slatewise", 1024, 1024, drawSlatewise)
                        && ArtworkRegistry::add("Stormtone", 256, 256, drawStormtone)
                        && ArtworkRegistry::add("Grimewell", 256, 256, drawGrimewell)
                        && ArtworkRegistry::add("Blokkia", 256, 256, drawBlokkia)
                        && ArtworkRegistry::add("Carvo_Prent", 256, 256, drawCarvoPrent)
                        && ArtworkRegistry::add("Glowchrome", 256, 256, drawGlowchrome)
                        && ArtworkRegistry::add("Sumiko", 256, 256, drawSumiko)
                        && ArtworkRegistry::add("Oil", 256, 256, drawOil)
                        && ArtworkRegistry::add("Sketch", 256, 256, drawSketch)
                        && ArtworkRegistry::add("BenzikComics", 256, 256, drawBenzik)
                        && ArtworkRegistry::add("Likenista", 256, 256, drawLikenista)
                        && ArtworkRegistry::add("Drizzlon", 256, 256, drawDrizzlon)
                        && ArtworkRegistry::add("Softheart_Photo", 256, 256, drawSoftheart)
                        && ArtworkRegistry::add("Toneforge", 256, 256, drawToneforge)
                        && ArtworkRegistry::add("Flurrion", 256, 256, drawFlurrion)
                        && ArtworkRegistry::add("Yesterview", 256, 256, drawYesterview)
                        && ArtworkRegistry::add("icon_png", 1024, 1024, drawApplicationTile);
}
