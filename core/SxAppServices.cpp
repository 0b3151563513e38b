#include "core/SxAppServices.h"

#include <atomic>
#include <mutex>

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
    return "GrandBundle";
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

juce::File SxAppServices::getTemporaryFolder() const
{
    const juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(getApplicationFolderName());
    folder.createDirectory();
    return folder;
}

juce::PropertiesFile& SxAppServices::getSettings()
{
    static std::unique_ptr<juce::PropertiesFile> settings;
    static std::mutex settingsLock;
    const std::lock_guard<std::mutex> guard(settingsLock);
    if (settings == nullptr)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationFolderName();
        options.filenameSuffix = "plist";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = 0;
        const juce::File folder = getApplicationDataFolder();
        folder.createDirectory();
        settings = std::make_unique<juce::PropertiesFile>(
            folder.getChildFile(getApplicationFolderName() + ".plist"), options);
    }
    return *settings;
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
