/*
 * Draws the sliders through one shared look-and-feel object. drawLinearSlider either fills a plain
 * bar for the bar styles or draws a track and then the thumb image over it. The same object also
 * makes the text box and says where the value bubble may appear. Since every slider using it
 * shares it, a colour changed on it affects them all.
 */
#include "ui/controls/SxSliderLookAndFeel.h"

#include "ui/BuiltInArtwork.h"
#include "ui/controls/SxSliderLabelComp.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
bool isBarStyle(juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
}
}

SxSliderLookAndFeel::SxSliderLookAndFeel() : thumbImage(BuiltInArtwork::getImage("sliderThumb"))
{
    setColour(0, juce::Colour(32, 32, 32));
    setColour(juce::ColourSelector::labelTextColourId, juce::Colours::white);
}

SxSliderLookAndFeel* SxSliderLookAndFeel::getShared()
{
    // Made on the first call, which also loads the thumb image, and never deleted. Sliders keep a
    // plain pointer to it, so it has to outlive even those destroyed late at shutdown.
    static SxSliderLookAndFeel* const instance = new SxSliderLookAndFeel();
    return instance;
}

SxSliderLookAndFeel* getSharedSliderLookAndFeel()
{
    return SxSliderLookAndFeel::getShared();
}

void SxSliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    g.fillAll(slider.findColour(juce::Slider::backgroundColourId));
    if (isBarStyle(style))
    {
        const bool enabled = slider.isEnabled();
        // The two factors multiply: an enabled bar keeps 0.9 of its saturation, a disabled one 0.5
        // * 0.9 = 0.45.
        juce::Colour bar = slider.findColour(juce::Slider::thumbColourId)
                               .withMultipliedSaturation(enabled ? 1.0f : 0.5f)
                               .withMultipliedSaturation(0.9f);
        // Hovering changes the shade only on an enabled slider, while a held mouse button does so
        // in any case.
        if ((slider.isMouseOverOrDragging() && enabled) || slider.isMouseButtonDown())
            bar = bar.contrasting(0.2f);
        g.setColour(bar);
        g.fillRect((float) x, (float) y, sliderPos - (float) x, (float) height);
        return;
    }
    // The track goes first so that the thumb covers the place where its two colours meet.
    drawLinearSliderBackground(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void SxSliderLookAndFeel::drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height,
                                                     float sliderPos, float, float, juce::Slider::SliderStyle,
                                                     juce::Slider& slider)
{
    const bool enabled = slider.isEnabled();
    const juce::Colour filled = enabled ? juce::Colour(79, 195, 212) : juce::Colour(28, 112, 131);
    const juce::Colour light = enabled ? juce::Colour(168, 173, 176) : juce::Colour(115, 120, 122);
    // Widens the track beyond the slider's range by half of t at its start, so it still shows
    // beside the thumb at the lowest value. A thumb radius of 10 gives t = 8 and a track starting
    // 4 pixels before x.
    const float t = (float) (getSliderThumbRadius(slider) - 2);

    if (slider.isHorizontal())
    {
        // The line is 2 pixels thick and sits just above the middle: for y 0 and height 20 it
        // covers 8 to 10.
        const float iy = (float) y + (float) height * 0.5f - 2.0f;
        g.setColour(filled);
        // The filled colour is laid over the full length, then the light colour over the part
        // right of the thumb, so what stays filled shows the value. With the thumb at 30 and t = 8
        // the light part starts at 34.
        g.fillRoundedRectangle((float) x - t / 2.0f, iy, (float) width + t, 2.0f, 1.0f);
        g.setColour(light);
        g.fillRoundedRectangle(sliderPos + t / 2.0f, iy, (float) width + t / 2.0f - (sliderPos - (float) x), 2.0f,
                               1.0f);
    }
    else
    {
        // A vertical track has one colour from end to end, so only the thumb shows the value.
        g.setColour(filled);
        g.fillRoundedRectangle((float) x + (float) width * 0.5f - t / 2.0f, (float) y - t / 2.0f, t,
                               (float) height + t, 2.0f);
    }
}

void SxSliderLookAndFeel::drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPos, float, float, juce::Slider::SliderStyle style,
                                                juce::Slider& slider)
{
    // Styles with two or three values get the track but no thumb from this method.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return;
    const bool horizontal = style == juce::Slider::LinearHorizontal;
    // sliderPos runs along the slider's axis: it is an x for a horizontal slider and a y for a
    // vertical one. The other coordinate is the middle of the area.
    const float cx = horizontal ? sliderPos : (float) x + (float) width * 0.5f;
    const float cy = horizontal ? (float) y + (float) height * 0.5f : sliderPos;
    g.setOpacity(slider.isEnabled() ? 1.0f : 0.5f);
    // Scales the whole image into a 19 by 19 box around the centre. The corner is cut to whole
    // pixels: a centre of 60 gives 50.5, drawn from 50 to 69.
    g.drawImage(thumbImage, (int) (cx - 9.5f), (int) (cy - 9.5f), 19, 19, 0, 0, thumbImage.getWidth(),
                thumbImage.getHeight());
}

// The slider that asks for the label takes ownership of it.
juce::Label* SxSliderLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    const bool bar = isBarStyle(slider.getSliderStyle());
    auto* label = new SxSliderLabelComp();
    label->setFont(juce::Font(11.0f, juce::Font::plain));
    label->setJustificationType(juce::Justification::centred);
    label->setColour(juce::Label::textColourId, slider.findColour(juce::Slider::textBoxTextColourId));
    // In the bar styles the text lies on top of the bar, so the label has no background and its
    // editor is only 0.7 opaque, which lets the bar show through.
    label->setColour(juce::Label::backgroundColourId,
                     bar ? juce::Colours::transparentBlack : slider.findColour(juce::Slider::textBoxBackgroundColourId));
    label->setColour(juce::Label::outlineColourId, slider.findColour(juce::Slider::textBoxOutlineColourId));
    // The TextEditor colours are set on the label because it hands them to the editor it opens
    // when the text is edited.
    label->setColour(juce::TextEditor::textColourId, slider.findColour(juce::Slider::textBoxTextColourId));
    label->setColour(juce::TextEditor::backgroundColourId,
                     slider.findColour(juce::Slider::textBoxBackgroundColourId).withAlpha(bar ? 0.7f : 1.0f));
    label->setColour(juce::TextEditor::outlineColourId, slider.findColour(juce::Slider::textBoxOutlineColourId));
    label->setColour(juce::TextEditor::highlightColourId, slider.findColour(juce::Slider::textBoxHighlightColourId));
    return label;
}

int SxSliderLookAndFeel::getSliderPopupPlacement(juce::Slider&)
{
    // With all four sides allowed, the bubble can go wherever its parent has room.
    return juce::BubbleComponent::above | juce::BubbleComponent::below | juce::BubbleComponent::left
           | juce::BubbleComponent::right;
}
