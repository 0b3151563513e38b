/*
 * Passes the address and message given at construction to NewsletterSignup::send and keeps the
 * result in statusCode for the caller to read afterwards.
 */
#include "outreach/SxInfoWizardControllerEmailThread.h"

#include "outreach/NewsletterSignup.h"

SxInfoWizardControllerEmailThread::SxInfoWizardControllerEmailThread(const juce::String& email,
                                                                     const juce::String& text)
    : juce::Thread("SxInfoWizardControllerEmailThread"), address(email), message(text)
{
}

void SxInfoWizardControllerEmailThread::run()
{
    statusCode = NewsletterSignup::send(address, message);
}
