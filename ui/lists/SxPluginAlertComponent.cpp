/*
 * Shows a modal alert with three buttons and turns the user's choice into a callback. The
 * constructor attaches the alert to the main component, builds its parts and slides it in; a click
 * slides it out, ends the modal state and either reports at once or starts timers that report
 * later. The timers are one-shot, and the Cancel route ends with the object deleting itself, so a
 * holder must not use its pointer after that.
 */
#include "ui/lists/SxPluginAlertComponent.h"

#include "ui/BuiltInArtwork.h"
#include "ui/ButtonCaption.h"
#include "ui/SxMainComponentServices.h"
#include "ui/lists/AlertParts.h"

SxPluginAlertComponent::SxPluginAlertComponent(const juce::String& componentName, const juce::String& title,
                                               const juce::String& message, SxControlChangedCallback* owner)
    : SxComponent(componentName), callback(owner)
{
    alertparts::addToMainComponent(*this);
    alertparts::addPanelAndIcon(*this, "40, 40, 170, 170");

    auto* titleLabel = alertparts::makeLabel("SxAlertLabel", title, juce::Justification::left);
    sxAddAndMakeVisible(*this, titleLabel);
    sxSetBounds(*titleLabel, "220, 35, left + 190, top + 23");

    auto* messageLabel = alertparts::makeLabel("SxAlertLabel", message, juce::Justification::left);
    sxAddAndMakeVisible(*this, messageLabel);
    sxSetBounds(*messageLabel, "220, 55, 600, top + 70");
    // The message starts at 55 and is 70 high; 10 more pixels of gap put the buttons at 135.
    const int buttonTop = 55 + 70 + 10;

    const auto blue = BuiltInArtwork::getImage("dialogButtonBlue");
    const auto grey = BuiltInArtwork::getImage("dialogButtonGrey");
    const auto pressed = BuiltInArtwork::getImage("dialogButtonBluePressed");
    struct ButtonLayout
    {
        // A reference to the member pointer itself, so the loop below fills in applyButton,
        // quitButton and cancelButton.
        juce::ImageButton*& button;
        const char* name;
        const juce::Image& face;
        juce::String left;
        const char* labelName;
        const char* text;
    };
    // Faces are shown at half their image size. With both faces 200 wide in a parent of width W,
    // Apply spans W - 130 to W - 30, Quit W - 240 to W - 140, and Cancel 200 to 300.
    const int faceWidth = blue.getWidth();
    const ButtonLayout layouts[] = {
        { applyButton, "pluginQuitAlertApplyButton", blue,
          juce::String::formatted("parent.width - %d - 30", faceWidth / 2), "doneLabel", "Apply" },
        { quitButton, "pluginQuitAlertQuitButton", grey, juce::String::formatted("parent.width - %d - 40", faceWidth),
          "quitLabel", "Quit" },
        { cancelButton, "pluginQuitAlertCancelButton", grey, juce::String(faceWidth), "cancelLabel", "Cancel" },
    };
    for (const auto& layout : layouts)
    {
        layout.button = alertparts::makeFaceButton(layout.name, layout.face, pressed);
        layout.button->addListener(this);
        sxAddAndMakeVisible(*this, layout.button);
        sxSetBounds(*layout.button, layout.left + juce::String::formatted(", %d, left + %d, top + %d", buttonTop,
                                                                      layout.face.getWidth() / 2,
                                                                      layout.face.getHeight() / 2));
        addButtonCaption(*layout.button, layout.labelName, layout.text);
    }

    startTimer(anchorTimerId, 300);
    alertparts::slideIn(*this, animator);
}

SxPluginAlertComponent::~SxPluginAlertComponent()
{
    // Stopping every id also drops a pending report or deletion when the alert is destroyed early.
    for (int id : { anchorTimerId, reportTimerId, deleteTimerId, quitTimerId })
        stopTimer(id);
    animator.cancelAllAnimations(false);
    SxMainComponentServices::get().dismissModalOverlay(this);
    alertparts::deleteChildren(*this);
}

void SxPluginAlertComponent::buttonClicked(juce::Button* button)
{
    // Clicks and Escape are ignored while the alert is sliding, so a second press during the
    // slide-out cannot report or start timers again.
    if (button == nullptr || animator.isAnimating(this))
        return;
    // An anchor still pending from the constructor would otherwise fire during the slide-out.
    stopTimer(anchorTimerId);
    alertparts::slideOut(*this, animator);
    SxMainComponentServices::get().dismissModalOverlay(this);
    if (button == applyButton)
    {
        if (callback != nullptr)
            callback->controlChanged(applyButton);
    }
    else if (button == cancelButton)
    {
        // The report comes 300 ms before the deletion, so the callback receives an alert that
        // still exists.
        startTimer(reportTimerId, 300);
        startTimer(deleteTimerId, 600);
    }
    else if (button == quitButton)
    {
        startTimer(quitTimerId, 300);
    }
}

void SxPluginAlertComponent::timerCallback(int timerId)
{
    // Makes each timer fire once. It has to come before the switch, because the delete case leaves
    // no object on which to stop a timer.
    stopTimer(timerId);
    switch (timerId)
    {
        case anchorTimerId:
            alertparts::anchor(*this);
            break;
        case reportTimerId:
            if (callback != nullptr)
                callback->controlChanged(this);
            break;
        case quitTimerId:
            if (callback != nullptr)
                callback->controlChanged(quitButton);
            break;
        case deleteTimerId:
            delete this;
            break;
        default:
            break;
    }
}
