#pragma once

#include "core/SxURL.h"

// One address the application talks to: a key of the application's settings
// file holding the address, the address used while the key is absent, and the
// time-out and response size limit of every request to it.
struct SxWebEndpoint
{
    juce::String settingKey;
    juce::String defaultAddress;
    int timeOutMs = SxURL::defaultTimeOutMs;
    int maxResponseBytes = SxURL::defaultMaxResponseBytes;

    // The setting's value, else the default address.
    juce::String getAddress() const;
    // A request to the address with this endpoint's limits.
    SxURL createURL() const;
};
