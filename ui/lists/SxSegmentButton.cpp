/*
 * Paints the segment buttons of a row from small images. The left, centre and right buttons differ
 * only in the pieces they hand to one shared routine, which picks the image set by height, chooses
 * the normal or filled look and draws three slices side by side. A button held down looks like a
 * chosen one, without its selected flag being changed.
 */
#include "ui/lists/SxSegmentButton.h"

#include "ui/BuiltInArtwork.h"
#include "ui/lists/SxSegmentCenterButton.h"
#include "ui/lists/SxSegmentLeftButton.h"
#include "ui/lists/SxSegmentRightButton.h"

namespace
{
// A tall button's "LeftEnd" piece becomes "segmentTallLeftEnd".
juce::String pieceName(bool tall, const char* piece)
{
    return juce::String(tall ? "segmentTall" : "segmentShort") + piece;
}
}

float SxSegmentButton::ownerOpacity() const
{
    return owner != nullptr && ! owner->isEnabled() ? 0.4f : 1.0f;
}

void SxSegmentButton::paintSlices(juce::Graphics& g, Piece left, Piece middle, Piece right, bool chosen, float opacity)
{
    // The switch is at 27 pixels: a height of 26 still uses the short set.
    const bool tall = getHeight() >= 27;
    const auto imageFor = [&](Piece piece) {
        switch (piece)
        {
            case Piece::leftEnd: return BuiltInArtwork::getImage(pieceName(tall, chosen ? "LeftEndFilled" : "LeftEnd"));
            case Piece::rightEnd: return BuiltInArtwork::getImage(pieceName(tall, chosen ? "RightEndFilled" : "RightEnd"));
            // A chosen segment fills its divider with the same image as its middle, so no line
            // shows at its right edge.
            case Piece::divider: return BuiltInArtwork::getImage(pieceName(tall, chosen ? "Filled" : "Divider"));
            case Piece::middle: break;
        }
        return BuiltInArtwork::getImage(pieceName(tall, chosen ? "Filled" : "Middle"));
    };
    const int w = getWidth();
    const int h = getHeight();
    g.setOpacity(opacity);
    const auto draw = [&](const juce::Image& image, int x, int width) {
        // At a width of 12 or less the middle has no room and is skipped.
        if (image.isValid() && width > 0)
            g.drawImage(image, x, 0, width, h, 0, 0, image.getWidth(), image.getHeight());
    };
    // A button 50 wide is drawn as 0 to 6, 6 to 44 and 44 to 50; only the middle grows with the
    // width.
    draw(imageFor(left), 0, 6);
    draw(imageFor(middle), 6, w - 12);
    draw(imageFor(right), w - 6, 6);
}

void SxSegmentLeftButton::paintButton(juce::Graphics& g, bool, bool isButtonDown)
{
    paintSlices(g, Piece::leftEnd, Piece::middle, Piece::divider, selected || isButtonDown, ownerOpacity());
}

// Has a divider on the right only, since the left neighbour already draws the one between them.
void SxSegmentCenterButton::paintButton(juce::Graphics& g, bool, bool isButtonDown)
{
    paintSlices(g, Piece::middle, Piece::middle, Piece::divider, selected || isButtonDown, ownerOpacity());
}

void SxSegmentRightButton::paintButton(juce::Graphics& g, bool, bool isButtonDown)
{
    paintSlices(g, Piece::middle, Piece::middle, Piece::rightEnd, selected || isButtonDown,
                selected ? 1.0f : ownerOpacity());
}
