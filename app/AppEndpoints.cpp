/*
 * Looks up addresses and identifiers in the main settings, each with a built-in default. The named
 * functions pass their key and default to readMainSetting. It asks the open settings first and
 * otherwise reads the file itself, so lookups also work before the main component has opened its
 * settings.
 */
#include "app/AppEndpoints.h"

#include "app/GenericAppComponent.h"
#include "core/SxAppServices.h"

namespace AppEndpoints
{
juce::String readMainSetting(const juce::String& key, const juce::String& fallback)
{
    if (auto* component = GenericAppComponent::getInstance())
        if (auto* settings = component->getMainSettingsFile())
            return settings->getValue(key, fallback);

    // GenericAppComponent::startUp takes this path for updateHost, because it builds the feed
    // address before it opens the settings.
    const auto file = GenericAppComponent::mainSettingsFileFor(SxAppServices::get().getApplicationFolderName());
    if (! file.existsAsFile() || SxAppServices::setAsideDamagedSettings(file))
        return fallback;
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // This short-lived reader must not write the file back when it is destroyed.
    options.doNotSave = true;
    return juce::PropertiesFile(file, options).getValue(key, fallback);
}

juce::String updateHost()
{
    return readMainSetting("updateHost", "updates.varnolt.example");
}

juce::String makerWebAddress()
{
    return readMainSetting("makerWebAddress", "https://www.varnolt.example");
}

juce::String productsAddress()
{
    return readMainSetting("productsAddress", "https://www.varnolt.example/products");
}

juce::String socialPageAddress()
{
    return readMainSetting("socialPageAddress", "https://social.varnolt.example/varnolt");
}

juce::String newsletterPageAddress()
{
    return readMainSetting("newsletterPageAddress", "https://www.varnolt.example/newsletter");
}

juce::String supportMailAddress()
{
    return readMainSetting("supportMailAddress", "support@varnolt.example");
}

juce::String bundlePrefix()
{
    return readMainSetting("bundlePrefix", "com.varnolt");
}
}
