// Factory presets of the near-infrared styles: eleven colour pairs for the
// first style and twelve looks for the extreme one (all with the strong,
// possibly negative channel mixes), stored as property lists of their keys.

#include "../FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"
#include "effects/shared/StyleColours.h"
#include "ui/PackedColour.h"

#include <initializer_list>
#include <vector>

namespace
{
// Builds the factory presets of two infrared styles from tables of looks. Each table row becomes
// one preset: its numbers are written under the style's own key names into a property set, the set
// is turned into a memory block in XML form, and the block is stored with the row's name and
// sample photo. Both styles go through the same key writer, so they differ only in their rows. The
// macros at the end tie each list-building function to its style.
const char* const coffee = "coffee.png";
const char* const cat = "chelsea.png";
const char* const portrait = "astronaut.png";

// Plain channel triple for the colour table, in the range 0 to 255. Alpha is not stored here,
// since lookKeys() passes 255 for both colours.
struct Rgb
{
    int r, g, b;
};

// One table row. Rows are filled by position, so inserting or moving a field shifts the meaning of
// the numbers in both tables, and two swapped floats still compile.
struct Look
{
    const char* name;
    const char* photo;
    // In both tables the three weights of a mix add up to 1, negative ones included: 0.90 + 0.35 -
    // 0.25 = 1. As weights of a grey, that keeps a neutral pixel at its own level, so hold the sum
    // when editing a row.
    float mix[3];  // the main-colour grey: red, green, blue
    float mix2[3]; // the secondary-colour grey
    float blowout, details, contrast;
    float dreamy; // below 0: no "dreamy" key
    Rgb main, secondary;
    float mainStrength, secondaryStrength;
    int grain; // 0: no grain
    float grainStrength;
    // In the first table this is 0 exactly in the two rows with a negative weight and 1 in the
    // others; in the extreme table it is 0 throughout.
    int infraredStyle;
};

// Translates a row into the style's keys. The key names differ from the field names, for example
// blowout goes to "preSaturateStrength" and mix[0] to "redColorOutsideStrength", so this function
// is the only link between the two.
juce::MemoryBlock lookKeys(const Look& look)
{
    SxPropertySet set;
    // The number picks the texture, padded to two digits: 2 gives "Grain-02.jpg". With 0 the key
    // is left out, while the strength below is still written; the rows without grain set it to 0.
    if (look.grain > 0)
        set.setString("grainFileName", juce::String::formatted("Grain-%02d.jpg", look.grain));
    set.setFloat("grainStrength", look.grainStrength);
    set.setFloat("preSaturateStrength", look.blowout);
    set.setFloat("redColorOutsideStrength", look.mix[0]);
    set.setFloat("greenColorOutsideStrength", look.mix[1]);
    set.setFloat("blueColorOutsideStrength", look.mix[2]);
    set.setFloat("red2", look.mix2[0]);
    set.setFloat("green2", look.mix2[1]);
    set.setFloat("blue2", look.mix2[2]);
    set.setFloat("contrastOutsideStrength", look.contrast);
    // Not a column of the table: all looks share a brightness of 0, as they share the vignette of
    // 0.2 further down.
    set.setFloat("brightnessStrength", 0.0f);
    set.setFloat("details", look.details);
    // Zero counts as a real value and is written; only a negative number, -1 in the tables, leaves
    // the key out of the list.
    if (look.dreamy >= 0.0f)
        set.setFloat("dreamy", look.dreamy);
    set.setFloat("toneColorStrength", look.mainStrength);
    set.setFloat("tone2ColorStrength", look.secondaryStrength);
    saveColourKeys(set, "toneColor", packedFromChannels(look.main.r, look.main.g, look.main.b, 255));
    saveColourKeys(set, "toneColor2", packedFromChannels(look.secondary.r, look.secondary.g, look.secondary.b, 255));
    // The row holds an integer but the key is stored as a float, so style 1 is written as 1.0.
    set.setFloat("infraredStyle", (float) look.infraredStyle);
    set.setFloat("vignetteStrength", 0.2f);
    return FactoryPresetRecipe::xmlForm(set);
}

// Turns rows into presets in table order. The finished key block is built here, so the temporary
// rows need not outlive the call; names and photos point to string literals, which last for the
// whole run.
std::vector<FactoryPresetSource> presetsOf(std::initializer_list<Look> looks)
{
    std::vector<FactoryPresetSource> list;
    for (const auto& look : looks)
        list.push_back({ look.name, lookKeys(look), look.photo });
    return list;
}

// Colours of the presets.
const Rgb cyan { 0, 220, 255 }, orange { 250, 125, 0 }, green { 5, 155, 5 }, red { 255, 5, 5 },
    pink { 255, 155, 230 }, turquoise { 0, 255, 215 }, purple { 160, 0, 160 }, silver { 155, 155, 155 },
    buff { 225, 210, 115 }, yellow { 250, 250, 5 }, blue { 5, 5, 255 }, gold { 240, 165, 20 },
    lilac { 170, 150, 255 };

// clang-format off
std::vector<FactoryPresetSource> glowchromePresets()
{
    // Reading the first row: green dominates the main grey (0.80) and blue the secondary one
    // (0.65), cyan is applied at 0.75 and orange at 0.70, with grain texture 2 at 0.15.
    return presetsOf({
        { "Cyan Orange",      coffee,   { 0.10f, 0.80f, 0.10f }, { 0.15f, 0.20f, 0.65f }, 0.45f, 0.65f, 0.20f,  0.15f, cyan,      orange,    0.75f, 0.70f, 2, 0.15f, 1 },
        { "Green Red",        cat,      { 0.85f, 0.05f, 0.10f }, { 0.10f, 0.15f, 0.75f }, 0.35f, 0.70f, 0.25f, -1.0f,  green,     red,       0.70f, 0.65f, 0, 0.00f, 1 },
        { "Orange Pink",      portrait, { 0.05f, 0.90f, 0.05f }, { 0.80f, 0.10f, 0.10f }, 0.50f, 0.55f, 0.15f,  0.30f, orange,    pink,      0.70f, 0.75f, 3, 0.20f, 1 },
        { "Orange Turquoise", coffee,   { 0.15f, 0.10f, 0.75f }, { 0.20f, 0.70f, 0.10f }, 0.40f, 0.75f, 0.30f, -1.0f,  orange,    turquoise, 0.80f, 0.65f, 1, 0.10f, 1 },
        { "Pink Green",       cat,      { 0.90f, 0.35f, -0.25f }, { -0.45f, 1.30f, 0.15f }, 0.30f, 0.60f, 0.20f, 0.20f, pink,      green,     0.70f, 0.70f, 5, 0.25f, 0 },
        { "Pink Orange",      portrait, { 0.10f, 0.15f, 0.75f }, { 0.75f, 0.15f, 0.10f }, 0.30f, 0.80f, 0.25f,  0.10f, pink,      orange,    0.65f, 0.70f, 0, 0.00f, 1 },
        { "Purple Turquoise", coffee,   { 0.80f, 0.10f, 0.10f }, { 0.05f, 0.15f, 0.80f }, 0.45f, 0.50f, 0.35f, -1.0f,  purple,    turquoise, 0.75f, 0.70f, 4, 0.15f, 1 },
        { "Red Green",        cat,      { 0.05f, 0.85f, 0.10f }, { 0.85f, 0.05f, 0.10f }, 0.40f, 0.65f, 0.20f,  0.25f, red,       green,     0.80f, 0.75f, 2, 0.20f, 1 },
        { "Silver Buff",      portrait, { 0.30f, 0.60f, 0.10f }, { 0.10f, 0.10f, 0.80f }, 0.35f, 0.75f, 0.30f,  0.05f, silver,    buff,      0.60f, 0.70f, 6, 0.30f, 1 },
        { "Turquoise Purple", coffee,   { -0.40f, 1.25f, 0.15f }, { 0.20f, -0.95f, 1.75f }, 0.50f, 0.60f, 0.25f, -1.0f, turquoise, purple,    0.70f, 0.75f, 8, 0.15f, 0 },
        { "Yellow Purple",    cat,      { 0.10f, 0.75f, 0.15f }, { 0.10f, 0.20f, 0.70f }, 0.45f, 0.70f, 0.20f,  0.35f, yellow,    purple,    0.70f, 0.70f, 1, 0.10f, 1 },
    });
}

std::vector<FactoryPresetSource> extremePresets()
{
    // Some names, such as "Green Red", also occur in the first table, but with other numbers and
    // for another style. A name does not always tell the colours: "Yellow Purple" uses lilac here,
    // and "Orange" has gold as its secondary colour.
    return presetsOf({
        { "Cyan Blue Dreamy",     coffee,   { -0.40f, 1.20f, 0.20f }, { 0.05f, -0.90f, 1.85f }, 0.45f, 0.55f, 0.20f,  0.70f, cyan,   blue,      0.70f, 0.70f, 0, 0.00f, 0 },
        { "Gold Orange",          cat,      { 0.60f, 0.50f, -0.10f }, { 0.95f, 0.05f, 0.00f },  0.15f, 0.70f, 0.25f,  0.10f, gold,   orange,    0.75f, 0.70f, 3, 0.15f, 0 },
        { "Green Red",            portrait, { 0.05f, 1.35f, -0.40f }, { 1.80f, 0.10f, -0.90f }, 0.40f, 0.65f, 0.30f, -1.0f,  green,  red,       0.70f, 0.65f, 0, 0.00f, 0 },
        { "Orange Cyan Grain",    coffee,   { 0.90f, 0.05f, 0.05f },  { -0.95f, 1.60f, 0.35f }, 0.50f, 0.60f, 0.25f,  0.15f, orange, cyan,      0.75f, 0.70f, 7, 0.45f, 0 },
        { "Orange Purple",        cat,      { -0.45f, 0.20f, 1.25f }, { 0.95f, 0.02f, 0.03f },  0.30f, 0.75f, 0.20f,  0.20f, orange, purple,    0.70f, 0.75f, 2, 0.15f, 0 },
        { "Orange",               portrait, { 0.85f, 0.10f, 0.05f },  { 0.90f, 0.05f, 0.05f },  0.40f, 0.70f, 0.30f, -1.0f,  orange, gold,      0.80f, 0.75f, 0, 0.00f, 0 },
        { "Pink Blue",            coffee,   { 0.05f, 0.90f, 0.05f },  { 0.10f, 1.85f, -0.95f }, 0.55f, 0.55f, 0.20f,  0.25f, pink,   blue,      0.70f, 0.70f, 4, 0.20f, 0 },
        { "Purple Green",         cat,      { 1.30f, -0.40f, 0.10f }, { 0.03f, 0.95f, 0.02f },  0.35f, 0.65f, 0.25f,  0.10f, purple, green,     0.75f, 0.70f, 0, 0.00f, 0 },
        { "Purple Yellow Dreamy", portrait, { 0.10f, 1.20f, -0.30f }, { 1.70f, -0.90f, 0.20f }, 0.45f, 0.60f, 0.20f,  0.65f, purple, yellow,    0.70f, 0.65f, 1, 0.10f, 0 },
        { "Red Green",            coffee,   { 0.05f, 0.90f, 0.05f },  { 0.92f, 0.04f, 0.04f },  0.40f, 0.70f, 0.30f,  0.15f, red,    green,     0.80f, 0.75f, 5, 0.20f, 0 },
        { "Silver Buff",          cat,      { 0.70f, 0.10f, 0.20f },  { 0.04f, 0.04f, 0.92f },  0.15f, 0.80f, 0.35f, -1.0f,  silver, buff,      0.65f, 0.70f, 9, 0.30f, 0 },
        { "Yellow Purple",        portrait, { 0.15f, 1.25f, -0.40f }, { 0.94f, 0.03f, 0.03f },  0.50f, 0.60f, 0.25f,  0.20f, yellow, lilac,     0.70f, 0.70f, 6, 0.25f, 0 },
    });
}
// clang-format on
}

// The first argument names the style whose keys the list holds, the third the function that builds
// it. Swapping the two functions would still compile, but would give each style the other's looks.
VARN_FACTORY_PRESETS(NIR, "", glowchromePresets);
VARN_FACTORY_PRESETS(Infrared, "", extremePresets);
