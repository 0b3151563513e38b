/*
 * Builds, places and refreshes the captions and sliders shared by the labelled slider composites.
 * buildCaptionedSlider sizes the owner, adds the caption and places the slider; setCaptionInline
 * later repeats only the caption position and the slider placement. The inline flag is an int that
 * is both compared with 1 and used as a factor, so it should be 0 or 1.
 */
#include "ui/controls/SliderParts.h"

#include "ui/SxComponentOperations.h"
#include "ui/SxLabel.h"
#include "ui/controls/SxSliderBase.h"

#include "ui/SxLayerServices.h"

namespace sliderparts
{
juce::Label* addCaption(juce::Component& parent, juce::Label* label, const juce::String& name, const juce::String& text)
{
    label->setName(name);
    label->setText(text, juce::dontSendNotification);
    label->setFont(juce::Font(12.0f, juce::Font::plain));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setBounds(0, 0, 190, 23);
    label->setJustificationType(juce::Justification::left);
    // The label is 190 wide whatever its text, so an inline slider can start beneath it. Ignoring
    // the mouse lets clicks reach that slider.
    label->setInterceptsMouseClicks(false, false);
    parent.addAndMakeVisible(label);
    return label;
}

SxSliderBase* addExtraSlider(juce::Component& parent, const juce::String& name, juce::Component* popupParent)
{
    auto* slider = new SxSliderBase(name);
    parent.addAndMakeVisible(slider);
    slider->setRange(0.0, 1.0, 0.01);
    slider->setValue(0.5, juce::dontSendNotification);
    slider->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider->setPopupDisplayEnabled(true, false, popupParent);
    slider->setChangeNotificationOnlyOnRelease(true);
    return slider;
}

void addLayerListener(std::initializer_list<SxSliderBase*> sliders, Layer* layer)
{
    // With a null layer, or one that has no listener, the sliders are left as they were.
    auto* listener = layer != nullptr ? SxLayerServices::get().getSliderListener(layer) : nullptr;
    if (listener == nullptr)
        return;
    for (auto* slider : sliders)
        if (slider != nullptr)
            slider->addListener(listener);
}

void refreshAll(std::initializer_list<SxSliderBase*> sliders)
{
    // Every pointer must be non-null here; only addLayerListener passes over null ones.
    for (auto* slider : sliders)
        slider->refreshFromBoundValue();
}

void placeCaptionedSlider(juce::Component& slider, SxLabel& caption, int labelInline)
{
    // A caption text 60 wide puts the slider's left edge at 60. The right edge, left +
    // parent.width - left, comes to the parent's full width.
    if (labelInline == 1)
        sxSetBounds(slider, juce::String(caption.getTextWidth()) + ", 2, left + parent.width - left, top + 34");
    else
        sxSetBounds(slider, "5, 10, left + parent.width - 5, top + 34");
}

SxLabel* buildCaptionedSlider(juce::Component& owner, juce::Component& slider, const juce::String& text,
                              int labelInline)
{
    sxSetBounds(owner, labelInline == 1 ? "0, 0, left + parent.width, top + 34" : "0, 0, left + parent.width, top + 44");
    auto* caption = new SxLabel("SxLabelSliderLabel", text);
    addCaption(owner, caption, "SxLabelSliderLabel", text);
    if (labelInline == 1)
        caption->setTopLeftPosition(0, 5);
    placeCaptionedSlider(slider, *caption, labelInline);
    return caption;
}

void setCaptionInline(juce::Component& slider, SxLabel& caption, int labelInline)
{
    // Gives y 5 for inline (1) and y 0 for a caption above (0), the same positions that
    // buildCaptionedSlider starts with.
    caption.setTopLeftPosition(0, 5 * labelInline);
    placeCaptionedSlider(slider, caption, labelInline);
}
}
