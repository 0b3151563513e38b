/*
 * Draws an offset control's value in a bubble that sizes itself to its text and deletes itself
 * when its timer fires, so it has to be created with new.
 */
#include "ui/controls/OffsetControlPopupDisplayComponent.h"

#include "ui/controls/SxOffsetControl.h"

OffsetControlPopupDisplayComponent::OffsetControlPopupDisplayComponent(SxOffsetControl& control)
    : owner(&control), font(15.0f, juce::Font::bold)
{
    setAlwaysOnTop(true);
}

OffsetControlPopupDisplayComponent::~OffsetControlPopupDisplayComponent() = default;

void OffsetControlPopupDisplayComponent::getContentSize(int& width, int& height)
{
    // A text 42 pixels wide gives a width of 60, which leaves 9 pixels on each side once
    // paintContent centres it.
    width = font.getStringWidth(text) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void OffsetControlPopupDisplayComponent::paintContent(juce::Graphics& g, int width, int height)
{
    g.setFont(font);
    g.setColour(findColour(juce::TooltipWindow::textColourId, true));
    g.drawFittedText(text, juce::Rectangle<int>(width, height), juce::Justification::centred, 1, 0.7f);
}

void OffsetControlPopupDisplayComponent::timerCallback()
{
    // The owner's pointer is cleared only if it still refers to this bubble, so a newer one is not
    // lost. This has to come before the delete, after which no member may be touched.
    if (owner != nullptr && owner->popup == this)
        owner->popup = nullptr;
    delete this;
}
