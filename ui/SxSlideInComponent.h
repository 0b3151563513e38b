#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"
#include "ui/SxSlideInComponentCallback.h"
#include "ui/controls/SxPanelComponent.h"

// A titled panel that slides in from the right edge over the effect controls,
// holds one content component and one button at the bottom, and slides out
// again when the button is pressed (reported as applied) or when it is
// dismissed (reported as cancelled). It is modal while shown and deletes
// itself after the report; the owner drops its pointer in the report.
class SxSlideInComponent : public SxComponent, public juce::Button::Listener, public juce::MultiTimer
{
public:
    static constexpr int slideInTimerId = 50;
    static constexpr int pinTimerId = 51;
    static constexpr int cancelTimerId = 200;
    static constexpr int applyTimerId = 201;

    SxSlideInComponent(const juce::String& name, SxSlideInComponentCallback* owner);
    ~SxSlideInComponent() override;

    void timerCallback(int timerId) override;
    void buttonClicked(juce::Button* button) override;
    // The content becomes a child of the panel and is deleted with it.
    virtual void showSlideIn(const juce::String& title, juce::Component* content, const juce::String& buttonText,
                             bool overMainTabs);
    virtual void applyAndClose();
    void dismiss() override;

    // A click outside the modal panel closes it.
    void inputAttemptWhenModal() override { dismiss(); }

    EaseComponentAnimator animator;
    SxSlideInComponentCallback* owner;
    SxPanelComponent* panel = nullptr;
    SxComponent* insideComponent = nullptr;

private:
    void slideOut(int reportTimerId);

    // Set once the panel starts to leave, so that it reports and deletes itself once.
    bool closing = false;
};
