/*
 * Caches six slice images from the built-in artwork and stretches them over the button's bounds
 * when it paints. The constructor and setEnabled both go through loadSlices, which picks the
 * normal set by the enabled state, so paintButton just chooses between the normal and the pressed
 * images.
 */
#include "ui/controls/SxThreeImageButton.h"

#include "ui/BuiltInArtwork.h"
#include "ui/controls/TextButtonLabel.h"

SxThreeImageButton::SxThreeImageButton(const juce::String& name, const juce::String& buttonText, bool filled)
    : juce::Button(name), filledWhenEnabled(filled), text(buttonText)
{
    loadSlices();
    if (text.isNotEmpty())
        label = makeTextButtonLabel(*this, name, text);
    repaint();
}

SxThreeImageButton::~SxThreeImageButton()
{
    // A component does not delete its children. Without a caption the pointer is null and this
    // does nothing.
    delete label;
}

void SxThreeImageButton::loadSlices()
{
    normalIsFilled = filledWhenEnabled && isEnabled();
    const juce::String normalSet = normalIsFilled ? "pillFilled" : "pillOutline";
    leftImage = BuiltInArtwork::getImage(normalSet + "Left");
    middleImage = BuiltInArtwork::getImage(normalSet + "Middle");
    rightImage = BuiltInArtwork::getImage(normalSet + "Right");
    leftDownImage = BuiltInArtwork::getImage("pillFilledLeft");
    middleDownImage = BuiltInArtwork::getImage("pillFilledMiddle");
    rightDownImage = BuiltInArtwork::getImage("pillFilledRight");
}

void SxThreeImageButton::setEnabled(bool shouldBeEnabled)
{
    juce::Button::setEnabled(shouldBeEnabled);
    // loadSlices reads isEnabled(), so the base class must have taken the new state first.
    loadSlices();
    repaint();
}

void SxThreeImageButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const int w = juce::Button::getWidth();
    const int h = juce::Button::getHeight();
    const auto& left = isButtonDown ? leftDownImage : leftImage;
    const auto& middle = isButtonDown ? middleDownImage : middleImage;
    const auto& right = isButtonDown ? rightDownImage : rightImage;
    g.setOpacity(isButtonDown ? 0.9f : (isMouseOver ? 1.0f : 0.9f));
    const int leftWidth = left.getWidth() / 2;
    const int rightWidth = right.getWidth() / 2;
    g.drawImage(left, 0, 0, leftWidth, h, 0, 0, left.getWidth(), left.getHeight());
    // With caps 6 wide and a button width of 100, the middle covers 6 to 94 and the right cap
    // starts at 94.
    g.drawImage(middle, leftWidth, 0, w - 12, h, 0, 0, middle.getWidth(), middle.getHeight());
    g.drawImage(right, w - rightWidth, 0, rightWidth, h, 0, 0, right.getWidth(), right.getHeight());
}
