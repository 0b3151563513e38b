/*
 * Builds a title bubble on the main component, transparent at first, and takes it through a chain
 * of timers to its own deletion. The caller sets the text, places the bubble and calls show; hide
 * and the deletion then follow from timerCallback. The object must be created with new, and its
 * pointer must not be used once the timers have run out.
 */
#include "ui/SxTabTextAnimationComponent.h"

#include "ui/BuiltInArtwork.h"
#include "ui/SxLabel.h"
#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxImageComponent.h"

SxTabTextAnimationComponent::SxTabTextAnimationComponent() : SxComponent(juce::String())
{
    setSize(150, 20);
    setAlpha(0.0f);
    setInterceptsMouseClicks(false, false);

    bubble = new SxImageComponent();
    bubble->setImage(BuiltInArtwork::getImage("tabTitleBubble"), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible(bubble);
    sxSetBounds(*bubble, "0, 0, left + parent.width, top + parent.height");

    label = new SxLabel("SxTabControllerMessageLabel", {});
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setFont(juce::Font(12.0f));
    label->setJustificationType(juce::Justification::centred);
    label->setSize(190, 40);
    addAndMakeVisible(label);
    label->setCentrePosition(getLocalBounds().getCentre());

    if (auto* main = SxMainComponentServices::get().getMainComponent())
        main->addAndMakeVisible(this, -1);
}

SxTabTextAnimationComponent::~SxTabTextAnimationComponent()
{
    stopTimer(holdTimerId);
    stopTimer(deleteTimerId);
    animator.cancelAllAnimations(false);
    deleteAllChildren();
}

void SxTabTextAnimationComponent::setText(const juce::String& text)
{
    label->setText(text, juce::dontSendNotification);
}

void SxTabTextAnimationComponent::placeAbove(juce::Component* anchor, int yOffset)
{
    auto* main = SxMainComponentServices::get().getMainComponent();
    // The width comes from the label, so setText has to be called first.
    const int width = label->getTextWidth() + 30;
    const juce::Rectangle<int> area =
        main != nullptr ? main->getLocalArea(anchor, anchor->getLocalBounds()) : anchor->getScreenBounds();
    setSize(width, getHeight());
    // A bubble 90 wide over an anchor at 200 that is 30 wide starts at 215 - 45 = 170. The clamp
    // keeps it inside the main component, and the inner jmax gives 0 when the bubble is the wider
    // of the two.
    int x = area.getX() + area.getWidth() / 2 - width / 2;
    if (main != nullptr)
        x = juce::jlimit(0, juce::jmax(0, main->getWidth() - width), x);
    setTopLeftPosition(x, area.getY() + yOffset - getHeight() - 4);
    label->setCentrePosition(getLocalBounds().getCentre());
}

void SxTabTextAnimationComponent::show(int fadeMs)
{
    animator.cancelAllAnimations(false);
    stopTimer(100);
    stopTimer(holdTimerId);
    // Without this, a bubble shown again while fading out would still be deleted on the old
    // schedule.
    stopTimer(deleteTimerId);
    fadingOut = false;
    animator.fadeIn(this, fadeMs);
    // With a 300 ms fade and the default holdTime this fires after 1300 ms; hide(300) then leaves
    // 350 ms until the deletion.
    startTimer(holdTimerId, fadeMs + holdTime);
}

void SxTabTextAnimationComponent::hide(int fadeMs)
{
    fadingOut = true;
    animator.fadeOut(this, fadeMs);
    startTimer(deleteTimerId, fadeMs + 50);
}

void SxTabTextAnimationComponent::timerCallback(int timerId)
{
    // The timers repeat, so each is stopped at its first tick.
    stopTimer(timerId);
    if (timerId == holdTimerId)
        hide(300);
    else if (timerId == deleteTimerId)
    {
        fadingOut = false;
        // This must stay the last step, as no member may be touched afterwards.
        delete this;
    }
}
