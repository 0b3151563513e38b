#include "core/SxAppServices.h"

#include <atomic>

namespace
{
std::atomic<SxAppServices*> registeredServices { nullptr };

SxAppServices& defaultServices()
{
    static SxAppServices services;
    return services;
}
}

juce::String SxAppServices::getApplicationFolderName() const
{
    return "Varn Pack";
}

juce::String SxAppServices::getUpdateProductName() const
{
    return getApplicationFolderName();
}

std::unique_ptr<juce::InputStream> SxAppServices::createResourceArchiveStream() const
{
    return nullptr;
}

juce::File SxAppServices::getApplicationDataFolder() const
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile(getApplicationFolderName());
}

SxAppServices& SxAppServices::get()
{
    if (auto* services = registeredServices.load())
        return *services;
    return defaultServices();
}

void SxAppServices::setInstance(SxAppServices* services)
{
    registeredServices.store(services);
}
