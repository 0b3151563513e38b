/*
 * Paints a scroll bar as a bare rounded thumb and gives JUCE the sizes it lays the bar out with.
 * The thumb's shape is built once as a path and then used three times: filled with the thumb
 * colour, filled again with a faint shade on its far side, and outlined. Vertical and horizontal
 * bars follow the same steps with the axes swapped. No state is kept between calls.
 */
#include "ui/lists/SxScrollerLookAndFeel.h"

void SxScrollerLookAndFeel::drawScrollbarButton(juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool)
{
}

void SxScrollerLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                          int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                          bool, bool)
{
    g.fillAll(scrollbar.findColour(juce::ScrollBar::backgroundColourId));
    // A thumb size of zero or less leaves just the background.
    if (thumbSize <= 0)
        return;

    // The thumb is inset by 2 pixels when the bar's shorter side is over 15, else by 1. A vertical
    // bar 10 wide gives a thumb 8 thick with a corner radius of 4, so its ends are half circles.
    const float indent = (juce::jmin(width, height) > 15 ? 1.0f : 0.0f) + 1.0f;
    juce::Path thumb;
    float shadeFrom, shadeTo;
    if (isScrollbarVertical)
    {
        const float thickness = (float) width - 2.0f * indent;
        thumb.addRoundedRectangle((float) x + indent, (float) thumbStartPosition + indent, thickness,
                                  (float) thumbSize - 2.0f * indent, thickness * 0.5f);
        // The shade covers the last 40 percent of the thickness: for x 0 and width 10 it runs from
        // 6 to 10.
        shadeFrom = (float) x + (float) width * 0.6f;
        shadeTo = (float) (x + width);
    }
    else
    {
        const float thickness = (float) height - 2.0f * indent;
        thumb.addRoundedRectangle((float) thumbStartPosition + indent, (float) y + indent,
                                  (float) thumbSize - 2.0f * indent, thickness, thickness * 0.5f);
        shadeFrom = (float) y + (float) height * 0.6f;
        shadeTo = (float) (y + height);
    }

    g.setColour(scrollbar.findColour(juce::ScrollBar::thumbColourId));
    g.fillPath(thumb);

    {
        // The saved state drops the narrowed clip at the end of this block; without it the outline
        // below would be cut to the shaded side.
        juce::Graphics::ScopedSaveState state(g);
        if (isScrollbarVertical)
        {
            g.reduceClipRegion(juce::Rectangle<float>(shadeFrom, (float) y, shadeTo - shadeFrom, (float) height)
                                   .getSmallestIntegerContainer());
            g.setGradientFill(juce::ColourGradient(juce::Colour(0x10000000), shadeFrom, 0.0f,
                                                   juce::Colours::transparentBlack, shadeTo, 0.0f, false));
        }
        else
        {
            g.reduceClipRegion(juce::Rectangle<float>((float) x, shadeFrom, (float) width, shadeTo - shadeFrom)
                                   .getSmallestIntegerContainer());
            g.setGradientFill(juce::ColourGradient(juce::Colour(0x10000000), 0.0f, shadeFrom,
                                                   juce::Colours::transparentBlack, 0.0f, shadeTo, false));
        }
        g.fillPath(thumb);
    }

    g.setColour(juce::Colour(0x4c000000));
    g.strokePath(thumb, juce::PathStrokeType(0.4f));
}

int SxScrollerLookAndFeel::getMinimumScrollbarThumbSize(juce::ScrollBar& scrollbar)
{
    // A bar 10 wide and 200 tall keeps its thumb at least 20 long.
    return juce::jmin(scrollbar.getWidth(), scrollbar.getHeight()) * 2;
}

int SxScrollerLookAndFeel::getDefaultScrollbarWidth()
{
    return 0;
}

int SxScrollerLookAndFeel::getScrollbarButtonSize(juce::ScrollBar& scrollbar)
{
    // The length follows the bar's thickness, so a vertical bar 10 wide reports 12, although the
    // buttons paint nothing.
    return 2 + (scrollbar.isVertical() ? scrollbar.getWidth() : scrollbar.getHeight());
}
