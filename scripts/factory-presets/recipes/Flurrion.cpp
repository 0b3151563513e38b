// Factory presets of the snow style: XML property lists with every saved key,
// the texture names in their older form ("Mist/" or "Snow/", the entry name,
// ".jpg") and the colour bytes as numbers.

#include "../FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"

namespace
{
// Filled by position like the other tables. The snow field is a file name made of a digit, not an
// amount, so it stays text.
struct SnowLook
{
    const char* name;
    const char* cloud;
    const char* snow;
    float strength, fade, cloudStrength, colour, whiten, contrast;
    const char* photo;
};

std::vector<FactoryPresetSource> snowPresets()
{
    // The three "B&W" rows get their look from a colour value of 0, saved as saturationStrength.
    const SnowLook looks[] = {
        { "Blizzard1", "cloud-03", "8", 1.0f, 0.9f, 0.55f, 0.45f, 0.75f, 0.35f, "coffee.png" },
        { "Contrasted1", "cloud-01", "5", 0.8f, 0.6f, 0.35f, 0.7f, 0.55f, 0.8f, "chelsea.png" },
        { "ContrastedB&W3", "cloud-05", "6", 0.85f, 0.7f, 0.4f, 0.0f, 0.6f, 0.85f, "astronaut.png" },
        { "Light1", "cloud-02", "1", 0.7f, 0.5f, 0.25f, 0.8f, 0.5f, 0.3f, "coffee.png" },
        { "Light2", "cloud-04", "2", 0.75f, 0.55f, 0.3f, 0.75f, 0.55f, 0.35f, "chelsea.png" },
        { "Light3", "cloud-06", "3", 0.8f, 0.6f, 0.3f, 0.7f, 0.6f, 0.4f, "astronaut.png" },
        { "Light4", "cloud-08", "2", 0.65f, 0.45f, 0.2f, 0.9f, 0.45f, 0.25f, "coffee.png" },
        { "Light5", "cloud-07", "4", 0.9f, 0.65f, 0.35f, 0.65f, 0.65f, 0.45f, "chelsea.png" },
        { "LightB&W1", "cloud-02", "3", 0.75f, 0.55f, 0.3f, 0.0f, 0.55f, 0.4f, "astronaut.png" },
        { "Misty1", "cloud-03", "4", 0.7f, 0.8f, 0.6f, 0.6f, 0.7f, 0.3f, "coffee.png" },
        { "Misty2", "cloud-06", "5", 0.75f, 0.85f, 0.65f, 0.5f, 0.75f, 0.35f, "chelsea.png" },
        { "MistyB&W2", "cloud-07", "6", 0.8f, 0.85f, 0.6f, 0.0f, 0.7f, 0.45f, "astronaut.png" },
    };
    std::vector<FactoryPresetSource> presets;
    for (const auto& look : looks)
    {
        // A fresh set for each look, so no key carries over from the one before.
        SxPropertySet set;
        // The first literal is wrapped in a juce::String because two plain character pointers
        // can't be joined with +. "Blizzard1" gives "Mist/cloud-03.jpg" and "Snow/8.jpg".
        set.setString("grungeFileName", juce::String("Mist/") + look.cloud + ".jpg");
        set.setString("snowFileName", juce::String("Snow/") + look.snow + ".jpg");
        set.setFloat("strength", look.strength);
        // The fade is saved under the rain key "rainFade", as in the rain presets.
        set.setFloat("rainFade", look.fade);
        set.setFloat("textureStrength", look.cloudStrength);
        set.setFloat("saturationStrength", look.colour);
        // The rain presets save their darken value under this same key, so the numbers of the two
        // tables aren't interchangeable.
        set.setFloat("brightnessStrength", look.whiten);
        set.setFloat("contrastStrength", look.contrast);
        // From here on the values are the same for all looks: a black vignette at 0.25 and a
        // spotlight of 0.7. Varying them would need new fields in SnowLook.
        set.setFloat("spotlightStrength", 0.7f);
        set.setInt("vingetteColorRed", 0);
        set.setInt("vingetteColorGreen", 0);
        set.setInt("vingetteColorBlue", 0);
        set.setInt("vingetteColorAlpha", 255);
        set.setFloat("vingetteColorStrength", 0.25f);
        presets.push_back({ look.name, FactoryPresetRecipe::xmlForm(set), look.photo });
    }
    return presets;
}
}

VARN_FACTORY_PRESETS(Snow, "", snowPresets);
