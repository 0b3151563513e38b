// Factory presets of the HDR styles: XML property lists with the HDR settings
// ("colorStrength", "radius", "smoothing", "strength", "textureStrength",
// "vignette", "vignetteStrength" and mostly "backGroundFileName" and
// "colorFileName" with their ".jpg", or "0a-none.png" for no wash), beside
// each style's own keys; no layer keys and no colour shift.

#include "../FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"

#include <utility>

namespace
{
// The settings every HDR preset holds; a null name leaves its key out.
struct Look
{
    // The tables fill this struct by position, and the order differs from the order of the keys in
    // presetSet: strength is the second number of a row, smoothing the third. Swapped floats would
    // compile unnoticed.
    float radius, strength, smoothing, vignette, vignetteStrength;
    // Stored as "backGroundFileName", with the strength below it as "textureStrength". A row
    // without grain names "a-none.jpg" and sets the strength to 0, or passes null.
    const char* grain;
    float grainStrength;
    // Stored as "colorFileName" and "colorStrength". A null name drops the file key alone; the
    // strength is still written.
    const char* colour;
    float colourStrength;
    // Not part of the property list. It is handed on beside the XML as the preset's photo.
    const char* photo;
};

using OwnKeys = std::vector<std::pair<const char*, float>>;

// The keys in the order the stored lists have them: by name.
SxPropertySet presetSet(const Look& look, OwnKeys own)
{
    // The set starts empty and gets the shared settings first, then the style's own keys. With
    // both file names given that makes nine shared keys; "- HDR 1", which passes null for both,
    // has seven.
    SxPropertySet set;
    // The null check leaves the key out altogether, which is not the same as storing a name that
    // stands for no grain.
    if (look.grain != nullptr)
        set.setString("backGroundFileName", look.grain);
    if (look.colour != nullptr)
        set.setString("colorFileName", look.colour);
    set.setFloat("colorStrength", look.colourStrength);
    set.setFloat("radius", look.radius);
    set.setFloat("smoothing", look.smoothing);
    set.setFloat("strength", look.strength);
    set.setFloat("textureStrength", look.grainStrength);
    set.setFloat("vignette", look.vignette);
    set.setFloat("vignetteStrength", look.vignetteStrength);
    // The own keys used in this file, such as "contrastStrength", "red" or "highlightStrength",
    // share no name with the settings above, so they add to them and replace none.
    for (const auto& [key, value] : own)
        set.setFloat(key, value);
    return set;
}

// Joins the three parts of a preset: its name, the XML of its keys and its photo. Styles without
// extra keys leave the last argument out and get the shared settings alone.
FactoryPresetSource preset(const juce::String& name, const Look& look, OwnKeys own = {})
{
    return { name, FactoryPresetRecipe::xmlForm(presetSet(look, own)), look.photo };
}

// Presets "<prefix>01" onwards, one a look, each with its style's own keys.
template <typename Entry, size_t count, typename Keys>
std::vector<FactoryPresetSource> numberedPresets(const char* prefix, const Entry (&looks)[count], Keys ownKeys)
{
    // The count is taken from the array type, so the loop covers the table exactly. Each entry
    // must have a member called look, and ownKeys must turn an entry into a list of keys, which
    // may be empty.
    std::vector<FactoryPresetSource> presets;
    for (size_t i = 0; i < count; ++i)
        presets.push_back(preset(FactoryPresetRecipe::numbered(prefix, (int) i + 1), looks[i].look, ownKeys(looks[i])));
    return presets;
}

// Photo names for the last column of a Look. They are literals, so the pointers in the tables stay
// valid for the whole run.
constexpr const char* coffee = "coffee.png";
constexpr const char* chelsea = "chelsea.png";
constexpr const char* astronaut = "astronaut.png";
// The colour file of looks without a wash. Unlike the other colour files it ends in ".png". In the
// numbered tables it goes with a colour strength of 0, while "- HDR 2" keeps 0.2 beside it.
constexpr const char* none = "0a-none.png";

std::vector<FactoryPresetSource> hdrPresets()
{
    // These names follow no single numbering, so each preset is written out with its name instead
    // of going through numberedPresets. The numbers in a row are radius, strength, smoothing,
    // vignette and vignette strength, then grain and its strength, colour and its strength. For
    // "Dark Contrast" that means radius 0.9, strength 1.0, smoothing 0.1, vignette 0.8 and
    // vignette strength 0.7.
    return {
        preset("- HDR 1", { 0.25f, 0.7f, 0.15f, 0.5f, 0.0f, nullptr, 0.0f, nullptr, 0.2f, coffee }),
        preset("- HDR 2", { 0.5f, 0.85f, 0.2f, 0.4f, 0.3f, "Grain_01.jpg", 0.1f, none, 0.2f, chelsea }),
        preset("- HDR 3", { 0.8f, 1.0f, 0.15f, 0.6f, 0.45f, "Grain_02.jpg", 0.15f, "Color_09.jpg", 0.3f, coffee }),
        preset("- HDR Grain", { 0.4f, 0.8f, 0.2f, 0.5f, 0.35f, "Grain_04.jpg", 0.45f, none, 0.0f, astronaut }),
        preset("- HDR Smooth 1", { 0.1f, 0.5f, 0.3f, 0.3f, 0.0f, "a-none.jpg", 0.0f, none, 0.0f, chelsea }),
        preset("- HDR Smooth 2", { 0.2f, 0.6f, 0.25f, 0.35f, 0.25f, "Grain_06.jpg", 0.1f, "Color_14.jpg", 0.24f, coffee }),
        preset("Artistic Gradient", { 0.55f, 0.8f, 0.15f, 0.5f, 0.3f, "Grain_05.jpg", 0.15f, "Color_05.jpg", 0.75f, chelsea }),
        preset("Beautiful Warm Glow", { 0.35f, 0.65f, 0.2f, 0.3f, 0.2f, "Grain_06.jpg", 0.1f, "Color_03.jpg", 0.75f, astronaut }),
        preset("Blue Glow", { 0.45f, 0.7f, 0.15f, 0.4f, 0.25f, "Grain_01.jpg", 0.1f, "Color_04.jpg", 0.75f, coffee }),
        preset("Dark Contrast", { 0.9f, 1.0f, 0.1f, 0.8f, 0.7f, "Grain_03.jpg", 0.2f, "Color_10.jpg", 0.2f, chelsea }),
        preset("Dark Contrasted Blue", { 0.8f, 0.95f, 0.15f, 0.7f, 0.6f, "Grain_02.jpg", 0.15f, "Color_04.jpg", 0.6f, coffee }),
        preset("Darken Textured", { 0.6f, 0.85f, 0.2f, 0.9f, 0.65f, "Grain_08.jpg", 0.4f, "Color_16.jpg", 0.4f, astronaut }),
        preset("Gray Tones", { 0.5f, 0.75f, 0.2f, 0.5f, 0.3f, "Grain_01.jpg", 0.12f, "Color_14.jpg", 0.5f, chelsea }),
        preset("HDR Grain 01", { 0.65f, 0.9f, 0.15f, 0.55f, 0.4f, "Grain_12.jpg", 0.35f, "Color_13.jpg", 0.24f, coffee }),
    };
}

// Shadow lift, contrast and colour kept of the contrasted light looks.
struct LightLook
{
    // The member has to be called look, because numberedPresets reads it by that name.
    Look look;
    // These are the three numbers after the inner braces of a row. Their order differs from the
    // order in which the keys are written below.
    float shadow, contrast, saturation;
};

std::vector<FactoryPresetSource> contrastedLightPresets()
{
    // The size is written out, so change it together with the rows. Too many rows fail to compile,
    // but missing ones would be filled with zeros and null pointers and become presets without a
    // photo name.
    const LightLook looks[19] = {
        { { 0.25f, 0.6f, 0.15f, 0.5f, 0.2f, "Grain_01.jpg", 0.08f, none, 0.0f, coffee }, 0.45f, 0.5f, 0.75f },
        { { 0.3f, 0.7f, 0.2f, 0.4f, 0.3f, "Grain_02.jpg", 0.12f, "Color_01.jpg", 0.4f, chelsea }, 0.6f, 0.7f, 0.6f },
        { { 0.2f, 0.55f, 0.1f, 0.6f, 0.35f, "Grain_05.jpg", 0.15f, "Color_03.jpg", 0.5f, astronaut }, 0.35f, 0.4f, 0.9f },
        { { 0.35f, 0.65f, 0.25f, 0.5f, 0.45f, "Grain_03.jpg", 0.2f, "Color_04.jpg", 0.4f, coffee }, 0.7f, 0.85f, 0.5f },
        { { 0.15f, 0.5f, 0.2f, 0.3f, 0.0f, "a-none.jpg", 0.0f, none, 0.0f, chelsea }, 0.3f, 0.3f, 1.0f },
        { { 0.3f, 0.7f, 0.15f, 0.7f, 0.5f, "Grain_08.jpg", 0.3f, "Color_09.jpg", 0.5f, coffee }, 0.55f, 0.65f, 0.4f },
        { { 0.4f, 0.6f, 0.2f, 0.45f, 0.25f, "Grain_06.jpg", 0.1f, "Color_02.jpg", 0.6f, astronaut }, 0.5f, 0.55f, 0.7f },
        { { 0.25f, 0.65f, 0.1f, 0.55f, 0.3f, "Grain_07.jpg", 0.2f, "Color_15.jpg", 0.5f, chelsea }, 0.65f, 0.5f, 0.8f },
        { { 0.3f, 0.6f, 0.15f, 0.8f, 0.6f, "Grain_10.jpg", 0.18f, "Color_10.jpg", 0.4f, coffee }, 0.4f, 0.9f, 0.55f },
        { { 0.2f, 0.55f, 0.2f, 0.35f, 0.15f, "Grain_01.jpg", 0.06f, "Color_11.jpg", 0.4f, astronaut }, 0.75f, 0.35f, 0.85f },
        { { 0.35f, 0.7f, 0.25f, 0.5f, 0.4f, "Grain_04.jpg", 0.3f, none, 0.0f, chelsea }, 0.6f, 0.8f, 0.3f },
        { { 0.3f, 0.65f, 0.15f, 0.6f, 0.3f, "Grain_09.jpg", 0.2f, "Color_16.jpg", 0.6f, coffee }, 0.45f, 0.6f, 0.65f },
        { { 0.25f, 0.6f, 0.2f, 0.45f, 0.2f, "Grain_05.jpg", 0.12f, "Color_06.jpg", 0.5f, chelsea }, 0.55f, 0.45f, 0.75f },
        { { 0.4f, 0.7f, 0.1f, 0.65f, 0.45f, "Grain_12.jpg", 0.25f, "Color_13.jpg", 0.4f, astronaut }, 0.7f, 0.75f, 0.45f },
        { { 0.2f, 0.55f, 0.15f, 0.4f, 0.2f, "Grain_02.jpg", 0.1f, "Color_12.jpg", 0.5f, coffee }, 0.35f, 0.5f, 0.9f },
        { { 0.3f, 0.65f, 0.2f, 0.5f, 0.35f, "Grain_11.jpg", 0.25f, "Color_08.jpg", 0.4f, chelsea }, 0.5f, 0.7f, 0.6f },
        { { 0.35f, 0.6f, 0.25f, 0.75f, 0.55f, "Grain_03.jpg", 0.15f, "Color_07.jpg", 0.5f, coffee }, 0.6f, 0.6f, 0.7f },
        { { 0.25f, 0.7f, 0.15f, 0.3f, 0.1f, "Grain_06.jpg", 0.08f, "Color_14.jpg", 0.6f, astronaut }, 0.8f, 0.4f, 0.8f },
        { { 0.3f, 0.6f, 0.2f, 0.55f, 0.3f, "Grain_07.jpg", 0.15f, "Color_05.jpg", 0.4f, chelsea }, 0.4f, 0.85f, 0.5f },
    };
    // Adds three keys to the nine shared ones. The first row ends in 0.45, 0.5, 0.75 and so stores
    // "shadowStrength" 0.45, "contrastStrength" 0.5 and "saturation" 0.75. The keys are matched by
    // field name here, so the order of the columns does not matter to the stored list.
    return numberedPresets("Contrasted Light_", looks, [](const LightLook& l) {
        return OwnKeys { { "contrastStrength", l.contrast }, { "saturation", l.saturation }, { "shadowStrength", l.shadow } };
    });
}

// The grey mix of the black and white looks; the three weights add up to 1.
struct GreyLook
{
    Look look;
    // All three weights are written out and nothing here checks or scales them, so a new row has
    // to keep the sum at 1 itself.
    float red, green, blue;
};

std::vector<FactoryPresetSource> blackAndWhitePresets()
{
    // Rows whose colour is none keep the picture without a wash, while the others lay a colour
    // over the grey mix, such as the fourth with "Color_09.jpg" at 0.5. The last three numbers are
    // the red, green and blue weights: the first row leans on green with 0.2, 0.7 and 0.1, the
    // seventh on blue with 0.1, 0.3 and 0.6.
    const GreyLook looks[19] = {
        { { 0.25f, 0.7f, 0.15f, 0.5f, 0.3f, "Grain_02.jpg", 0.15f, none, 0.0f, coffee }, 0.2f, 0.7f, 0.1f },
        { { 0.45f, 0.85f, 0.2f, 0.6f, 0.45f, "Grain_03.jpg", 0.25f, none, 0.0f, chelsea }, 0.5f, 0.4f, 0.1f },
        { { 0.6f, 0.95f, 0.15f, 0.7f, 0.55f, "Grain_08.jpg", 0.35f, none, 0.0f, astronaut }, 0.33f, 0.34f, 0.33f },
        { { 0.3f, 0.6f, 0.1f, 0.4f, 0.2f, "Grain_01.jpg", 0.1f, "Color_09.jpg", 0.5f, coffee }, 0.3f, 0.6f, 0.1f },
        { { 0.8f, 1.0f, 0.2f, 0.8f, 0.65f, "Grain_04.jpg", 0.4f, none, 0.0f, chelsea }, 0.7f, 0.2f, 0.1f },
        { { 0.2f, 0.5f, 0.25f, 0.3f, 0.1f, "a-none.jpg", 0.0f, none, 0.0f, astronaut }, 0.25f, 0.5f, 0.25f },
        { { 0.5f, 0.8f, 0.15f, 0.55f, 0.4f, "Grain_05.jpg", 0.2f, "Color_14.jpg", 0.6f, coffee }, 0.1f, 0.3f, 0.6f },
        { { 0.35f, 0.75f, 0.2f, 0.65f, 0.5f, "Grain_10.jpg", 0.2f, none, 0.0f, chelsea }, 0.6f, 0.3f, 0.1f },
        { { 0.7f, 0.9f, 0.1f, 0.5f, 0.35f, "Grain_12.jpg", 0.35f, none, 0.0f, coffee }, 0.4f, 0.4f, 0.2f },
        { { 0.4f, 0.7f, 0.2f, 0.45f, 0.3f, "Grain_06.jpg", 0.15f, "Color_03.jpg", 0.4f, astronaut }, 0.3f, 0.5f, 0.2f },
        { { 0.55f, 0.85f, 0.15f, 0.75f, 0.6f, "Grain_07.jpg", 0.25f, none, 0.0f, chelsea }, 0.15f, 0.75f, 0.1f },
        { { 0.25f, 0.65f, 0.2f, 0.35f, 0.2f, "Grain_09.jpg", 0.2f, "Color_04.jpg", 0.5f, coffee }, 0.45f, 0.45f, 0.1f },
        { { 0.9f, 1.0f, 0.1f, 0.6f, 0.5f, "Grain_11.jpg", 0.3f, none, 0.0f, chelsea }, 0.2f, 0.2f, 0.6f },
        { { 0.45f, 0.8f, 0.2f, 0.5f, 0.4f, "Grain_02.jpg", 0.2f, "Color_16.jpg", 0.4f, astronaut }, 0.55f, 0.35f, 0.1f },
        { { 0.3f, 0.6f, 0.25f, 0.4f, 0.25f, "Grain_01.jpg", 0.12f, none, 0.0f, coffee }, 0.35f, 0.55f, 0.1f },
        { { 0.65f, 0.9f, 0.15f, 0.7f, 0.55f, "Grain_08.jpg", 0.3f, "Color_13.jpg", 0.3f, chelsea }, 0.25f, 0.45f, 0.3f },
        { { 0.5f, 0.75f, 0.2f, 0.6f, 0.45f, "Grain_03.jpg", 0.25f, none, 0.0f, astronaut }, 0.4f, 0.5f, 0.1f },
        { { 0.2f, 0.55f, 0.15f, 0.3f, 0.15f, "Grain_05.jpg", 0.1f, "Color_01.jpg", 0.4f, coffee }, 0.3f, 0.4f, 0.3f },
        { { 0.75f, 0.95f, 0.2f, 0.85f, 0.7f, "Grain_04.jpg", 0.35f, none, 0.0f, chelsea }, 0.6f, 0.35f, 0.05f },
    };
    // The weights are stored under the plain keys "blue", "green" and "red". Each value is picked
    // by field name, so this order is independent of the red, green, blue order of the table.
    return numberedPresets("Black and White_", looks, [](const GreyLook& l) {
        return OwnKeys { { "blue", l.blue }, { "green", l.green }, { "red", l.red } };
    });
}

// Shadow and highlight correction of the shadows and lights looks.
struct CorrectionLook
{
    Look look;
    // Two separate amounts: shadow runs from 0.65 to 1.0 in the table, highlight from 0.15 to 1.0.
    // A row gives shadow first.
    float shadow, highlight;
};

std::vector<FactoryPresetSource> shadowsAndLightsPresets()
{
    // The two numbers after the inner braces are shadow and highlight. The sixth row sets both to
    // 1.0, the strongest correction in the table, while the eighth pairs a strong shadow value of
    // 0.85 with the weakest highlight value, 0.15.
    const CorrectionLook looks[13] = {
        { { 0.25f, 0.6f, 0.15f, 0.5f, 0.2f, "Grain_01.jpg", 0.08f, none, 0.0f, coffee }, 1.0f, 0.7f },
        { { 0.3f, 0.7f, 0.2f, 0.4f, 0.3f, "Grain_02.jpg", 0.12f, "Color_01.jpg", 0.4f, chelsea }, 0.8f, 0.3f },
        { { 0.2f, 0.55f, 0.1f, 0.6f, 0.4f, "Grain_05.jpg", 0.15f, "Color_15.jpg", 0.5f, astronaut }, 0.65f, 0.9f },
        { { 0.35f, 0.65f, 0.25f, 0.45f, 0.25f, "Grain_06.jpg", 0.1f, "Color_03.jpg", 0.6f, coffee }, 0.9f, 0.5f },
        { { 0.2f, 0.5f, 0.2f, 0.3f, 0.0f, "a-none.jpg", 0.0f, none, 0.0f, chelsea }, 0.75f, 0.2f },
        { { 0.3f, 0.7f, 0.15f, 0.7f, 0.55f, "Grain_08.jpg", 0.25f, "Color_09.jpg", 0.5f, coffee }, 1.0f, 1.0f },
        { { 0.4f, 0.6f, 0.2f, 0.5f, 0.3f, "Grain_07.jpg", 0.15f, "Color_02.jpg", 0.6f, astronaut }, 0.7f, 0.6f },
        { { 0.25f, 0.65f, 0.1f, 0.55f, 0.35f, "Grain_10.jpg", 0.15f, "Color_04.jpg", 0.5f, chelsea }, 0.85f, 0.15f },
        { { 0.3f, 0.6f, 0.15f, 0.8f, 0.6f, "Grain_03.jpg", 0.2f, "Color_10.jpg", 0.4f, coffee }, 0.95f, 0.8f },
        { { 0.2f, 0.55f, 0.2f, 0.35f, 0.15f, "Grain_01.jpg", 0.06f, "Color_11.jpg", 0.4f, astronaut }, 0.7f, 0.4f },
        { { 0.35f, 0.7f, 0.25f, 0.6f, 0.4f, "Grain_12.jpg", 0.3f, "Color_13.jpg", 0.3f, chelsea }, 1.0f, 0.55f },
        { { 0.3f, 0.65f, 0.15f, 0.45f, 0.2f, "Grain_09.jpg", 0.2f, "Color_06.jpg", 0.5f, coffee }, 0.8f, 0.75f },
        { { 0.25f, 0.6f, 0.2f, 0.65f, 0.45f, "Grain_04.jpg", 0.25f, "Color_16.jpg", 0.5f, chelsea }, 0.9f, 0.35f },
    };
    // The part up to the underscore is the prefix of the preset names; numberedPresets adds the
    // number.
    return numberedPresets("Shadows and Light_", looks, [](const CorrectionLook& l) {
        // The first row, ending in 1.0, 0.7, stores "highlightStrength" 0.7 and "shadowStrength"
        // 1.0. With the nine shared keys this makes eleven in a preset.
        return OwnKeys { { "highlightStrength", l.highlight }, { "shadowStrength", l.shadow } };
    });
}

// The contrasted HDR looks have no keys of their own.
struct PlainLook
{
    // Wraps a Look so that the table has the look member numberedPresets asks for. This is why its
    // rows have two pairs of braces.
    Look look;
};

std::vector<FactoryPresetSource> contrastedHdrPresets()
{
    // Every row names a grain and a colour file, so each of these presets holds the same nine
    // keys. The fifth row is the plainest: "a-none.jpg", no wash, and grain, colour and vignette
    // strengths of 0.
    const PlainLook looks[14] = {
        { { 0.25f, 0.7f, 0.15f, 0.5f, 0.3f, "Grain_01.jpg", 0.1f, none, 0.0f, coffee } },
        { { 0.45f, 0.85f, 0.2f, 0.6f, 0.45f, "Grain_02.jpg", 0.15f, "Color_01.jpg", 0.4f, chelsea } },
        { { 0.65f, 1.0f, 0.15f, 0.7f, 0.55f, "Grain_03.jpg", 0.2f, "Color_04.jpg", 0.5f, astronaut } },
        { { 0.35f, 0.75f, 0.1f, 0.45f, 0.25f, "Grain_06.jpg", 0.1f, "Color_03.jpg", 0.6f, coffee } },
        { { 0.15f, 0.55f, 0.25f, 0.35f, 0.0f, "a-none.jpg", 0.0f, none, 0.0f, chelsea } },
        { { 0.8f, 0.95f, 0.2f, 0.8f, 0.65f, "Grain_08.jpg", 0.3f, "Color_09.jpg", 0.5f, coffee } },
        { { 0.5f, 0.8f, 0.15f, 0.5f, 0.35f, "Grain_05.jpg", 0.15f, "Color_02.jpg", 0.6f, astronaut } },
        { { 0.3f, 0.7f, 0.2f, 0.55f, 0.3f, "Grain_07.jpg", 0.2f, "Color_15.jpg", 0.5f, chelsea } },
        { { 0.9f, 1.0f, 0.1f, 0.75f, 0.6f, "Grain_12.jpg", 0.3f, "Color_10.jpg", 0.4f, coffee } },
        { { 0.4f, 0.75f, 0.2f, 0.4f, 0.2f, "Grain_10.jpg", 0.15f, "Color_11.jpg", 0.5f, astronaut } },
        { { 0.55f, 0.9f, 0.15f, 0.65f, 0.5f, "Grain_04.jpg", 0.3f, none, 0.0f, chelsea } },
        { { 0.2f, 0.6f, 0.25f, 0.3f, 0.15f, "Grain_09.jpg", 0.15f, "Color_14.jpg", 0.6f, coffee } },
        { { 0.7f, 0.95f, 0.1f, 0.6f, 0.45f, "Grain_11.jpg", 0.25f, "Color_13.jpg", 0.4f, chelsea } },
        { { 0.45f, 0.8f, 0.2f, 0.5f, 0.35f, "Grain_03.jpg", 0.2f, "Color_05.jpg", 0.5f, astronaut } },
    };
    // The lambda ignores the row and returns an empty list, so presetSet adds nothing after the
    // shared settings.
    return numberedPresets("Contrasted HDR_", looks, [](const PlainLook&) { return OwnKeys {}; });
}
}

// Each line pairs a style identifier with the function that builds its presets. The preset names
// need not match the identifier: ShadowsAndHighlights gets presets that begin with "Shadows and
// Light_".
VARN_FACTORY_PRESETS(SingleHDR, "", hdrPresets);
VARN_FACTORY_PRESETS(ContrastedLight, "", contrastedLightPresets);
VARN_FACTORY_PRESETS(HDRBlackWhite, "", blackAndWhitePresets);
VARN_FACTORY_PRESETS(ShadowsAndHighlights, "", shadowsAndLightsPresets);
VARN_FACTORY_PRESETS(ContrastedHDR, "", contrastedHdrPresets);
