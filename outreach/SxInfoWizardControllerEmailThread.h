#pragma once

#include <juce_core/juce_core.h>

// Sends a newsletter sign-up: a GET of the newsletter address (the main
// setting "newsletterAddress") with the parameters "email" and "message". The
// answer is read up to a small limit and ignored.
class SxInfoWizardControllerEmailThread : public juce::Thread
{
public:
    SxInfoWizardControllerEmailThread(const juce::String& address, const juce::String& message);

    void run() override;

    // The request: the newsletter address with the two parameters.
    juce::URL requestUrl() const;

    juce::String address;
    juce::String message;
};
