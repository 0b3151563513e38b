// Factory presets of the cartoon styles, XML property lists of string values:
// "Redarez 01".."20" and "Cartoon 01".."20" with the family's outline and
// colour keys (no "outlineDetail", which loads as 0.125) and the four keys
// of the stored lists that no style reads; "Vevuror 01".."20" with their
// five-colour palettes, dark to light, at saturation 0.65 and without
// "brightness"; "__revuridu", then "Revuridu 01".."20" with their shades, some
// outlined in the photograph's own colours.

#include "../FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"

#include <vector>

namespace
{
// Builds four preset lists as property sets written out as XML. Each table row becomes one new
// SxPropertySet: setFamilyKeys writes the outline and saturation keys common to all four styles,
// the style adds its own keys, and FactoryPresetRecipe::xmlForm turns the set into the preset's
// text. Redarez and Cartoon differ only in prefix and table and share flatPresets, while Vevuror
// and Revuridu have loops of their own. Numbered names come from a row's place in its table, so
// inserting or reordering rows renames presets.
const char* const coffee = "coffee.png";
const char* const cat = "chelsea.png";
const char* const portrait = "astronaut.png";

// Channels run from 0 to 255 in the tables. There is no alpha member because setColour writes full
// opacity.
struct Rgb
{
    int r, g, b;
};

// Spreads one colour over four integer keys that start with the given key. With outlineColor and
// rustInk it writes outlineColor.red 70, .green 28, .blue 10 and .alpha 255.
void setColour(SxPropertySet& set, const juce::String& key, Rgb c)
{
    set.setInt(key + ".red", c.r);
    set.setInt(key + ".green", c.g);
    set.setInt(key + ".blue", c.b);
    set.setInt(key + ".alpha", 255);
}

// The family's settings.
struct Outline
{
    // The tables fill these by position, and all four are floats, so a swapped pair compiles
    // without a warning. The rows keep each of them between 0 and 1.
    float smoothing, width, detail, strength;
    Rgb colour;
    // The tables use the values 0, 1 and 2.
    int mode;
    float saturation;
    int style; // 0 "Smooth", 1 "Cartoon"
};

// Writes the keys that every style here has in common. The caller says whether the detail key
// belongs in the file, because leaving a key out is not the same as storing 0 for it.
void setFamilyKeys(SxPropertySet& set, const Outline& o, bool withDetail)
{
    set.setFloat("colorSmoothing", o.smoothing);
    set.setFloat("outlineWidth", o.width);
    // Without this test the flat styles would store the 0.0 of their rows, and the value that
    // applies when the key is absent would no longer be used.
    if (withDetail)
        set.setFloat("outlineDetail", o.detail);
    set.setFloat("outlineStrength", o.strength);
    setColour(set, "outlineColor", o.colour);
    set.setInt("outlineMode", o.mode);
    set.setFloat("saturation", o.saturation);
    set.setInt("outlineStyle", o.style);
}

// The first two styles' presets: the family's keys and the four stored keys
// that are not read.
struct Flat
{
    // Points at one of the three file name literals above, which outlive the tables.
    const char* photo;
    Outline outline;
    // One number picks both file names, so the paper and colour files of a preset cannot be chosen
    // separately.
    int texture;
    // Texture comes first in the rows, although the builder writes the colour strength first. In a
    // row ending in 1, 0.30f, 0.50f the texture strength is 0.30 and the colour strength 0.50.
    float textureStrength, colorStrength;
};

// Turns a table into presets for both flat styles. The prefix must bring its own trailing space,
// and an empty table gives an empty list.
std::vector<FactoryPresetSource> flatPresets(const char* prefix, const std::vector<Flat>& looks)
{
    std::vector<FactoryPresetSource> list;
    int number = 0;
    for (const auto& look : looks)
    {
        // Created inside the loop so that no key of one preset is carried over into the next.
        SxPropertySet set;
        // The number is padded to two digits and the colour file is always three ahead: texture 1
        // gives paper-01.jpg with color-04.jpg, and 6 gives paper-06.jpg with color-09.jpg.
        set.setString("backGroundFileName", juce::String::formatted("paper-%02d.jpg", look.texture));
        set.setString("colorFileName", juce::String::formatted("color-%02d.jpg", look.texture + 3));
        set.setFloat("colorStrength", look.colorStrength);
        set.setFloat("textureStrength", look.textureStrength);
        // False keeps the detail key out, so editing the third number of an outline in the Redarez
        // or Cartoon table changes nothing in the presets.
        setFamilyKeys(set, look.outline, false);
        // The count goes up before it is used, so the first row is number 1.
        list.push_back({ FactoryPresetRecipe::numbered(prefix, ++number), FactoryPresetRecipe::xmlForm(set), look.photo });
    }
    return list;
}

// Outline colours shared by all four tables, so changing one alters each preset that names it.
// They are plain constants, set before any static constructor runs. The only row that uses white
// is Cartoon 16, which gets a light outline instead of a dark one.
const Rgb ink { 12, 10, 10 }, sepiaInk { 44, 24, 10 }, navyInk { 10, 18, 44 }, greenInk { 12, 30, 16 },
    plumInk { 40, 12, 34 }, greyInk { 36, 36, 38 }, rustInk { 70, 28, 10 }, white { 250, 250, 250 };

// clang-format off
std::vector<FactoryPresetSource> redarezPresets()
{
    // Read the third row, Redarez 03, as smoothing 0.60, width 0.55, detail 0.0 (not written),
    // strength 0.80, sepiaInk, mode 1, saturation 0.45 and style 0, then texture 3 with strengths
    // 0.20 and 0.60. Its files are paper-03.jpg and color-06.jpg.
    return flatPresets("Redarez ", {
        { coffee,   { 0.50f, 0.60f, 0.0f, 0.90f, ink,      0, 0.40f, 1 }, 1, 0.30f, 0.50f },
        { cat,      { 0.35f, 0.50f, 0.0f, 1.00f, ink,      0, 0.30f, 1 }, 2, 0.25f, 0.40f },
        { portrait, { 0.60f, 0.55f, 0.0f, 0.80f, sepiaInk, 1, 0.45f, 0 }, 3, 0.20f, 0.60f },
        { coffee,   { 0.80f, 0.80f, 0.0f, 1.00f, ink,      0, 0.65f, 0 }, 4, 0.35f, 0.55f },
        { cat,      { 0.25f, 0.40f, 0.0f, 0.70f, navyInk,  1, 0.20f, 1 }, 5, 0.15f, 0.35f },
        { portrait, { 0.45f, 0.70f, 0.0f, 0.95f, ink,      0, 0.55f, 1 }, 6, 0.40f, 0.45f },
        { coffee,   { 0.30f, 0.45f, 0.0f, 0.60f, rustInk,  2, 0.35f, 1 }, 1, 0.25f, 0.50f },
        { cat,      { 0.70f, 0.65f, 0.0f, 0.85f, ink,      0, 0.50f, 0 }, 2, 0.30f, 0.65f },
        { portrait, { 0.55f, 0.45f, 0.0f, 0.75f, navyInk,  1, 0.25f, 0 }, 3, 0.10f, 0.30f },
        { coffee,   { 0.95f, 0.90f, 0.0f, 1.00f, ink,      0, 0.70f, 1 }, 4, 0.45f, 0.70f },
        { cat,      { 0.40f, 0.75f, 0.0f, 0.65f, greenInk, 1, 0.15f, 1 }, 5, 0.20f, 0.40f },
        { portrait, { 0.20f, 0.35f, 0.0f, 0.90f, ink,      0, 0.40f, 0 }, 6, 0.30f, 0.50f },
        { coffee,   { 0.65f, 0.55f, 0.0f, 0.55f, ink,      2, 0.60f, 0 }, 1, 0.35f, 0.60f },
        { cat,      { 0.85f, 0.85f, 0.0f, 1.00f, plumInk,  0, 0.45f, 1 }, 2, 0.40f, 0.45f },
        { portrait, { 0.30f, 0.65f, 0.0f, 0.70f, greyInk,  1, 0.35f, 1 }, 3, 0.15f, 0.35f },
        { coffee,   { 0.15f, 0.50f, 0.0f, 0.95f, sepiaInk, 0, 0.25f, 1 }, 4, 0.25f, 0.30f },
        { cat,      { 0.55f, 0.60f, 0.0f, 0.80f, ink,      1, 0.60f, 0 }, 5, 0.30f, 0.55f },
        { portrait, { 0.75f, 0.75f, 0.0f, 1.00f, ink,      0, 0.50f, 1 }, 6, 0.45f, 0.65f },
        { coffee,   { 0.45f, 0.40f, 0.0f, 0.75f, navyInk,  1, 0.30f, 0 }, 1, 0.20f, 0.40f },
        { cat,      { 0.60f, 0.70f, 0.0f, 0.90f, rustInk,  0, 0.40f, 1 }, 2, 0.35f, 0.50f },
    });
}

// Has the same row layout as redarezPresets and the same keys in the result. The photographs begin
// with the cat and the textures with 3, so Cartoon 01 names paper-03.jpg and color-06.jpg.
std::vector<FactoryPresetSource> cartoonPresets()
{
    return flatPresets("Cartoon ", {
        { cat,      { 0.45f, 0.55f, 0.0f, 1.00f, ink,      0, 0.35f, 1 }, 3, 0.30f, 0.45f },
        { coffee,   { 0.30f, 0.45f, 0.0f, 0.85f, sepiaInk, 1, 0.25f, 1 }, 4, 0.25f, 0.35f },
        { portrait, { 0.60f, 0.65f, 0.0f, 0.95f, ink,      0, 0.45f, 0 }, 5, 0.35f, 0.55f },
        { cat,      { 0.20f, 0.40f, 0.0f, 0.70f, navyInk,  1, 0.20f, 0 }, 6, 0.15f, 0.30f },
        { coffee,   { 0.75f, 0.80f, 0.0f, 1.00f, ink,      0, 0.60f, 1 }, 1, 0.40f, 0.65f },
        { portrait, { 0.40f, 0.50f, 0.0f, 0.65f, rustInk,  2, 0.30f, 1 }, 2, 0.20f, 0.40f },
        { cat,      { 0.90f, 0.85f, 0.0f, 1.00f, ink,      0, 0.55f, 0 }, 3, 0.45f, 0.60f },
        { coffee,   { 0.55f, 0.60f, 0.0f, 0.80f, greenInk, 1, 0.40f, 1 }, 4, 0.30f, 0.50f },
        { portrait, { 0.25f, 0.35f, 0.0f, 0.90f, ink,      0, 0.15f, 1 }, 5, 0.10f, 0.25f },
        { cat,      { 0.65f, 0.70f, 0.0f, 0.60f, plumInk,  2, 0.50f, 0 }, 6, 0.35f, 0.55f },
        { coffee,   { 0.35f, 0.75f, 0.0f, 1.00f, ink,      0, 0.35f, 1 }, 1, 0.25f, 0.45f },
        { portrait, { 0.80f, 0.55f, 0.0f, 0.75f, greyInk,  1, 0.65f, 0 }, 2, 0.40f, 0.70f },
        { cat,      { 0.50f, 0.45f, 0.0f, 0.95f, sepiaInk, 0, 0.30f, 1 }, 3, 0.20f, 0.40f },
        { coffee,   { 0.15f, 0.65f, 0.0f, 0.70f, navyInk,  1, 0.45f, 1 }, 4, 0.30f, 0.35f },
        { portrait, { 0.70f, 0.85f, 0.0f, 1.00f, ink,      0, 0.55f, 1 }, 5, 0.45f, 0.60f },
        { cat,      { 0.30f, 0.50f, 0.0f, 0.85f, white,    1, 0.25f, 0 }, 6, 0.15f, 0.30f },
        { coffee,   { 0.60f, 0.45f, 0.0f, 0.65f, ink,      2, 0.50f, 1 }, 1, 0.35f, 0.55f },
        { portrait, { 0.45f, 0.70f, 0.0f, 0.90f, plumInk,  0, 0.40f, 0 }, 2, 0.25f, 0.45f },
        { cat,      { 0.85f, 0.60f, 0.0f, 1.00f, ink,      1, 0.60f, 1 }, 3, 0.40f, 0.65f },
        { coffee,   { 0.40f, 0.40f, 0.0f, 0.80f, rustInk,  0, 0.20f, 0 }, 4, 0.20f, 0.30f },
    });
}
// clang-format on

// The palette style: five colours from dark to light and the family's keys.
struct Palette
{
    const char* photo;
    // The order counts, as place 0 becomes color1 and place 4 becomes color5. A row with fewer
    // than five colours still compiles, and the ones left out become black.
    Rgb colours[5];
    // Belongs to this style alone, which is why it stands outside the outline and is written
    // separately.
    float edgeSmoothing;
    Outline outline;
};

// clang-format off
std::vector<FactoryPresetSource> vevurorPresets()
{
    // The first row gives Vevuror 01, with color1 at 40, 20, 60 and color5 at 255, 240, 200. The
    // saturation is repeated in each outline because setFamilyKeys takes it from there; a new row
    // has to carry the 0.65 itself.
    const std::vector<Palette> looks = {
        { coffee,   { { 40, 20, 60 }, { 150, 40, 90 }, { 230, 110, 40 }, { 250, 190, 70 }, { 255, 240, 200 } }, 0.30f, { 0.50f, 0.30f, 0.40f, 0.90f, ink, 0, 0.65f, 1 } },
        { cat,      { { 10, 25, 60 }, { 30, 80, 140 }, { 40, 150, 160 }, { 140, 210, 200 }, { 235, 250, 245 } }, 0.45f, { 0.40f, 0.25f, 0.35f, 1.00f, navyInk, 0, 0.65f, 1 } },
        { portrait, { { 20, 35, 20 }, { 50, 90, 40 }, { 110, 150, 60 }, { 190, 200, 110 }, { 245, 240, 200 } }, 0.25f, { 0.60f, 0.30f, 0.50f, 0.85f, greenInk, 1, 0.65f, 0 } },
        { coffee,   { { 20, 20, 60 }, { 200, 30, 90 }, { 0, 170, 200 }, { 250, 200, 0 }, { 255, 255, 255 } }, 0.55f, { 0.70f, 0.45f, 0.30f, 1.00f, ink, 0, 0.65f, 1 } },
        { cat,      { { 40, 25, 15 }, { 100, 65, 35 }, { 160, 115, 70 }, { 215, 180, 130 }, { 250, 235, 205 } }, 0.35f, { 0.35f, 0.20f, 0.45f, 0.80f, sepiaInk, 1, 0.65f, 1 } },
        { portrait, { { 15, 0, 40 }, { 110, 0, 160 }, { 255, 0, 140 }, { 0, 230, 255 }, { 240, 255, 120 } }, 0.60f, { 0.55f, 0.35f, 0.25f, 0.95f, ink, 0, 0.65f, 0 } },
        { coffee,   { { 50, 15, 10 }, { 140, 40, 20 }, { 210, 100, 30 }, { 240, 180, 60 }, { 250, 235, 170 } }, 0.20f, { 0.45f, 0.25f, 0.55f, 0.75f, rustInk, 1, 0.65f, 1 } },
        { cat,      { { 20, 30, 50 }, { 70, 100, 140 }, { 130, 170, 200 }, { 200, 225, 240 }, { 250, 252, 255 } }, 0.50f, { 0.65f, 0.40f, 0.35f, 0.90f, navyInk, 0, 0.65f, 0 } },
        { portrait, { { 30, 5, 25 }, { 100, 20, 70 }, { 180, 50, 110 }, { 240, 130, 160 }, { 255, 220, 230 } }, 0.40f, { 0.30f, 0.15f, 0.40f, 1.00f, plumInk, 0, 0.65f, 1 } },
        { coffee,   { { 60, 30, 20 }, { 150, 80, 40 }, { 210, 140, 80 }, { 235, 200, 140 }, { 255, 245, 220 } }, 0.30f, { 0.80f, 0.50f, 0.30f, 0.85f, sepiaInk, 1, 0.65f, 0 } },
        { cat,      { { 10, 40, 40 }, { 30, 110, 90 }, { 90, 180, 140 }, { 170, 230, 190 }, { 240, 255, 245 } }, 0.45f, { 0.50f, 0.30f, 0.45f, 0.95f, greenInk, 0, 0.65f, 1 } },
        { portrait, { { 35, 35, 45 }, { 110, 70, 60 }, { 190, 130, 90 }, { 230, 200, 150 }, { 245, 235, 215 } }, 0.25f, { 0.40f, 0.20f, 0.50f, 0.70f, greyInk, 2, 0.65f, 1 } },
        { coffee,   { { 10, 10, 30 }, { 60, 20, 120 }, { 0, 140, 200 }, { 120, 255, 200 }, { 255, 255, 180 } }, 0.55f, { 0.60f, 0.35f, 0.30f, 1.00f, ink, 0, 0.65f, 0 } },
        { cat,      { { 50, 30, 35 }, { 130, 80, 80 }, { 200, 140, 120 }, { 235, 195, 170 }, { 255, 240, 230 } }, 0.35f, { 0.35f, 0.25f, 0.40f, 0.85f, plumInk, 1, 0.65f, 1 } },
        { portrait, { { 20, 0, 0 }, { 120, 10, 0 }, { 220, 60, 0 }, { 255, 160, 0 }, { 255, 240, 150 } }, 0.50f, { 0.75f, 0.45f, 0.35f, 1.00f, ink, 0, 0.65f, 1 } },
        { coffee,   { { 80, 80, 120 }, { 150, 130, 190 }, { 230, 160, 190 }, { 250, 210, 170 }, { 255, 250, 230 } }, 0.40f, { 0.45f, 0.20f, 0.55f, 0.65f, greyInk, 1, 0.65f, 0 } },
        { cat,      { { 0, 30, 10 }, { 0, 90, 40 }, { 60, 160, 40 }, { 200, 210, 40 }, { 255, 250, 180 } }, 0.30f, { 0.55f, 0.35f, 0.30f, 0.90f, greenInk, 0, 0.65f, 1 } },
        { portrait, { { 20, 15, 45 }, { 70, 40, 100 }, { 160, 70, 120 }, { 240, 140, 100 }, { 255, 220, 150 } }, 0.45f, { 0.65f, 0.30f, 0.45f, 0.95f, plumInk, 0, 0.65f, 0 } },
        { coffee,   { { 25, 30, 35 }, { 70, 80, 90 }, { 120, 135, 150 }, { 180, 195, 205 }, { 235, 240, 245 } }, 0.20f, { 0.40f, 0.25f, 0.50f, 0.80f, ink, 1, 0.65f, 1 } },
        { cat,      { { 60, 0, 80 }, { 0, 120, 200 }, { 255, 80, 150 }, { 255, 210, 0 }, { 255, 255, 240 } }, 0.60f, { 0.70f, 0.40f, 0.30f, 1.00f, ink, 0, 0.65f, 1 } },
    };
    std::vector<FactoryPresetSource> list;
    int number = 0;
    for (const auto& look : looks)
    {
        SxPropertySet set;
        // True here, so the third number of the outline does reach the file: 0.40 for Vevuror 01.
        setFamilyKeys(set, look.outline, true);
        set.setFloat("edgeSmoothing", look.edgeSmoothing);
        // Array places count from 0 but the keys from 1, giving color1.red up to color5.alpha, 20
        // keys in all. The bound must match the length of the array in Palette.
        for (int i = 0; i < 5; ++i)
            setColour(set, "color" + juce::String(i + 1), look.colours[i]);
        list.push_back({ FactoryPresetRecipe::numbered("Vevuror ", ++number), FactoryPresetRecipe::xmlForm(set), look.photo });
    }
    return list;
}
// clang-format on

// The single-colour style: its shade, the two unused numbers and the family's keys.
struct Shade
{
    // Null asks for a numbered name; any other value is used exactly as written.
    const char* name;
    const char* photo;
    Rgb shade;
    // Both are fractions, numberShades too despite its name: the table holds values such as 0.40
    // there, not a count of shades. They are written to the file all the same.
    float numberShades, threshold;
    Outline outline;
};

// clang-format off
std::vector<FactoryPresetSource> revuriduPresets()
{
    // The one preset with a fixed name, kept apart so that it comes first in the list. It has the
    // settings of Revuridu 01 except for the shade and the photograph. This vector is not const
    // because the numbered rows are appended to it.
    std::vector<Shade> looks = {
        { "__revuridu", cat, { 40, 28, 12 }, 0.40f, 0.25f, { 0.50f, 0.30f, 0.40f, 0.90f, ink, 0, 0.40f, 1 } },
    };
    // The null at the start of each row makes the loop number it. In the second row the shade 14,
    // 36, 74 is followed by numberShades 0.55 and threshold 0.30, then the outline.
    const std::vector<Shade> numbered = {
        { nullptr, coffee,   { 70, 40, 12 },  0.40f, 0.25f, { 0.50f, 0.30f, 0.40f, 0.90f, ink,      0, 0.40f, 1 } },
        { nullptr, cat,      { 14, 36, 74 },  0.55f, 0.30f, { 0.40f, 0.25f, 0.35f, 0.85f, navyInk,  1, 0.30f, 1 } },
        { nullptr, portrait, { 0, 0, 0 },     0.30f, 0.20f, { 0.60f, 0.35f, 0.45f, 1.00f, ink,      0, 0.50f, 0 } },
        { nullptr, coffee,   { 60, 20, 40 },  0.70f, 0.45f, { 0.35f, 0.20f, 0.50f, 0.65f, plumInk,  2, 0.35f, 1 } },
        { nullptr, cat,      { 20, 55, 30 },  0.25f, 0.35f, { 0.75f, 0.45f, 0.30f, 0.95f, greenInk, 0, 0.45f, 0 } },
        { nullptr, portrait, { 74, 60, 20 },  0.60f, 0.50f, { 0.45f, 0.30f, 0.40f, 0.80f, sepiaInk, 1, 0.25f, 1 } },
        { nullptr, coffee,   { 30, 30, 60 },  0.45f, 0.15f, { 0.25f, 0.15f, 0.55f, 0.75f, ink,      2, 0.40f, 1 } },
        { nullptr, cat,      { 50, 10, 10 },  0.80f, 0.60f, { 0.55f, 0.40f, 0.35f, 1.00f, rustInk,  0, 0.30f, 0 } },
        { nullptr, portrait, { 10, 50, 60 },  0.35f, 0.40f, { 0.65f, 0.30f, 0.45f, 0.90f, navyInk,  1, 0.55f, 1 } },
        { nullptr, coffee,   { 74, 30, 0 },   0.50f, 0.30f, { 0.80f, 0.55f, 0.30f, 1.00f, ink,      0, 0.35f, 1 } },
        { nullptr, cat,      { 40, 40, 40 },  0.65f, 0.25f, { 0.30f, 0.20f, 0.50f, 0.70f, greyInk,  2, 0.20f, 1 } },
        { nullptr, portrait, { 60, 10, 50 },  0.20f, 0.55f, { 0.50f, 0.35f, 0.40f, 0.85f, plumInk,  0, 0.45f, 0 } },
        { nullptr, coffee,   { 0, 40, 70 },   0.90f, 0.35f, { 0.40f, 0.25f, 0.45f, 0.95f, navyInk,  1, 0.50f, 0 } },
        { nullptr, cat,      { 70, 55, 30 },  0.40f, 0.45f, { 0.70f, 0.45f, 0.30f, 1.00f, sepiaInk, 0, 0.30f, 1 } },
        { nullptr, portrait, { 20, 20, 20 },  0.55f, 0.20f, { 0.35f, 0.30f, 0.50f, 0.60f, ink,      2, 0.40f, 1 } },
        { nullptr, coffee,   { 45, 60, 10 },  0.30f, 0.50f, { 0.60f, 0.40f, 0.35f, 0.90f, greenInk, 1, 0.35f, 1 } },
        { nullptr, cat,      { 74, 20, 30 },  0.75f, 0.30f, { 0.45f, 0.25f, 0.40f, 0.80f, rustInk,  0, 0.55f, 0 } },
        { nullptr, portrait, { 30, 45, 74 },  0.45f, 0.65f, { 0.55f, 0.35f, 0.45f, 0.95f, navyInk,  0, 0.25f, 1 } },
        { nullptr, coffee,   { 55, 35, 55 },  0.60f, 0.40f, { 0.25f, 0.15f, 0.60f, 0.70f, plumInk,  2, 0.45f, 0 } },
        { nullptr, cat,      { 65, 45, 0 },   0.35f, 0.25f, { 0.85f, 0.50f, 0.30f, 1.00f, ink,      1, 0.40f, 1 } },
    };
    // Appending at the end keeps the fixed name in front and the numbered rows in table order, so
    // a single loop can handle both.
    looks.insert(looks.end(), numbered.begin(), numbered.end());
    std::vector<FactoryPresetSource> list;
    int number = 0;
    for (const auto& look : looks)
    {
        SxPropertySet set;
        setFamilyKeys(set, look.outline, true);
        // Each value is stored under its own key, so it does not matter that threshold is written
        // before numberShades while the rows list them the other way round.
        set.setFloat("threshold", look.threshold);
        setColour(set, "monoColor", look.shade);
        set.setFloat("numberShades", look.numberShades);
        // The count goes up only in the branch for null names. The fixed name therefore uses up no
        // number, and the row after it becomes Revuridu 01 although it is second in the list.
        const juce::String name = look.name != nullptr ? juce::String(look.name)
                                                       : FactoryPresetRecipe::numbered("Revuridu ", ++number);
        list.push_back({ name, FactoryPresetRecipe::xmlForm(set), look.photo });
    }
    return list;
}
// clang-format on
}

// The style names given here do not follow the preset prefixes: the Redarez presets go to
// Vectorize.
VARN_FACTORY_PRESETS(Vectorize, "", redarezPresets);
VARN_FACTORY_PRESETS(Cartoon, "", cartoonPresets);
VARN_FACTORY_PRESETS(VevUror, "", vevurorPresets);
// The Revuridu presets, including the one with the fixed name, go to GreyStepped.
VARN_FACTORY_PRESETS(GreyStepped, "", revuriduPresets);
