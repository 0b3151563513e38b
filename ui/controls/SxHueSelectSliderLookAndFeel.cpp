/*
 * Paints a slider as a rainbow strip with a pair of triangular markers in place of a thumb. The
 * background pass builds the gradient afresh from the slider's current size and fills an inset
 * rectangle with it, and the thumb pass adds the markers. Nothing is kept between calls, and one
 * radius constant ties the strip's margin to the thumb radius reported to the slider.
 */
#include "ui/controls/SxHueSelectSliderLookAndFeel.h"

namespace
{
constexpr int kRadius = 10;
}

int SxHueSelectSliderLookAndFeel::getSliderThumbRadius(juce::Slider&)
{
    return kRadius;
}

juce::ColourGradient SxHueSelectSliderLookAndFeel::makeHueGradient(int width, int height)
{
    juce::ColourGradient gradient;
    gradient.point1 = { 0.0f, (float) kRadius };
    gradient.point2 = { (float) width, (float) (height - kRadius) };
    gradient.isRadial = false;
    // The position is accumulated in single precision: 51 stops, the last at 0.9999996.
    for (float position = 0.0f; position <= 1.0f; position += 0.02f)
        gradient.addColour(position, juce::Colour::fromHSV(position, 1.0f, 1.0f, 1.0f));
    return gradient;
}

void SxHueSelectSliderLookAndFeel::drawLinearSliderBackground(juce::Graphics& g, int, int, int, int, float, float,
                                                              float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.setGradientFill(makeHueGradient(slider.getWidth(), slider.getHeight()));
    const auto area = slider.getLocalBounds();
    // A 200 x 40 slider gets a 180 x 20 strip at (10, 10). A side shorter than 20 pixels clamps to
    // 0 instead of going negative.
    g.fillRect(kRadius, kRadius, juce::jmax(0, area.getWidth() - 2 * kRadius),
               juce::jmax(0, area.getHeight() - 2 * kRadius));
}

void SxHueSelectSliderLookAndFeel::drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int, float sliderPos,
                                                         float, float, juce::Slider::SliderStyle style,
                                                         juce::Slider& slider)
{
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return;
    const float t = (float) (kRadius - 2);
    const bool horizontal = style == juce::Slider::LinearHorizontal;
    // The int cast drops the fraction, so markers start on whole pixels. With t at 8, a horizontal
    // sliderPos of 50.6 gives left 42: the triangles span 42 to 58 and both tips sit at 50.
    const float left = (float) (int) (horizontal ? sliderPos - t : (float) x + (float) width * 0.5f);
    const float top = (float) (int) (horizontal ? (float) y : sliderPos);
    const float bottom = (float) slider.getHeight();

    juce::Path markers;
    markers.addTriangle(left, top, left + t, top + t, left + 2.0f * t, top);
    markers.addTriangle(left, bottom, left + t, bottom - t, left + 2.0f * t, bottom);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 191));
    g.fillPath(markers);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 191));
    g.strokePath(markers, juce::PathStrokeType(1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
