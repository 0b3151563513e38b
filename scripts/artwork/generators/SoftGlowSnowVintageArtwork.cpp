// The adjustment tab icons of the soft-glow photo, snow and vintage styles and
// the three faces of the soft-glow spotlight ellipse tool.

#include "ArtworkColours.h"
#include "ArtworkRegistry.h"

namespace
{
// Draws three kinds of tab icon and a spotlight button, and registers them in two ways. Tab icons
// go through addImage: a lambda calls tabIcon, which creates the image and runs the chosen drawing
// function on it in the idle or the turquoise colour. The spotlight pictures go through add, whose
// callback receives a ready graphics context. Most shapes have fixed pixel sizes around the
// picture's centre, so a different registered size would move them without scaling them.
const juce::Colour idle(168, 173, 176);
constexpr float pi = juce::MathConstants<float>::pi;

void strokeShape(juce::Graphics& g, const juce::Path& path, float width)
{
    g.strokePath(path, juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A soft glowing disc with a small heart in it.
void drawGlowIcon(juce::Graphics& g, int w, int h, juce::Colour colour)
{
    const float cx = (float) w * 0.5f, cy = (float) h * 0.5f;
    // The discs have radii from 21 down to 9 and the same faint alpha. Their overlap makes the
    // glow: the outer ring has 12 percent cover, while the middle, under all five, reaches 1 -
    // 0.88^5, about 47 percent.
    for (int i = 5; i >= 1; --i)
    {
        const float r = 6.0f + (float) i * 3.0f;
        g.setColour(colour.withAlpha(0.12f));
        g.fillEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);
    }
    juce::Path heart;
    heart.startNewSubPath(cx, cy + 7.0f);
    heart.cubicTo(cx - 11.0f, cy - 1.0f, cx - 6.0f, cy - 10.0f, cx, cy - 4.0f);
    heart.cubicTo(cx + 6.0f, cy - 10.0f, cx + 11.0f, cy - 1.0f, cx, cy + 7.0f);
    heart.closeSubPath();
    g.setColour(colour);
    g.fillPath(heart);
}

// A six-armed snowflake.
void drawSnowIcon(juce::Graphics& g, int w, int h, juce::Colour colour)
{
    const float cx = (float) w * 0.5f, cy = (float) h * 0.5f, r = 17.0f;
    juce::Path flake;
    for (int i = 0; i < 6; ++i)
    {
        // The arms are 60 degrees apart. For i = 1 in a 48 x 48 picture the arm ends at about
        // (32.5, 38.7).
        const float a = (float) i * pi / 3.0f;
        const float dx = std::cos(a), dy = std::sin(a);
        flake.startNewSubPath(cx, cy);
        flake.lineTo(cx + r * dx, cy + r * dy);
        // Fractions of the arm's length at which a pair of twigs branches off, here 7.65 and 12.24
        // pixels from the centre. Twigs lean 45 degrees outward and are 4.76 long, so the outer
        // pair ends before the arm's tip.
        for (const float along : { 0.45f, 0.72f })
        {
            const float bx = cx + r * along * dx, by = cy + r * along * dy, twig = r * 0.28f;
            for (const float side : { -1.0f, 1.0f })
            {
                const float b = a + side * pi / 4.0f;
                flake.startNewSubPath(bx, by);
                flake.lineTo(bx + twig * std::cos(b), by + twig * std::sin(b));
            }
        }
    }
    g.setColour(colour);
    strokeShape(g, flake, 2.5f);
}

// An old print with a scalloped edge and a hill and sun on it.
void drawVintageIcon(juce::Graphics& g, int w, int h, juce::Colour colour)
{
    // At 48 x 48 the print covers x 9 to 39 and y 11 to 37. The hill and sun below are placed from
    // its edges and keep the colour set for the outline.
    const juce::Rectangle<float> print(9.0f, 11.0f, (float) w - 18.0f, (float) h - 22.0f);
    juce::Path edge;
    edge.addRoundedRectangle(print, 2.5f);
    g.setColour(colour);
    strokeShape(g, edge, 2.5f);
    juce::Path hill;
    hill.startNewSubPath(print.getX() + 3.0f, print.getBottom() - 4.0f);
    // A quadratic curve rises only halfway to its control point: with the base at y = 33 and the
    // control at y = 19, the hill's top is at 26. Closing the path gives it a flat base.
    hill.quadraticTo(print.getCentreX() - 2.0f, print.getY() + 8.0f, print.getRight() - 3.0f, print.getBottom() - 4.0f);
    hill.closeSubPath();
    g.fillPath(hill);
    g.fillEllipse(print.getRight() - 11.0f, print.getY() + 4.0f, 6.0f, 6.0f);
}

// Takes a plain function pointer, so any drawing function with this signature fits. The image is a
// handle to shared pixels, which is why what is drawn through g appears in the returned image.
juce::Image tabIcon(int w, int h, void (*draw)(juce::Graphics&, int, int, juce::Colour), juce::Colour colour)
{
    auto image = ArtworkRegistry::newImage(w, h);
    juce::Graphics g(image);
    draw(g, w, h, colour);
    return image;
}

// The spotlight tool: a dashed turned ellipse with four handles.
void drawEllipseTool(juce::Graphics& g, int w, int h, juce::Colour face, juce::Colour icon)
{
    // A transparent face means no background at all, as in the normal look; the hover and active
    // looks pass an opaque one.
    if (! face.isTransparent())
    {
        g.setColour(face);
        g.fillRoundedRectangle(juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h).reduced(2.0f), 8.0f);
    }
    const float cx = (float) w * 0.5f, cy = (float) h * 0.5f, rx = 30.0f, ry = 15.0f;
    juce::Path ellipse;
    ellipse.addEllipse(cx - rx, cy - ry, 2.0f * rx, 2.0f * ry);
    ellipse.applyTransform(juce::AffineTransform::rotation(-0.35f, cx, cy));
    juce::Path dashed;
    const float dashes[2] = { 7.0f, 4.0f };
    // The result is the outline of the dashes, 7 pixels on and 4 off, and so must be filled, not
    // stroked. The shadow is drawn from the same outline before the fill, to lie beneath it.
    juce::PathStrokeType(3.0f).createDashedStroke(dashed, ellipse, dashes, 2);
    juce::DropShadow(juce::Colours::black.withAlpha(0.6f), 3, { 0, 1 }).drawForPath(g, dashed);
    g.setColour(icon);
    g.fillPath(dashed);
    for (int k = 0; k < 4; ++k)
    {
        const float a = (float) k * pi / 2.0f;
        juce::Point<float> p(cx + rx * std::cos(a), cy + ry * std::sin(a));
        // The handles are found on the unturned ellipse and then moved by the same rotation, so
        // this angle and centre must match those used for the path. In a 120 x 54 picture the
        // first goes from (90, 27) to about (88.2, 16.7). Only the centre point is turned; the
        // squares stay upright.
        p = p.transformedBy(juce::AffineTransform::rotation(-0.35f, cx, cy));
        g.fillRect(p.x - 4.0f, p.y - 4.0f, 8.0f, 8.0f);
    }
    g.fillEllipse(cx - 4.0f, cy - 4.0f, 8.0f, 8.0f);
}

// Runs while the constant is initialised and stops at the first call that returns false. The names
// are the keys the pictures are registered under, so renaming one must be matched wherever it is
// looked up.
const bool registered =
    ArtworkRegistry::addImage("softheartAdjustTab", 48, 48, [](int w, int h) { return tabIcon(w, h, drawGlowIcon, idle); })
    && ArtworkRegistry::addImage("softheartAdjustTabSelected", 48, 48,
                                 [](int w, int h) { return tabIcon(w, h, drawGlowIcon, artwork::turquoise); })
    && ArtworkRegistry::addImage("flurrionAdjustTab", 48, 48, [](int w, int h) { return tabIcon(w, h, drawSnowIcon, idle); })
    && ArtworkRegistry::addImage("flurrionAdjustTabSelected", 48, 48,
                                 [](int w, int h) { return tabIcon(w, h, drawSnowIcon, artwork::turquoise); })
    && ArtworkRegistry::addImage("yesterviewAdjustTab", 48, 48,
                                 [](int w, int h) { return tabIcon(w, h, drawVintageIcon, idle); })
    && ArtworkRegistry::addImage("yesterviewAdjustTabSelected", 48, 48,
                                 [](int w, int h) { return tabIcon(w, h, drawVintageIcon, artwork::turquoise); })
    && ArtworkRegistry::add("softheartEllipseToolNormal", 120, 54,
                            [](juce::Graphics& g, int w, int h) {
                                drawEllipseTool(g, w, h, juce::Colours::transparentBlack, juce::Colour(222, 222, 222));
                            })
    && ArtworkRegistry::add("softheartEllipseToolOver", 120, 54,
                            [](juce::Graphics& g, int w, int h) {
                                drawEllipseTool(g, w, h, juce::Colour(56, 56, 57), juce::Colours::white);
                            })
    && ArtworkRegistry::add("softheartEllipseToolActive", 120, 54, [](juce::Graphics& g, int w, int h) {
           drawEllipseTool(g, w, h, juce::Colour(46, 46, 47), artwork::turquoise);
       });
}
