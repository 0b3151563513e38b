/*
 * Adds a count badge to a main menu button. The number label sits inside the badge, and both stay
 * hidden until setCount receives a positive count.
 */
#include "ui/controls/SxNotifyButton.h"

#include "ui/BuiltInArtwork.h"
#include "ui/SxComponentOperations.h"

SxNotifyButton::SxNotifyButton(const juce::String& name, const juce::Image& icon, const juce::String& tooltip)
    : SxMainMenuButton(name, icon, tooltip)
{
    badge = new juce::ImageComponent();
    badge->setImage(BuiltInArtwork::getImage("notifyBadge"), juce::RectanglePlacement::stretchToFit);
    badge->setInterceptsMouseClicks(false, false);
    addChildComponent(badge);
    // The badge fills the bottom right 16 x 16 corner of the button.
    sxSetBounds(*badge, "parent.width - 16, parent.height - 16, left + 16, top + 16");

    countLabel = new juce::Label("numberLabel", "0");
    countLabel->setFont(juce::Font(13.0f, juce::Font::plain));
    countLabel->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    countLabel->setMinimumHorizontalScale(0.65f);
    countLabel->setInterceptsMouseClicks(false, false);
    countLabel->setJustificationType(juce::Justification::centred);
    badge->addChildComponent(countLabel);
    sxSetBounds(*countLabel, "0,0,left+parent.width, top+parent.height");
}

SxNotifyButton::~SxNotifyButton()
{
    // The label is a child of the badge, not of the button, so deleteAllChildren would not reach
    // it.
    delete countLabel;
    deleteAllChildren();
}

void SxNotifyButton::setCount(int n)
{
    // The clamped value is what gets stored and shown: 12 becomes 9, and -3 becomes 0 and hides
    // the badge.
    count = juce::jlimit(0, 9, n);
    countLabel->setText(juce::String(count), juce::dontSendNotification);
    badge->setVisible(count != 0);
    countLabel->setVisible(count != 0);
    repaint();
}
