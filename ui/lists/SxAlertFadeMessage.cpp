/*
 * Shows a passing message by chaining three timers, each starting the next: fade in, fade out,
 * delete. With fadeMillis 400, the fade-in starts after 1 ms, the fade-out 1900 ms later and the
 * deletion 400 ms after that. A mouse press deletes the message earlier, and the destructor then
 * stops whatever timer is pending.
 */
#include "ui/lists/SxAlertFadeMessage.h"

#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxImageComponent.h"

SxAlertFadeMessage::SxAlertFadeMessage(const juce::String& componentName, const juce::String& text,
                                       int fadeDuration, juce::Component* parent)
    : SxComponent(componentName), fadeMillis(fadeDuration)
{
    if (parent == nullptr)
        parent = SxMainComponentServices::get().getMainComponent();
    // Without a main component either, the message stays unparented, but its timers still run and
    // delete it.
    if (parent != nullptr)
        sxAddAndMakeVisible(*parent, this);
    sxSetBounds(*this, "0, 0, left + parent.width, top + parent.height");
    // Fully transparent until the first timer starts the fade-in.
    setAlpha(0.0f);

    const auto plateImage = BuiltInArtwork::getImage("alertPlate");
    auto* plateImageComponent = new SxImageComponent();
    plate = plateImageComponent;
    plateImageComponent->setImage(plateImage, juce::RectanglePlacement::stretchToFit);
    sxAddAndMakeVisible(*this, plate);
    // Half the image's pixel size, so a 400-pixel-wide image gives a plate 200 wide. The size is
    // set before centring, which depends on it.
    plate->setSize(plateImage.getWidth() / 2, plateImage.getHeight() / 2);
    plate->setCentreRelative(0.5f, 0.45f);

    auto* label = new juce::Label("SxAlertFadeMessageLabel", text);
    label->setFont(juce::Font(26.0f, juce::Font::plain));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setJustificationType(juce::Justification::centred);
    plate->addAndMakeVisible(label);
    label->setSize(190, 40);
    // In the plate's own coordinates, since the label is the plate's child.
    label->setCentrePosition(plate->getWidth() / 2, plate->getHeight() / 2);

    startTimer(fadeInTimerId, 1);
}

SxAlertFadeMessage::~SxAlertFadeMessage()
{
    for (int id : { fadeInTimerId, fadeOutTimerId, deleteTimerId })
        stopTimer(id);
    animator.cancelAllAnimations(false);
    // deleteAllChildren reaches direct children only, so the plate's label has to go before the
    // plate itself.
    if (plate != nullptr)
        plate->deleteAllChildren();
    deleteAllChildren();
}

void SxAlertFadeMessage::timerCallback(int timerId)
{
    stopTimer(timerId);
    switch (timerId)
    {
        case fadeInTimerId:
            animator.fadeIn(this, fadeMillis);
            // The wait includes the fade-in, leaving 1500 ms at full strength.
            startTimer(fadeOutTimerId, fadeMillis + 1500);
            break;
        case fadeOutTimerId:
            animator.fadeOut(this, fadeMillis);
            // A fadeMillis of 0 still gives the timer an interval of 1 ms.
            startTimer(deleteTimerId, juce::jmax(1, fadeMillis));
            break;
        case deleteTimerId:
            delete this;
            break;
        default:
            break;
    }
}

void SxAlertFadeMessage::mouseDown(const juce::MouseEvent&)
{
    // The destructor stops the timers, so no later step reaches the deleted message.
    delete this;
}
