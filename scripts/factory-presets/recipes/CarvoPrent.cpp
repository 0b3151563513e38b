// Factory presets of the woodblock styles: sixteen prints each, stored as
// property lists of their keys with the texture names as files (".jpg"),
// several without an edge and none with the black boost.

#include "../FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"
#include "effects/shared/StyleColours.h"
#include "ui/PackedColour.h"

#include <initializer_list>
#include <vector>

namespace
{
const char* const coffee = "coffee.png";
const char* const cat = "chelsea.png";
const char* const portrait = "astronaut.png";

// Drizzlon.cpp has its own Rgb with other field names; the unnamed namespace keeps the two types
// apart. Channels are written as 0 to 255 and get their alpha only when packed.
struct Rgb
{
    int r, g, b;
};

// Rows are filled by position, so the order of the fields is part of the table format: swapping
// two of the floats still compiles and saves the values under each other's keys.
struct Print
{
    const char* name;
    const char* photo;
    const char* paper;
    const char* edge; // empty: no edge
    // Saved in this order as numberColors, saturation, imageStrength, outlineSmoothing,
    // outlineWidth and outlineStrength. "Thick Outline Low Color" shows the difference between the
    // ends: 0.10 is its colours value and 0.95 its width.
    float colours, saturation, strength, smoothing, width, outline;
    Rgb tint;
    float tintStrength;
    int seed;
};

// Turns one print into the saved keys. Both preset lists go through here, so a key added or
// renamed changes the woodblock prints and the palette prints alike. Name and photo are not saved
// in the set; the callers pass them on beside it.
SxPropertySet printKeys(const Print& print)
{
    SxPropertySet set;
    // The tables hold bare texture names and the ending is added here, so "01-Wood1" is saved as
    // "01-Wood1.jpg". A table entry that already had the ending would get it twice.
    set.setString("backgroundFileName", juce::String(print.paper) + ".jpg");
    // Without this test an empty edge would be saved as the file name ".jpg". The key is left out
    // altogether instead, as for "Graph Paper".
    if (juce::String(print.edge).isNotEmpty())
        set.setString("edgeImagePath", juce::String(print.edge) + ".jpg");
    // Seeds are whole numbers below 2000 in both lists, which a float holds exactly.
    set.setFloat("seed", (float) print.seed);
    set.setFloat("saturation", print.saturation);
    set.setFloat("imageStrength", print.strength);
    set.setFloat("numberColors", print.colours);
    set.setFloat("outlineSmoothing", print.smoothing);
    set.setFloat("outlineWidth", print.width);
    set.setFloat("outlineStrength", print.outline);
    // The tint is saved even when its strength is 0, so each print has the same tint keys and only
    // the edge key can be absent.
    saveColourKeys(set, "paperTintColor", packedFromChannels(print.tint.r, print.tint.g, print.tint.b, 255),
                   ColourKeyForm::dotted);
    set.setFloat("paperTintStrength", print.tintStrength);
    return set;
}

// clang-format off
std::vector<FactoryPresetSource> multiColorPresets()
{
    // Each row reads name, photo, paper, edge, six floats, tint, tint strength, seed. "Fluid
    // Detail" thus becomes backgroundFileName "01-Wood1.jpg", edgeImagePath "Pictora-01.jpg",
    // numberColors 0.55, outlineWidth 0.35, outlineStrength 0.90 and seed 112. The seeds are
    // written out, so rows can be moved or added without changing the others.
    const std::initializer_list<Print> prints = {
        { "Fluid Detail",              coffee,   "01-Wood1",   "Pictora-01", 0.55f, 0.80f, 0.75f, 0.95f, 0.35f, 0.90f, { 174, 155, 25 },  0.10f, 112 },
        { "Graph Paper",               coffee,   "10-Graph",   "",           0.35f, 0.70f, 0.70f, 0.50f, 0.40f, 1.00f, { 128, 128, 128 }, 0.00f, 1830 },
        { "Landscape 2",               cat,      "04-Wood4",   "Pictora-03", 0.60f, 0.90f, 0.80f, 0.60f, 0.45f, 0.85f, { 215, 155, 86 },  0.15f, 407 },
        { "Landscape",                 coffee,   "02-Wood2",   "Pictora-02", 0.45f, 0.85f, 0.85f, 0.55f, 0.50f, 0.95f, { 125, 215, 185 }, 0.12f, 955 },
        { "Nature",                    cat,      "06-Wood6",   "Pictora-05", 0.50f, 1.00f, 0.80f, 0.70f, 0.40f, 0.80f, { 100, 215, 86 },  0.20f, 61 },
        { "Painting",                  coffee,   "11-Canvas",  "Pictora-06", 0.80f, 0.90f, 0.90f, 0.85f, 0.25f, 0.60f, { 215, 215, 86 },  0.08f, 1504 },
        { "People",                    portrait, "08-Paper2",  "Pictora-04", 0.50f, 0.70f, 0.70f, 0.55f, 0.45f, 0.90f, { 215, 125, 86 },  0.10f, 777 },
        { "Portrait - Canvas",         portrait, "11-Canvas",  "Pictora-07", 0.60f, 0.75f, 0.80f, 0.65f, 0.35f, 0.75f, { 174, 155, 25 },  0.18f, 1290 },
        { "Portrait",                  portrait, "07-Paper1",  "Pictora-09", 0.45f, 0.65f, 0.75f, 0.60f, 0.40f, 0.85f, { 215, 155, 86 },  0.12f, 38 },
        { "Soft Color",                cat,      "08-Paper2",  "",           0.60f, 0.55f, 0.45f, 0.70f, 0.30f, 0.60f, { 215, 86, 86 },   0.06f, 1642 },
        { "Strong Color",              coffee,   "01-Wood1",   "Pictora-08", 0.40f, 1.00f, 1.00f, 0.50f, 0.50f, 1.00f, { 215, 155, 86 },  0.25f, 233 },
        { "Strong Outline Soft Color", cat,      "07-Paper1",  "Pictora-01", 0.45f, 0.60f, 0.45f, 0.50f, 0.80f, 1.00f, { 85, 215, 215 },  0.10f, 1111 },
        { "Textile - 2 Color",         coffee,   "12-Textile", "",           0.00f, 0.90f, 0.85f, 0.60f, 0.45f, 0.90f, { 36, 175, 175 },  0.15f, 590 },
        { "Textile - Multi Color",     cat,      "12-Textile", "Pictora-10", 0.90f, 0.85f, 0.85f, 0.70f, 0.35f, 0.80f, { 35, 215, 125 },  0.10f, 1977 },
        { "Thick Outline Low Color",   portrait, "03-Wood3",   "Pictora-01", 0.10f, 0.80f, 0.75f, 0.50f, 0.95f, 1.00f, { 174, 155, 25 },  0.20f, 346 },
        { "Thin Outline Low Color",    coffee,   "09-Paper3",  "Pictora-09", 0.10f, 0.85f, 0.80f, 0.45f, 0.10f, 0.90f, { 215, 215, 86 },  0.05f, 868 },
    };
    // The presets keep the order of the table.
    std::vector<FactoryPresetSource> list;
    for (const auto& print : prints)
        list.push_back({ print.name, FactoryPresetRecipe::xmlForm(printKeys(print)), print.photo });
    return list;
}

// A print described by five block colours. It has no tint, seed or outline smoothing of its own;
// multiBlockPresets() supplies those when it converts the row to a Print.
struct Palette
{
    const char* name;
    const char* photo;
    // Saved as color1 to color5. In each row the first colour has the smallest channel sum and the
    // last the largest, as in "Grey" from 25, 25, 25 to 240, 240, 240. The size must agree with
    // the loop that saves them.
    Rgb colours[5];
    float smoothing;
    const char* paper;
    const char* edge;
    // Here outline comes before width, the reverse of Print, so values can't be copied between the
    // two tables column by column.
    float saturation, strength, outline, width;
};

std::vector<FactoryPresetSource> multiBlockPresets()
{
    const std::initializer_list<Palette> palettes = {
        { "Blue Pink Green",     coffee,   { { 25, 35, 90 },  { 40, 90, 170 },  { 60, 160, 100 }, { 230, 100, 170 }, { 250, 205, 225 } }, 0.40f, "08-Paper2",  "Pictora-01", 0.80f, 0.85f, 0.90f, 0.45f },
        { "Brown Tan Turquoise", cat,      { { 60, 35, 20 },  { 130, 80, 45 },  { 40, 150, 150 }, { 205, 170, 120 }, { 235, 220, 190 } }, 0.55f, "01-Wood1",   "Pictora-03", 0.75f, 0.80f, 0.85f, 0.40f },
        { "Cold Colors",         coffee,   { { 15, 25, 60 },  { 40, 70, 130 },  { 70, 130, 170 }, { 140, 190, 210 }, { 220, 235, 245 } }, 0.70f, "07-Paper1",  "Pictora-05", 0.80f, 0.85f, 0.80f, 0.40f },
        { "Green & Orange",      cat,      { { 20, 50, 30 },  { 40, 120, 60 },  { 230, 110, 30 }, { 250, 170, 80 },  { 250, 230, 190 } }, 0.30f, "06-Wood6",   "Pictora-02", 0.85f, 0.85f, 0.90f, 0.45f },
        { "Greens",              portrait, { { 15, 40, 20 },  { 40, 90, 40 },   { 80, 140, 60 },  { 150, 190, 100 }, { 220, 235, 190 } }, 0.60f, "09-Paper3",  "",           0.80f, 0.80f, 0.85f, 0.40f },
        { "Grey",                coffee,   { { 25, 25, 25 },  { 80, 80, 80 },   { 135, 135, 135 },{ 190, 190, 190 }, { 240, 240, 240 } }, 0.80f, "05-Wood5",   "Pictora-08", 0.50f, 0.85f, 0.90f, 0.50f },
        { "Orange & Turquoise",  cat,      { { 40, 30, 30 },  { 220, 100, 30 }, { 30, 160, 170 }, { 250, 170, 90 },  { 200, 240, 235 } }, 0.20f, "02-Wood2",   "Pictora-04", 0.85f, 0.80f, 0.85f, 0.40f },
        { "Pinks",               portrait, { { 80, 20, 50 },  { 170, 50, 100 }, { 225, 100, 150 },{ 245, 160, 195 }, { 255, 225, 235 } }, 0.65f, "08-Paper2",  "Pictora-07", 0.75f, 0.80f, 0.80f, 0.35f },
        { "Purple & White",      coffee,   { { 40, 15, 60 },  { 90, 40, 130 },  { 150, 90, 190 }, { 210, 180, 230 }, { 250, 250, 250 } }, 0.45f, "07-Paper1",  "Pictora-09", 0.80f, 0.85f, 0.85f, 0.45f },
        { "Red & Green",         cat,      { { 60, 10, 10 },  { 180, 30, 30 },  { 40, 130, 60 },  { 230, 90, 80 },   { 230, 240, 210 } }, 0.25f, "04-Wood4",   "",           0.85f, 0.85f, 0.90f, 0.45f },
        { "Red & Orange",        coffee,   { { 60, 10, 10 },  { 160, 25, 20 },  { 220, 70, 30 },  { 245, 140, 50 },  { 255, 215, 150 } }, 0.50f, "03-Wood3",   "Pictora-06", 0.85f, 0.85f, 0.85f, 0.40f },
        { "Tan & Brown",         portrait, { { 50, 30, 15 },  { 110, 70, 40 },  { 170, 120, 75 }, { 215, 180, 130 }, { 240, 225, 195 } }, 0.75f, "11-Canvas",  "Pictora-10", 0.70f, 0.80f, 0.85f, 0.40f },
        { "Tan & Pink",          cat,      { { 70, 40, 40 },  { 170, 120, 90 }, { 230, 150, 160 },{ 215, 190, 150 }, { 250, 230, 225 } }, 0.35f, "12-Textile", "Pictora-01", 0.75f, 0.85f, 0.85f, 0.40f },
        { "Tan & Turquoise",     coffee,   { { 40, 50, 50 },  { 30, 140, 140 }, { 170, 140, 100 },{ 100, 200, 195 }, { 235, 220, 190 } }, 0.40f, "10-Graph",   "",           0.80f, 0.85f, 0.90f, 0.45f },
        { "Warm Colors",         portrait, { { 70, 20, 10 },  { 180, 60, 20 },  { 230, 130, 40 }, { 245, 190, 80 },  { 255, 235, 180 } }, 0.55f, "06-Wood6",   "Pictora-03", 0.85f, 0.80f, 0.85f, 0.40f },
        { "Yellow & Purple",     cat,      { { 40, 15, 60 },  { 110, 40, 140 }, { 230, 200, 40 }, { 250, 230, 110 }, { 250, 245, 215 } }, 0.30f, "01-Wood1",   "Pictora-02", 0.85f, 0.85f, 0.90f, 0.45f },
    };
    std::vector<FactoryPresetSource> list;
    // Palette seeds come from a fixed sequence, so each run gives the same files: 211, then (211 *
    // 37 + 101) % 2000 = 1908, then 697. A seed depends on the row's position, so a palette
    // inserted in the middle changes the seeds of those after it.
    int seed = 211;
    for (const auto& palette : palettes)
    {
        // Converts by position: the palette's smoothing lands in the colours slot and is saved as
        // numberColors, while outlineSmoothing is 0.55 for all palettes. Width and outline are put
        // back into Print's order here. The tint has strength 0.
        const Print print { palette.name, palette.photo, palette.paper, palette.edge, palette.smoothing,
                            palette.saturation, palette.strength, 0.55f, palette.width, palette.outline,
                            { 128, 128, 50 }, 0.0f, seed };
        // Advanced after the print has taken its seed, so the first palette gets 211 itself. The
        // product stays below 75000, far from overflowing an int.
        seed = (seed * 37 + 101) % 2000;
        SxPropertySet set = printKeys(print);
        // The block colours are added to the common keys. Key numbers start at 1 while the array
        // starts at 0, so colours[0] is saved under "color1".
        for (int i = 0; i < 5; ++i)
            saveColourKeys(set, "color" + juce::String(i + 1),
                           packedFromChannels(palette.colours[i].r, palette.colours[i].g, palette.colours[i].b, 255),
                           ColourKeyForm::dotted);
        list.push_back({ palette.name, FactoryPresetRecipe::xmlForm(set), palette.photo });
    }
    return list;
}
// clang-format on
}

// The builders are passed by name and must be declared above. The pairing doesn't follow the
// names: the multi-colour list belongs to GraphicNovel and the palette list to PaletteColors.
VARN_FACTORY_PRESETS(GraphicNovel, "", multiColorPresets);
VARN_FACTORY_PRESETS(PaletteColors, "", multiBlockPresets);
