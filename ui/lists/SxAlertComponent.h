#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"

// A 600 x 200 alert with the application icon, a title, a message and an "OK"
// button. It slides down from above the main component and holds the
// application in its modal state; OK slides it away, reports the alert itself
// to the callback 300 ms later and deletes it 300 ms after that. Made with
// new; nobody keeps a pointer to it.
class SxAlertComponent : public SxComponent, public juce::Button::Listener, public juce::MultiTimer,
                         public SxControlChangedCallback
{
public:
    static constexpr int anchorTimerId = 1;
    static constexpr int reportTimerId = 2;
    static constexpr int deleteTimerId = 3;

    // The callback may be null.
    SxAlertComponent(const juce::String& componentName, const juce::String& title, const juce::String& message,
                     SxControlChangedCallback* callback);
    ~SxAlertComponent() override;

    void buttonClicked(juce::Button* button) override;
    void timerCallback(int timerId) override;
    // Closes it as OK does (Escape).
    void dismiss() override { buttonClicked(nullptr); }

    SxControlChangedCallback* callback;
    EaseComponentAnimator animator;
};
