/*
 * Carries one alert from slide-in to deletion, driven by timers that each fire once. The
 * constructor joins the main component first, adds the children, then starts the slide and the
 * anchor timer. Pressing OK or calling dismiss starts the slide-out and two more timers, which
 * first report and then delete. The callback is a plain pointer, so its target must live until the
 * report has been made.
 */
#include "ui/lists/SxAlertComponent.h"

#include "ui/BuiltInArtwork.h"
#include "ui/ButtonCaption.h"
#include "ui/SxMainComponentServices.h"
#include "ui/lists/AlertParts.h"
#include "ui/lists/SxAlertPaintComponent.h"

SxAlertComponent::SxAlertComponent(const juce::String& componentName, const juce::String& title,
                                   const juce::String& message, SxControlChangedCallback* owner)
    : SxComponent(componentName), callback(owner)
{
    alertparts::addToMainComponent(*this);
    alertparts::addPanelAndIcon(*this, "20, 55, left + 120, top + 120");

    auto* titleLabel = alertparts::makeLabel("SxAlertLabel", title, juce::Justification::centred);
    sxAddAndMakeVisible(*this, titleLabel);
    sxSetBounds(*titleLabel, "(parent.width / 2) - (190 / 2), 35, left + 190, top + 23");

    auto* text = new SxAlertPaintComponent();
    text->text = message;
    sxAddAndMakeVisible(*this, text);
    sxSetBounds(*text, "150, 55, left + parent.width - 150 - 15, top + 90");

    auto* done = alertparts::makeFaceButton("sxAlertDoneButton", BuiltInArtwork::getImage("dialogButtonBlue"),
                                            BuiltInArtwork::getImage("dialogButtonBluePressed"));
    done->addListener(this);
    sxAddAndMakeVisible(*this, done);
    sxSetBounds(*done, "(parent.width / 2) - (97 / 2), parent.height - 31 - 20, left + 97, top + 31");
    addButtonCaption(*done, "doneLabel", "OK");

    startTimer(anchorTimerId, 300);
    alertparts::slideIn(*this, animator);
}

SxAlertComponent::~SxAlertComponent()
{
    // Timers and animation stop before the children go, so neither can act on a half-destroyed
    // alert.
    for (int id : { anchorTimerId, reportTimerId, deleteTimerId })
        stopTimer(id);
    animator.cancelAllAnimations(false);
    // Also covers an alert destroyed before its report timer ended the overlay.
    SxMainComponentServices::get().dismissModalOverlay(this);
    alertparts::deleteChildren(*this);
}

void SxAlertComponent::buttonClicked(juce::Button*)
{
    // A press during a slide is dropped, so pressing again while it slides out does not restart
    // the closing timers. The button argument is unused, which lets dismiss pass null.
    if (animator.isAnimating(this))
        return;
    // Pressed before the anchor was set: the anchor must not pull it back.
    stopTimer(anchorTimerId);
    alertparts::slideOut(*this, animator);
    // Both delays count from the press: report at 300 ms, deletion at 600 ms, so the callback
    // still receives a live alert.
    startTimer(reportTimerId, 300);
    startTimer(deleteTimerId, 600);
}

void SxAlertComponent::timerCallback(int timerId)
{
    // Timers repeat until stopped. Stopping comes before the switch because one case deletes the
    // object.
    stopTimer(timerId);
    switch (timerId)
    {
        case anchorTimerId:
            alertparts::anchor(*this);
            break;
        case reportTimerId:
            SxMainComponentServices::get().dismissModalOverlay(this);
            if (callback != nullptr)
                callback->controlChanged(this);
            break;
        case deleteTimerId:
            // No member may be touched after this.
            delete this;
            break;
        default:
            break;
    }
}
