#include "core/SxAppServices.h"

#include "core/StoredText.h"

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
        const juce::File file = folder.getChildFile(getApplicationFolderName() + ".plist");
        setAsideDamagedSettings(file);
        settings = std::make_unique<juce::PropertiesFile>(file, options);
    }
    return *settings;
}

bool SxAppServices::setAsideDamagedSettings(const juce::File& file)
{
    constexpr juce::int64 kMaxSettingsBytes = 16 << 20;
    if (!file.existsAsFile())
        return false;
    juce::MemoryBlock bytes;
    bool sound = file.getSize() <= kMaxSettingsBytes && file.loadFileAsData(bytes);
    juce::String text;
    if (sound)
        sound = StoredText::toString(static_cast<const char*>(bytes.getData()), bytes.getSize(), text);
    if (sound)
    {
        const juce::String body = text.trimStart();
        const int declarationEnd = body.startsWith("<?xml") ? body.indexOf("?>") : 0;
        sound = declarationEnd >= 0 && !text.contains("<!") && !body.substring(declarationEnd).contains("<?")
                && StoredText::parseXml(text) != nullptr;
    }
    if (sound)
        return false;
    const juce::File aside = file.getSiblingFile(file.getFileName() + ".damaged");
    aside.deleteFile();
    return file.moveFileTo(aside);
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
