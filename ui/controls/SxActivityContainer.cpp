/*
 * Composes the busy box from a background picture, a message label and a spinner, and forwards the
 * spinner and message calls to them. The constructor creates all three, so the forwarding methods
 * use the pointers without null checks. Children are drawn in the order they are added, so the
 * background has to go in first.
 */
#include "ui/controls/SxActivityContainer.h"

#include "ui/ActivityIndicator.h"
#include "ui/BuiltInArtwork.h"
#include "ui/controls/SxImageComponent.h"

SxActivityContainer::SxActivityContainer() : SxComponent(juce::String())
{
    const juce::Image boxImage = BuiltInArtwork::getImage("activityBox");
    setSize(boxImage.getWidth() / 2, boxImage.getHeight() / 2);

    auto* box = new SxImageComponent();
    box->setImage(boxImage, juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible(box);
    sxSetBounds(*box, "0, 0, left + parent.width, top + parent.height");

    messageLabel = new juce::Label("SxActivityContainerTitleLabel", juce::String());
    messageLabel->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    messageLabel->setSize(300, 23);
    messageLabel->setJustificationType(juce::Justification::centred);
    addAndMakeVisible(messageLabel);
    // Needs the box's size, the label's size and the parent to be set already. In a 230 x 150 box
    // the label's centre lands at (115, 120); a later resize of the box would not move it.
    messageLabel->setCentreRelative(0.5f, 0.8f);

    spinner = new ActivityIndicator();
    spinner->setBounds(65, 15, 100, 100);
    addAndMakeVisible(spinner);
}

SxActivityContainer::~SxActivityContainer()
{
    deleteAllChildren();
}

void SxActivityContainer::startSpinner()
{
    spinner->start();
}

void SxActivityContainer::stopSpinner()
{
    spinner->stop();
}

void SxActivityContainer::setSpinnerPaused(bool paused)
{
    spinner->setPaused(paused);
}

void SxActivityContainer::setMessage(const juce::String& text)
{
    messageLabel->setText(text, juce::sendNotification);
}
