/*
 * Looks the address up in the settings on each call, so an endpoint caches nothing.
 */
#include "core/SxWebEndpoint.h"

#include "core/SxAppServices.h"

juce::String SxWebEndpoint::getAddress() const
{
    return SxAppServices::get().getSettings().getValue(settingKey, defaultAddress);
}

SxURL SxWebEndpoint::createURL() const
{
    return SxURL(getAddress()).withLimits(timeOutMs, maxResponseBytes);
}
