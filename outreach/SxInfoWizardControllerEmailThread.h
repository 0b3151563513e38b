#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class SxInfoWizardController;

// The information wizard's newsletter request, on a thread of its own; its
// answer reaches the wizard (when it still exists) on the message thread.
class SxInfoWizardControllerEmailThread : public juce::Thread
{
public:
    SxInfoWizardControllerEmailThread(const juce::String& address, const juce::String& message,
                                      SxInfoWizardController* wizard);
    ~SxInfoWizardControllerEmailThread() override;

    void run() override;

    juce::String address;
    juce::String message;
    std::atomic<int> statusCode { 0 };
    juce::Component::SafePointer<SxInfoWizardController> wizard;
};
