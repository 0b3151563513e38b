#pragma once

#include "core/SxURL.h"

#include <juce_core/juce_core.h>

// The newsletter sign-up request: a GET of the newsletter endpoint (setting
// "newsletterAddress") with the parameters "email" and "message", in that
// order. Returns the answer's status code (0 without an answer); the body is
// read and ignored. Blocks until the request has ended; any thread.
namespace NewsletterSignup
{
int send(const juce::String& address, const juce::String& message);

// The request send makes: the endpoint with "email" and "message".
SxURL request(const juce::String& address, const juce::String& message);

// Whether a status code is a 2xx answer.
inline bool succeeded(int statusCode) { return statusCode >= 200 && statusCode <= 299; }
}
