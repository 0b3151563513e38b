/*
 * Draws a rounded box from three paths that are computed at layout time and merely filled or
 * stroked in paint. Switching a band on or off needs just a repaint, but a change to footerHeight,
 * shadowStyle or alternativeCorners takes effect through rebuildPaths.
 */
#include "ui/SxRoundedComponent.h"

namespace
{
constexpr float kCornerSize = 10.0f;

// The second rounded-rectangle construction: round top corners, square bottom
// ones, so that a title band sits flush in the outline.
void addTopRoundedRectangle(juce::Path& path, juce::Rectangle<float> box, float corner)
{
    path.addRoundedRectangle(box.getX(), box.getY(), box.getWidth(), box.getHeight(), corner, corner, true, true,
                             false, false);
}
}

SxRoundedComponent::SxRoundedComponent(const juce::String& name, bool withTitleBand, bool withAlternativeCorners,
                                       int shadow, bool withFooterBand, float corner)
    : SxComponent(name),
      titleBand(withTitleBand),
      alternativeCorners(withAlternativeCorners),
      shadowStyle(shadow),
      footerBand(withFooterBand),
      cornerArgument((int) corner)
{
}

// Deletes its children, so they must be heap objects that nobody else deletes.
SxRoundedComponent::~SxRoundedComponent()
{
    deleteAllChildren();
}

void SxRoundedComponent::resized()
{
    rebuildPaths();
}

void SxRoundedComponent::rebuildPaths()
{
    outlinePath.clear();
    titlePath.clear();
    footerPath.clear();

    const int w = getWidth();
    const int h = getHeight();
    // Style 1 leaves 30 pixels for the shadow of radius 25; otherwise 2 pixels hold the outer
    // half, 1.5, of the 3-pixel outline.
    const int inset = shadowStyle == 1 ? 30 : 2;
    const juce::Rectangle<float> box((float) inset, (float) inset, (float) juce::jmax(0, w - 2 * inset),
                                     (float) juce::jmax(0, h - 2 * inset));

    if (alternativeCorners)
        addTopRoundedRectangle(outlinePath, box, kCornerSize);
    else
        outlinePath.addRoundedRectangle(box, kCornerSize);
    addTopRoundedRectangle(titlePath, box.withHeight(25.0f), kCornerSize);
    // With shadow style 1, a 300 by 200 component has its box at 30 to 270 across and 30 to 170
    // down; the footer then spans 25 to 275 and 140 to 170, 5 pixels too wide at both sides until
    // paint clips it.
    footerPath.addRectangle(25.0f, (float) (h - 30 - footerHeight), (float) (w - 50), (float) footerHeight);

    // An image needs at least one pixel each way. Once made, it is kept and paint stretches it to
    // the current size; a null shadowImage is rendered again at the next rebuild.
    if (shadowStyle == 1 && w >= 1 && h >= 1 && shadowImage.isNull())
    {
        shadowImage = juce::Image(juce::Image::ARGB, w, h, true);
        juce::Graphics g(shadowImage);
        juce::DropShadow(juce::Colours::black, 25, { 0, 0 }).drawForPath(g, outlinePath);
    }
}

void SxRoundedComponent::paint(juce::Graphics& g)
{
    if (shadowStyle == 1 && shadowImage.isValid())
        g.drawImage(shadowImage, getLocalBounds().toFloat());
    g.setColour(juce::Colour(53, 53, 53));
    g.fillPath(outlinePath);
    if (footerBand)
    {
        // Cuts the footer to the box, and stays in force for the title band and outline below.
        g.reduceClipRegion(outlinePath);
        g.setColour(juce::Colour(61, 61, 61));
        g.fillPath(footerPath);
    }
    if (titleBand)
    {
        g.setColour(juce::Colour(77, 77, 77));
        g.fillPath(titlePath);
    }
    g.setColour(juce::Colour(255, 255, 255).withAlpha((juce::uint8) 204));
    g.strokePath(outlinePath, juce::PathStrokeType(strokeThickness, juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::butt));
}
