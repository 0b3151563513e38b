/*
 * Draws an icon centred over a bar button whose background appears on hover and press. Mouse
 * events go to SxImageButton first. With press-and-release reporting on, the main component
 * services then get the same buttonClicked call for a press, a release or an exit.
 */
#include "ui/controls/SxMainMenuButton.h"

#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxImageComponent.h"

SxMainMenuButton::SxMainMenuButton(const juce::String& name, const juce::Image& icon, const juce::String& tooltip)
    : SxImageButton(name)
{
    const juce::Image clear = BuiltInArtwork::getImage("barButtonClear");
    const juce::Image pressed = BuiltInArtwork::getImage("barButtonPressed");
    // The artwork is shown at half its pixel size, so an 80 x 80 image makes a 40 x 40 button.
    setSize(clear.getWidth() / 2, clear.getHeight() / 2);
    // Opacity 0 hides the normal image, while the hover and pressed images draw at full opacity.
    // The first false keeps the size set above.
    setImages(false, true, true, clear, 0.0f, juce::Colours::transparentBlack, clear, 1.0f,
              juce::Colours::transparentBlack, pressed, 1.0f, juce::Colours::transparentBlack);
    setTooltip(tooltip);

    iconComponent = new SxImageComponent();
    iconComponent->setImage(icon);
    iconComponent->setSize(icon.getWidth() / 2, icon.getHeight() / 2);
    // Clicks on the icon pass through to the button.
    iconComponent->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(iconComponent);
    resized();
}

SxMainMenuButton::~SxMainMenuButton()
{
    deleteAllChildren();
}

void SxMainMenuButton::resized()
{
    // The setSize call in the constructor can arrive here before the icon exists.
    if (iconComponent != nullptr)
        iconComponent->setCentrePosition(getLocalBounds().getCentre());
}

void SxMainMenuButton::mouseMove(const juce::MouseEvent& e)
{
    SxImageButton::mouseMove(e);
}

void SxMainMenuButton::mouseEnter(const juce::MouseEvent& e)
{
    SxImageButton::mouseEnter(e);
}

void SxMainMenuButton::mouseExit(const juce::MouseEvent& e)
{
    SxImageButton::mouseExit(e);
    if (reportsPressAndRelease && isHeld && isEnabled())
    {
        // Cleared before the report, so another exit without a new press reports nothing.
        isHeld = false;
        SxMainComponentServices::get().buttonClicked(this);
    }
}

void SxMainMenuButton::mouseDown(const juce::MouseEvent& e)
{
    SxImageButton::mouseDown(e);
    if (reportsPressAndRelease && isEnabled())
    {
        isHeld = true;
        SxMainComponentServices::get().buttonClicked(this);
    }
}

void SxMainMenuButton::mouseDrag(const juce::MouseEvent& e)
{
    SxImageButton::mouseDrag(e);
}

void SxMainMenuButton::mouseUp(const juce::MouseEvent& e)
{
    SxImageButton::mouseUp(e);
    if (reportsPressAndRelease && isEnabled())
        SxMainComponentServices::get().buttonClicked(this);
}
