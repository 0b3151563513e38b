#include "outreach/NewsletterSignup.h"

#include "outreach/OutreachEndpoints.h"
#include "outreach/OutreachFetch.h"

namespace NewsletterSignup
{
int send(const juce::String& address, const juce::String& message)
{
    const SxURL url = OutreachEndpoints::newsletter().createURL().withParameter("email", address).withParameter("message", message);
    juce::MemoryBlock ignored;
    int status = 0;
    OutreachFetch::get(url, ignored, &status);
    return status;
}
}
