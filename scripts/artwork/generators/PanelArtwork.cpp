// Three-slice strips of the panels, the pill button slices and the insets.

#include "ArtworkRegistry.h"
#include "ArtworkColours.h"

namespace
{
// Caps have to be wider than the corner radius of 14 and the 4-pixel side edges, so that the
// columns of the middle slice are all alike and it can be repeated or stretched. The whole strip
// is 52 + 118 + 52 = 222 pixels.
constexpr int kCap = 52;
constexpr int kMiddle = 118;
constexpr int kStripWidth = kCap + kMiddle + kCap;
constexpr float kCorner = 14.0f;

juce::Image newStrip(int height)
{
    return ArtworkRegistry::newImage(kStripWidth, height);
}

void sideEdges(juce::Graphics& g, int w, int h)
{
    // Two dark columns at the border and two lighter ones inside them: at a width of 222 they take
    // 0 to 4 and 218 to 222, well within the caps.
    g.setColour(juce::Colour(24, 24, 24));
    g.fillRect(0, 0, 2, h);
    g.fillRect(w - 2, 0, 2, h);
    g.setColour(juce::Colour(66, 66, 66));
    g.fillRect(2, 0, 2, h);
    g.fillRect(w - 4, 0, 2, h);
}

juce::Image titleBar()
{
    auto image = newStrip(54);
    juce::Graphics g(image);
    const float w = (float) image.getWidth(), h = (float) image.getHeight();
    juce::Path shape;
    shape.addRoundedRectangle(0.0f, 0.0f, w, h, kCorner, kCorner, true, true, false, false);
    g.setGradientFill(juce::ColourGradient(juce::Colour(84, 84, 84), 0.0f, 0.0f, juce::Colour(58, 58, 58), 0.0f, h,
                                           false));
    g.fillPath(shape);
    g.setColour(juce::Colour(24, 24, 24));
    // The stroke is centred on the image's edge, so half of its 2 pixels is clipped and 1 shows.
    g.strokePath(shape, juce::PathStrokeType(2.0f));
    g.setColour(juce::Colour(128, 128, 128));
    // The highlight leaves out the rounded corners: it runs from 14 to 208 at a width of 222.
    g.fillRect(kCorner, 2.0f, w - 2.0f * kCorner, 2.0f);
    g.setColour(juce::Colour(30, 30, 30));
    g.fillRect(0.0f, h - 2.0f, w, 2.0f);
    return image;
}

juce::Image body()
{
    auto image = newStrip(54);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(46, 46, 46));
    sideEdges(g, image.getWidth(), image.getHeight());
    return image;
}

// Square, fully opaque: the panel draws it as an opaque strip.
juce::Image bottomBar()
{
    auto image = newStrip(54);
    juce::Graphics g(image);
    const float w = (float) image.getWidth(), h = (float) image.getHeight();
    g.setGradientFill(juce::ColourGradient(juce::Colour(56, 56, 56), 0.0f, 0.0f, juce::Colour(40, 40, 40), 0.0f, h,
                                           false));
    g.fillRect(0.0f, 0.0f, w, h);
    sideEdges(g, image.getWidth(), image.getHeight());
    // The dark lines come after sideEdges so that they cross its lighter columns at the top and
    // bottom. The highlight starts and ends 4 pixels in, which leaves the side edges whole.
    g.setColour(juce::Colour(24, 24, 24));
    g.fillRect(0.0f, h - 2.0f, w, 2.0f);
    g.setColour(juce::Colour(30, 30, 30));
    g.fillRect(0.0f, 0.0f, w, 2.0f);
    g.setColour(juce::Colour(70, 70, 70));
    g.fillRect(4.0f, 2.0f, w - 8.0f, 2.0f);
    return image;
}

void drawTopInset(juce::Graphics& g, int w, int h)
{
    g.setGradientFill(juce::ColourGradient(juce::Colour(14, 14, 14).withAlpha(0.85f), 0.0f, 0.0f,
                                           juce::Colour(14, 14, 14).withAlpha(0.0f), 0.0f, (float) h, false));
    g.fillRect(0, 0, w, h);
}

void drawCentreInset(juce::Graphics& g, int w, int h)
{
    g.fillAll(juce::Colour(38, 38, 38));
    g.setColour(juce::Colour(26, 26, 26));
    g.fillRect(0, 0, 3, h);
    g.fillRect(w - 3, 0, 3, h);
}

// A 36 x 54 pill outline or fill, cut into 12-pixel slices. The corners stay
// inside the caps, so the middle slice is two horizontal lines (outline) or a
// solid column (fill).
juce::Image pill(bool filled)
{
    // The outline's 3-pixel stroke, centred 1.5 in with radius 10, has its outer edge on the image
    // border with radius 11.5, the same as the fill. The curve must end before the cut at 12.
    auto image = ArtworkRegistry::newImage(36, 54);
    juce::Graphics g(image);
    g.setColour(artwork::turquoise);
    if (filled)
        g.fillRoundedRectangle(0.0f, 0.0f, 36.0f, 54.0f, 11.5f);
    else
        g.drawRoundedRectangle(1.5f, 1.5f, 33.0f, 51.0f, 10.0f, 3.0f);
    return image;
}

// Each lambda holds its own copy of make and draws the full strip again before cutting out its
// part: 0 to 52, 52 to 170 or 170 to 222. Because make draws the same picture each time, the cut
// edges match.
bool addStrip(const juce::String& prefix, std::function<juce::Image()> make)
{
    return ArtworkRegistry::addImage(prefix + "Left", kCap, 54, [make](int, int) { return artwork::slice(make(), 0, kCap); })
        && ArtworkRegistry::addImage(prefix + "Middle", kMiddle, 54,
                                     [make](int, int) { return artwork::slice(make(), kCap, kMiddle); })
        && ArtworkRegistry::addImage(prefix + "Right", kCap, 54,
                                     [make](int, int) { return artwork::slice(make(), kCap + kMiddle, kCap); });
}

bool addPill(const juce::String& prefix, bool filled)
{
    // The cuts at 12 and 24 depend on the 36-pixel width used in pill.
    return ArtworkRegistry::addImage(prefix + "Left", 12, 54, [filled](int, int) { return artwork::slice(pill(filled), 0, 12); })
        && ArtworkRegistry::addImage(prefix + "Middle", 12, 54,
                                     [filled](int, int) { return artwork::slice(pill(filled), 12, 12); })
        && ArtworkRegistry::addImage(prefix + "Right", 12, 54,
                                     [filled](int, int) { return artwork::slice(pill(filled), 24, 12); });
}

// Runs during static initialisation and stops at the first false result, so the order decides
// which entries are left out after a failure.
const bool registered = addStrip("panelTitle", titleBar) && addStrip("panelBody", body)
                        && addStrip("panelBottom", bottomBar)
                        && ArtworkRegistry::add("panelTopInset", 446, 54, drawTopInset)
                        && ArtworkRegistry::add("panelCentreInset", 446, 54, drawCentreInset)
                        && addPill("pillOutline", false) && addPill("pillFilled", true);
}
