/*
 * Builds a labelled check box from an image button and two images prepared once in the
 * constructor. The state has no flag of its own: it is whichever image the button holds as its
 * normal one, so setChecked writes it and isChecked reads it back. A click flips the state first
 * and then tells the listener, which can therefore query the new value.
 */
#include "ui/controls/SxCheckbox.h"

#include "ui/BuiltInArtwork.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxCheckboxImageButton.h"

namespace
{
const juce::Colour kTurquoise(81, 196, 212);

juce::Image makeUnchecked()
{
    juce::Image image = BuiltInArtwork::getImage("checkboxSquare").convertedToFormat(juce::Image::ARGB);
    // The conversion returns the same shared image when it is already ARGB, so without this the
    // drawing would alter the artwork itself.
    image.duplicateIfShared();
    juce::Graphics g(image);
    g.setColour(kTurquoise);
    g.drawRoundedRectangle(1.0f, 1.0f, (float) juce::jmax(0, image.getWidth() - 2),
                           (float) juce::jmax(0, image.getHeight() - 2), 2.0f, 2.0f);
    return image;
}

// The dark square becomes turquoise, the light mark stays white.
juce::Image makeChecked()
{
    juce::Image image = BuiltInArtwork::getImage("checkboxChecked").convertedToFormat(juce::Image::ARGB);
    image.duplicateIfShared();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Colour pixel = image.getPixelAt(x, y);
            // Brightness 0.2 or less gives pure turquoise and 1.0 gives white; 0.6 gives (0.6 -
            // 0.2) / 0.8 = 0.5, halfway between them.
            const float t = juce::jlimit(0.0f, 1.0f, (pixel.getBrightness() - 0.2f) / 0.8f);
            image.setPixelAt(x, y, kTurquoise.interpolatedWith(juce::Colours::white, t).withAlpha(pixel.getAlpha()));
        }
    return image;
}
}

SxCheckbox::SxCheckbox(const juce::String& name, const juce::String& text, SxControlChangedCallback* owner)
    : SxComponent(name), listener(owner)
{
    setBounds(0, 0, 190, 31);
    uncheckedImage = makeUnchecked();
    checkedImage = makeChecked();

    box = new SxCheckboxImageButton(name);
    addAndMakeVisible(box);
    sxSetBounds(*box, "0,0, parent.width, parent.height");
    setChecked(false);
    box->addListener(this);

    label = new juce::Label("SxPanelComponentTitleLabel", text);
    label->setColour(juce::Label::textColourId, juce::Colour(240, 240, 240));
    const juce::Font font(11.0f, juce::Font::plain);
    label->setFont(font);
    label->setSize(getWidth(), 23);
    addAndMakeVisible(label);
    sxSetBounds(*label, "parent.height * 0.65 + 6, (parent.height/2-1) - (parent.height - "
                            + juce::String((int) font.getHeight() / 2) + ")/2 , parent.width, parent.height");
    label->setJustificationType(juce::Justification::left);
    // The button beneath covers the whole component, so clicks on the text must fall through to
    // it.
    label->setInterceptsMouseClicks(false, false);
}

SxCheckbox::~SxCheckbox()
{
    deleteAllChildren();
}

bool SxCheckbox::isChecked() const
{
    // JUCE compares the identity of the pixel data here, not the pixels, so the button must be
    // given these very member images.
    return box->getNormalImage() == checkedImage;
}

void SxCheckbox::setChecked(bool checked)
{
    const juce::Image& normal = checked ? checkedImage : uncheckedImage;
    // The pressed image is the opposite state, so holding the button down previews the result of
    // the click.
    const juce::Image& pressed = checked ? uncheckedImage : checkedImage;
    box->setImages(false, true, true, normal, 1.0f, juce::Colours::transparentBlack, normal, 1.0f,
                   juce::Colours::transparentBlack, pressed, 1.0f, juce::Colours::transparentBlack);
}

void SxCheckbox::buttonClicked(juce::Button*)
{
    setChecked(! isChecked());
    if (listener != nullptr)
        listener->controlChanged(this);
}
