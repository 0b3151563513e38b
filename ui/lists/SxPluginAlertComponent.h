#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"

// The alert shown when the user quits while a host plug-in is being served:
// the alert panel with "Apply", "Quit" and "Cancel". Any button slides it away
// and ends its modal state; Apply is reported at once (the alert stays, hidden
// above the top edge), Quit 300 ms later, Cancel (as the alert itself) 300 ms
// later, after which the alert deletes itself. Made with new.
class SxPluginAlertComponent : public SxComponent, public juce::Button::Listener, public juce::MultiTimer,
                               public SxControlChangedCallback
{
public:
    static constexpr int anchorTimerId = 1;
    static constexpr int reportTimerId = 2;
    static constexpr int deleteTimerId = 3;
    static constexpr int quitTimerId = 20;

    // The callback may be null.
    SxPluginAlertComponent(const juce::String& componentName, const juce::String& title,
                           const juce::String& message, SxControlChangedCallback* callback);
    ~SxPluginAlertComponent() override;

    void buttonClicked(juce::Button* button) override;
    void timerCallback(int timerId) override;
    // Closes it as Cancel does (Escape).
    void dismiss() override { buttonClicked(cancelButton); }

    juce::ImageButton* applyButton = nullptr;
    juce::ImageButton* quitButton = nullptr;
    juce::ImageButton* cancelButton = nullptr;
    SxControlChangedCallback* callback;
    EaseComponentAnimator animator;
};
