#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"

// A short text on a translucent plate over a component: it fades in, stays
// for 1.5 s, fades out and deletes itself; a press removes it at once. Made
// with new; nobody keeps a pointer to it.
class SxAlertFadeMessage : public SxComponent, public juce::MultiTimer, public SxControlChangedCallback
{
public:
    static constexpr int fadeInTimerId = 1;
    static constexpr int fadeOutTimerId = 2;
    static constexpr int deleteTimerId = 3;

    // A null parent means the main component.
    SxAlertFadeMessage(const juce::String& componentName, const juce::String& text, int fadeMillis,
                       juce::Component* parent);
    ~SxAlertFadeMessage() override;

    void timerCallback(int timerId) override;
    void mouseDown(const juce::MouseEvent& e) override;

    int fadeMillis;
    EaseComponentAnimator animator;

private:
    juce::Component* plate = nullptr; // holds the label, which it does not delete itself
};
