/*
 * Gives a test its own SxAppServices: the constructor clears a randomly named folder and registers
 * the object, the first getSettings call creates the settings, and the destructor undoes it all.
 * reloadSettings opens the same file afresh, so a test can compare the disk with memory.
 */
#pragma once

#include "core/SxAppServices.h"

#include <juce_core/juce_core.h>

#include <memory>

// Application services with a data folder and a settings file of one test's
// own (removed afterwards), registered while the object lives.
struct AppDataTestServices : SxAppServices
{
    juce::String folderName;
    std::unique_ptr<juce::PropertiesFile> settings;

    explicit AppDataTestServices(const juce::String& name)
        : folderName("Varn Test " + name + " " + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()))
    {
        getApplicationDataFolder().deleteRecursively();
        SxAppServices::setInstance(this);
    }
    ~AppDataTestServices() override
    {
        SxAppServices::setInstance(nullptr);
        // A PropertiesFile saves pending changes when destroyed, so it must go before the folder
        // does, or the file could be written again.
        settings.reset();
        getApplicationDataFolder().deleteRecursively();
    }

    juce::String getApplicationFolderName() const override { return folderName; }

    juce::File settingsFile() const { return getApplicationDataFolder().getChildFile(folderName + ".plist"); }

    juce::PropertiesFile& getSettings() override
    {
        if (settings == nullptr)
        {
            juce::PropertiesFile::Options options;
            options.applicationName = folderName;
            options.filenameSuffix = "plist";
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            // A negative delay turns timed saving off; changes stay in memory until a save or the
            // destructor.
            options.millisecondsBeforeSaving = -1;
            getApplicationDataFolder().createDirectory();
            settings = std::make_unique<juce::PropertiesFile>(settingsFile(), options);
        }
        return *settings;
    }

    // The settings as they stand on disk.
    std::unique_ptr<juce::PropertiesFile> reloadSettings() const
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return std::make_unique<juce::PropertiesFile>(settingsFile(), options);
    }
};
