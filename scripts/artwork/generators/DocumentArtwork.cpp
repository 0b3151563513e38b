// The document view's drop shadow (eight 44 x 44 pieces drawn at half size
// around the photograph) and the start picture shown before a photo is open.

#include "ArtworkColours.h"
#include "ArtworkRegistry.h"

#include <cmath>

namespace
{
constexpr int kPiece = 44;
constexpr int kHalf = kPiece / 2;
constexpr float kShadowAlpha = 0.8f;

// How far outside the shadow's solid part a pixel lies across one axis, as a
// fraction of the falloff (0 inside, 1 at the far edge). Top and left pieces
// fall off over their outer half, bottom and right pieces over their whole size.
enum class Side
{
    before,    // top or left: solid from the centre inward
    after,     // bottom or right: solid at the inner edge
    inside     // along an edge piece: solid throughout
};

float outside(Side side, int position)
{
    const float centre = (float) position + 0.5f;
    switch (side)
    {
        case Side::before: return juce::jlimit(0.0f, 1.0f, ((float) kHalf - centre) / (float) kHalf);
        case Side::after: return juce::jlimit(0.0f, 1.0f, centre / (float) kPiece);
        case Side::inside: return 0.0f;
    }
    return 0.0f;
}

// A soft falloff that leaves the solid part without a ridge and fades out flat.
float falloff(float d)
{
    const float e = 1.0f - juce::jlimit(0.0f, 1.0f, d);
    return e * e * (3.0f - 2.0f * e) * std::exp(-1.6f * d);
}

// outerX / outerY keep only the outer (left or top) half of a corner: the
// other half lies under an edge piece, and nothing may be drawn twice where the
// pieces meet.
juce::Image shadowPiece(Side across, Side down, bool outerX, bool outerY)
{
    auto image = ArtworkRegistry::newImage(kPiece, kPiece);
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < kPiece; ++y)
        for (int x = 0; x < kPiece; ++x)
        {
            const bool kept = (!outerX || x < kHalf) && (!outerY || y < kHalf);
            const float dx = outside(across, x), dy = outside(down, y);
            const float d = std::sqrt(dx * dx + dy * dy);
            const float alpha = kept ? kShadowAlpha * falloff(d) : 0.0f;
            pixels.setPixelColour(x, y, juce::Colours::black.withAlpha(alpha));
        }
    return image;
}

bool addShadow(const juce::String& name, Side across, Side down, bool outerX = false, bool outerY = false)
{
    return ArtworkRegistry::addImage(name, kPiece, kPiece,
                                     [=](int, int) { return shadowPiece(across, down, outerX, outerY); });
}

// A rounded frame with a dashed outline around a small landscape photograph
// (sky, sun, two hills) with an arrow dropping into it: open or drop a photo.
void drawStartPicture(juce::Graphics& g, int width, int height)
{
    const float w = (float) width, h = (float) height;
    const juce::Colour line(205, 205, 205);

    juce::Path frame;
    frame.addRoundedRectangle(24.0f, 24.0f, w - 48.0f, h - 48.0f, 56.0f);
    g.setColour(juce::Colours::white.withAlpha(0.06f));
    g.fillPath(frame);
    juce::Path dashed;
    const float dashes[] = { 26.0f, 18.0f };
    juce::PathStrokeType(7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createDashedStroke(dashed, frame, dashes, 2);
    g.setColour(line.withAlpha(0.75f));
    g.fillPath(dashed);

    // The photograph, tilted a little.
    const juce::Rectangle<float> photo(150.0f, 236.0f, 244.0f, 182.0f);
    const auto tilt = juce::AffineTransform::rotation(-0.07f, photo.getCentreX(), photo.getCentreY());
    juce::Path card;
    card.addRoundedRectangle(photo, 12.0f);
    g.setColour(juce::Colours::black.withAlpha(0.3f));
    g.fillPath(card, tilt.translated(6.0f, 9.0f));
    g.setColour(juce::Colour(238, 238, 238));
    g.fillPath(card, tilt);

    const auto picture = photo.reduced(14.0f);
    juce::Path sky;
    sky.addRectangle(picture);
    g.setGradientFill(juce::ColourGradient(juce::Colour(92, 170, 214), picture.getX(), picture.getY(),
                                           juce::Colour(188, 222, 236), picture.getX(), picture.getBottom(), false));
    g.fillPath(sky, tilt);
    g.setColour(juce::Colour(255, 214, 92));
    g.fillPath([&] {
        juce::Path sun;
        sun.addEllipse(picture.getRight() - 62.0f, picture.getY() + 18.0f, 34.0f, 34.0f);
        return sun;
    }(), tilt);

    const float base = picture.getBottom();
    juce::Path farHill;
    farHill.startNewSubPath(picture.getX(), base);
    farHill.lineTo(picture.getX(), base - 46.0f);
    farHill.quadraticTo(picture.getX() + 70.0f, base - 112.0f, picture.getX() + 134.0f, base - 58.0f);
    farHill.quadraticTo(picture.getRight() - 40.0f, base - 28.0f, picture.getRight(), base - 52.0f);
    farHill.lineTo(picture.getRight(), base);
    farHill.closeSubPath();
    g.setColour(juce::Colour(86, 140, 98));
    g.fillPath(farHill, tilt);
    juce::Path nearHill;
    nearHill.startNewSubPath(picture.getX(), base);
    nearHill.lineTo(picture.getX(), base - 18.0f);
    nearHill.quadraticTo(picture.getX() + 110.0f, base - 74.0f, picture.getRight(), base - 22.0f);
    nearHill.lineTo(picture.getRight(), base);
    nearHill.closeSubPath();
    g.setColour(juce::Colour(58, 108, 72));
    g.fillPath(nearHill, tilt);

    // The arrow above it.
    const float cx = w * 0.5f;
    juce::Path arrow;
    arrow.startNewSubPath(cx - 15.0f, 92.0f);
    arrow.lineTo(cx + 15.0f, 92.0f);
    arrow.lineTo(cx + 15.0f, 150.0f);
    arrow.lineTo(cx + 44.0f, 150.0f);
    arrow.lineTo(cx, 204.0f);
    arrow.lineTo(cx - 44.0f, 150.0f);
    arrow.lineTo(cx - 15.0f, 150.0f);
    arrow.closeSubPath();
    g.setColour(artwork::turquoise);
    g.fillPath(arrow);

    // A plus badge: open from the panel as well.
    const juce::Rectangle<float> badge(w - 176.0f, h - 176.0f, 84.0f, 84.0f);
    g.setColour(artwork::turquoise);
    g.fillEllipse(badge);
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(badge.withSizeKeepingCentre(46.0f, 11.0f), 5.0f);
    g.fillRoundedRectangle(badge.withSizeKeepingCentre(11.0f, 46.0f), 5.0f);
}

const bool registered = addShadow("documentShadowTopLeft", Side::before, Side::before, true, true)
                        && addShadow("documentShadowTopRight", Side::after, Side::before, false, true)
                        && addShadow("documentShadowBottomLeft", Side::before, Side::after, true, false)
                        && addShadow("documentShadowBottomRight", Side::after, Side::after)
                        && addShadow("documentShadowTop", Side::inside, Side::before)
                        && addShadow("documentShadowBottom", Side::inside, Side::after)
                        && addShadow("documentShadowLeft", Side::before, Side::inside)
                        && addShadow("documentShadowRight", Side::after, Side::inside)
                        && ArtworkRegistry::add("documentStartPicture", 544, 544, drawStartPicture);
}
