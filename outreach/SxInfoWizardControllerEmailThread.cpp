#include "outreach/SxInfoWizardControllerEmailThread.h"

#include "outreach/NewsletterSignup.h"
#include "outreach/SxInfoWizardController.h"

SxInfoWizardControllerEmailThread::SxInfoWizardControllerEmailThread(const juce::String& emailAddress,
                                                                     const juce::String& text,
                                                                     SxInfoWizardController* owner)
    : juce::Thread("SxInfoWizardControllerEmailThread"), address(emailAddress), message(text), wizard(owner)
{
}

SxInfoWizardControllerEmailThread::~SxInfoWizardControllerEmailThread()
{
    stopThread(-1);
}

void SxInfoWizardControllerEmailThread::run()
{
    statusCode = NewsletterSignup::send(address, message);
    const int status = statusCode;
    auto target = wizard;
    juce::MessageManager::callAsync([target, status] {
        if (auto* owner = target.getComponent())
            owner->signupFinished(status);
    });
}
