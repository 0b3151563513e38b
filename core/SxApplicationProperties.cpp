/*
 * Opens a settings file lazily: the constructor only stores the path and options, and
 * getUserSettings builds the object once. saveIfNeeded does not trigger that opening, whereas save
 * does.
 */
#include "core/SxApplicationProperties.h"

#include "core/SxAppServices.h"

SxApplicationProperties::SxApplicationProperties(const juce::File& settingsFile,
                                                 const juce::PropertiesFile::Options& settingsOptions)
    : file(settingsFile), options(settingsOptions)
{
}

SxApplicationProperties::~SxApplicationProperties() = default;

juce::PropertiesFile* SxApplicationProperties::getUserSettings()
{
    if (settings == nullptr)
    {
        // Must come first, because PropertiesFile loads the file in its constructor.
        SxAppServices::setAsideDamagedSettings(file);
        settings = std::make_unique<juce::PropertiesFile>(file, options);
    }
    return settings.get();
}

bool SxApplicationProperties::saveIfNeeded()
{
    return settings == nullptr || settings->saveIfNeeded();
}

bool SxApplicationProperties::save()
{
    return getUserSettings()->save();
}
