#pragma once

#include "effects/shared/StyleColours.h"
#include "layers/StyleSettings.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The settings the rain and the snow styles share: the same keys, defaults
// and meaning (each family draws its own random values).
struct PrecipitationSettings
{
    // Entry name of the cloud texture.
    juce::String grungeFileName;
    // Opacity of the rain or the snow.
    float strength;
    // How far down the picture the fall and the clouds reach.
    float rainFade;
    // Opacity of the clouds.
    float textureStrength;
    // Share of the photograph's own colour kept.
    float saturationStrength;
    float brightnessStrength;
    float contrastStrength;
    float spotlightStrength;
    uint32_t vingetteColor;
    // Stored, restored and randomised only.
    float vingetteColorStrength;
};

// The table rows of the shared settings, for a settings struct V derived from
// PrecipitationSettings; a family adds its random rule and slider row.
namespace precipitation
{
void saveColour(SxPropertySet& set, const juce::String& key, uint32_t colour);
uint32_t loadColour(const SxPropertySet& set, const juce::String& key);

template <typename V>
stylesettings::Setting<V> fraction(const char* key, float PrecipitationSettings::*field, float defaultValue)
{
    return stylesettings::real<V>(key, static_cast<float V::*>(field), defaultValue);
}

// Written only when not empty; drawn by drawEntry.
template <typename V>
stylesettings::Setting<V> cloudNameSetting()
{
    return stylesettings::text<V>("grungeFileName", static_cast<juce::String V::*>(&PrecipitationSettings::grungeFileName),
                                  "cloud-01")
        .writtenWhenNotEmpty();
}

template <typename V> stylesettings::Setting<V> strengthSetting() { return fraction<V>("strength", &PrecipitationSettings::strength, 0.75f); }
template <typename V> stylesettings::Setting<V> fadeSetting() { return fraction<V>("rainFade", &PrecipitationSettings::rainFade, 0.5f); }
template <typename V> stylesettings::Setting<V> cloudStrengthSetting() { return fraction<V>("textureStrength", &PrecipitationSettings::textureStrength, 0.5f); }
template <typename V> stylesettings::Setting<V> saturationSetting() { return fraction<V>("saturationStrength", &PrecipitationSettings::saturationStrength, 0.73f); }
template <typename V> stylesettings::Setting<V> brightnessSetting() { return fraction<V>("brightnessStrength", &PrecipitationSettings::brightnessStrength, 0.5f); }
template <typename V> stylesettings::Setting<V> contrastSetting() { return fraction<V>("contrastStrength", &PrecipitationSettings::contrastStrength, 0.5f); }
template <typename V> stylesettings::Setting<V> spotlightSetting() { return fraction<V>("spotlightStrength", &PrecipitationSettings::spotlightStrength, 0.7f); }
template <typename V> stylesettings::Setting<V> vignetteStrengthSetting() { return fraction<V>("vingetteColorStrength", &PrecipitationSettings::vingetteColorStrength, 0.25f); }

// Opaque black.
template <typename V>
stylesettings::Setting<V> vignetteColourSetting()
{
    return stylesettings::colour<V>("vingetteColor", static_cast<uint32_t V::*>(&PrecipitationSettings::vingetteColor),
                                    0x000000ffu, saveColour, loadColour);
}

// The colour setting of a family (keys name + "Red", "Green", "Blue", "Alpha").
template <typename V>
stylesettings::Setting<V> colourSetting(const char* key, uint32_t V::*field, uint32_t defaultValue)
{
    return stylesettings::colour<V>(key, field, defaultValue, saveColour, loadColour);
}

// A random entry of the group for name (one draw); an empty group leaves the name.
void drawEntry(juce::String& name, const char* group);

// A stored texture name in its current form: without ".jpg" or ".png" and
// the group folder; "a-none" and empty become the group's first entry.
juce::String storedTextureName(const juce::String& stored, const juce::String& folder, const char* group,
                               bool folderAnywhere);

// The table's float setting bound to field, and its slider row.
template <typename V, typename Owner>
const stylesettings::Setting<V>& settingOf(const stylesettings::Table<V>& table, float Owner::*field)
{
    for (const auto& s : table.all())
        if (s.type == stylesettings::Type::real && s.real == static_cast<float V::*>(field))
            return s;
    jassertfalse;
    return table.all().front();
}

template <typename V, typename Owner>
const stylesettings::Row& rowOf(const stylesettings::Table<V>& table, float Owner::*field)
{
    return settingOf(table, field).row;
}
}
