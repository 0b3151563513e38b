#pragma once

#include "ui/ActivityIndicator.h"
#include "ui/SxComponent.h"

class ActivityIndicator;

// The small box with a spinner and a message line shown while work runs.
class SxActivityContainer : public SxComponent
{
public:
    SxActivityContainer();
    ~SxActivityContainer() override;

    void startSpinner();
    void stopSpinner();
    void setSpinnerPaused(bool paused);
    void setMessage(const juce::String& text);

    juce::Label* getMessageLabel() const { return messageLabel; }
    ActivityIndicator* getSpinner() const { return spinner; }

    juce::Label* messageLabel = nullptr;
    ActivityIndicator* spinner = nullptr;
};
