#include "outreach/SxInfoWizardControllerEmailThread.h"

#include "core/SxAppServices.h"

namespace
{
constexpr int timeoutMs = 10000;
constexpr int answerLimit = 64 * 1024;
}

SxInfoWizardControllerEmailThread::SxInfoWizardControllerEmailThread(const juce::String& email,
                                                                     const juce::String& text)
    : juce::Thread("SxInfoWizardControllerEmailThread"), address(email), message(text)
{
}

juce::URL SxInfoWizardControllerEmailThread::requestUrl() const
{
    const juce::String endpoint = SxAppServices::get().getSettings().getValue(
        "newsletterAddress", "https://www.varnolt.example/style/js/newsletterparams.php");
    return juce::URL(endpoint).withParameter("email", address).withParameter("message", message);
}

void SxInfoWizardControllerEmailThread::run()
{
    const juce::URL url = requestUrl();
    // Only web addresses are asked.
    if (! url.getScheme().equalsIgnoreCase("https") && ! url.getScheme().equalsIgnoreCase("http"))
        return;
    auto stream = url.createInputStream(
        juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress).withConnectionTimeoutMs(timeoutMs));
    if (stream == nullptr)
        return;
    juce::MemoryBlock answer;
    stream->readIntoMemoryBlock(answer, answerLimit);
}
