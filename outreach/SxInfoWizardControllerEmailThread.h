#pragma once

#include <juce_core/juce_core.h>

// Sends a newsletter sign-up (NewsletterSignup: a GET of the newsletter
// address with the parameters "email" and "message") and keeps the answer's
// status code. Its run is called on the caller's thread.
class SxInfoWizardControllerEmailThread : public juce::Thread
{
public:
    SxInfoWizardControllerEmailThread(const juce::String& address, const juce::String& message);

    void run() override;

    juce::String address;
    juce::String message;
    // The answer's status code; 0 without an answer.
    int statusCode = 0;
};
