/*
 * Turns a sign-up into one GET of the newsletter endpoint and passes back only the status,
 * whatever became of the body.
 */
#include "outreach/NewsletterSignup.h"

#include "outreach/OutreachEndpoints.h"
#include "outreach/OutreachFetch.h"

namespace NewsletterSignup
{
SxURL request(const juce::String& address, const juce::String& message)
{
    return OutreachEndpoints::newsletter().createURL().withParameter("email", address).withParameter("message", message);
}

int send(const juce::String& address, const juce::String& message)
{
    juce::MemoryBlock ignored;
    int status = 0;
    // The returned bool is dropped because status is already set when a body is refused for its
    // size.
    OutreachFetch::get(request(address, message), ignored, &status);
    return status;
}
}
