// Factory presets of the portrait styles: XML property lists with the style
// keys only (no layer keys, no ellipses), the colourful style's with a
// six-colour palette.

#include "../FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"

namespace
{
// Builds the presets of two portrait styles by writing table rows as property lists. Both tables
// have the same row type and go through one key writer, which adds a colour palette only if it is
// given one. The plain style passes none; the colourful style cycles through seven palettes by row
// index. The resulting set is converted to its XML form and stored with the row's name and photo.
struct Look
{
    // Rows are filled by position, so the order of these fields fixes the meaning of each number
    // in both tables. The photo is the one field that portraitSet() does not write; it goes beside
    // the key list into the preset.
    float bristleDepth;
    int canvasStyle;
    float contrast, hueShift, brushSize, canvas, variation, saturation, smoothing, strokeLength;
    const char* photo;
};

struct Rgb
{
    // The order is red, green, blue, as in the palette rows, although the keys are written the
    // other way round.
    int red, green, blue;
};

// The keys in the order the stored lists have them: by name.
SxPropertySet portraitSet(const Look& look, const Rgb* palette)
{
    SxPropertySet set;
    // Announces how many colours follow and has to agree with the loop below. Capitals sort before
    // small letters, which is why this key comes first.
    set.setInt("ColorListSize", palette != nullptr ? 6 : 0);
    set.setFloat("bristleDepth", look.bristleDepth);
    set.setInt("canvasStyle", look.canvasStyle);
    // Without a palette the list has size 0 and no colour keys at all. Otherwise the pointer must
    // lead to at least six colours, since no length is passed.
    if (palette != nullptr)
        for (int i = 0; i < 6; ++i)
        {
            // Gives "colorListColor0" to "colorListColor5". With ten or more colours the names
            // would no longer sort in counting order, as "10" comes before "2".
            const juce::String key = "colorListColor" + juce::String(i);
            // The palettes hold no alpha, so each colour is written as opaque. The four channels
            // follow the order by name: alpha, blue, green, red.
            set.setInt(key + ".alpha", 255);
            set.setInt(key + ".blue", palette[i].blue);
            set.setInt(key + ".green", palette[i].green);
            set.setInt(key + ".red", palette[i].red);
        }
    set.setFloat("contrast", look.contrast);
    set.setFloat("hueShift", look.hueShift);
    set.setFloat("mBrushSize", look.brushSize);
    set.setFloat("mCanvas", look.canvas);
    set.setFloat("mVariation", look.variation);
    set.setFloat("saturation", look.saturation);
    set.setFloat("smoothing", look.smoothing);
    set.setFloat("strokeLength", look.strokeLength);
    return set;
}

constexpr const char* astronaut = "astronaut.png";
constexpr const char* chelsea = "chelsea.png";
constexpr const char* coffee = "coffee.png";

// Keeps the name apart from the look, so that portraitSet() can be handed the settings alone.
struct Named
{
    const char* name;
    Look look;
};

const Named portraits[] = {
    { "Portrait 1", { 0.35f, 0, 0.3f, 0.0f, 0.3f, 0.3f, 0.3f, 0.1f, 0.4f, 0.35f, astronaut } },
    { "Portrait 2", { 0.5f, 1, 0.45f, 0.02f, 0.45f, 0.4f, 0.4f, 0.2f, 0.55f, 0.5f, astronaut } },
    { "Portrait 3", { 0.6f, 0, 0.55f, -0.03f, 0.6f, 0.5f, 0.35f, 0.3f, 0.7f, 0.65f, astronaut } },
    { "Portrait 4", { 0.7f, 1, 0.35f, 0.05f, 0.75f, 0.6f, 0.45f, 0.05f, 0.85f, 0.8f, astronaut } },
    { "Portrait Details 1", { 0.3f, 0, 0.4f, 0.0f, 0.1f, 0.25f, 0.3f, 0.15f, 0.3f, 0.2f, astronaut } },
    { "Portrait Details 2", { 0.25f, 1, 0.5f, 0.01f, 0.05f, 0.35f, 0.5f, 0.25f, 0.35f, 0.15f, astronaut } },
    { "Portrait Double 1", { 0.45f, 0, 0.3f, 0.0f, 0.35f, 0.45f, 0.3f, 0.1f, 0.5f, 0.45f, coffee } },
    { "Portrait Double 2", { 0.55f, 1, 0.6f, -0.02f, 0.5f, 0.55f, 0.4f, 0.35f, 0.6f, 0.55f, coffee } },
    { "Portrait Double 3", { 0.65f, 0, 0.25f, 0.03f, 0.65f, 0.3f, 0.55f, 0.0f, 0.45f, 0.7f, astronaut } },
    { "Portrait Double 4", { 0.4f, 1, 0.45f, 0.0f, 0.25f, 0.65f, 0.3f, 0.2f, 0.75f, 0.3f, coffee } },
    { "Portrait Double 5", { 0.75f, 0, 0.5f, -0.05f, 0.8f, 0.5f, 0.35f, 0.3f, 0.55f, 0.9f, astronaut } },
    { "Portrait Double 6", { 0.3f, 1, 0.35f, 0.04f, 0.4f, 0.75f, 0.5f, 0.15f, 0.9f, 0.4f, coffee } },
    { "Portrait Pet 1", { 0.5f, 0, 0.4f, 0.0f, 0.45f, 0.4f, 0.3f, 0.2f, 0.3f, 0.6f, chelsea } },
    { "Portrait Pet 2", { 0.6f, 1, 0.55f, 0.02f, 0.6f, 0.55f, 0.45f, 0.3f, 0.4f, 0.75f, chelsea } },
};

// Here the hue shift is 0 in all rows, so the hues are left to the palettes, and the saturation is
// higher: 0.3 to 0.65 against 0 to 0.35 above. Names such as "Portrait 1" repeat those of the
// first table but belong to the other style.
const Named colourful[] = {
    { "Portrait 1", { 0.35f, 0, 0.35f, 0.0f, 0.3f, 0.3f, 0.3f, 0.3f, 0.4f, 0.4f, astronaut } },
    { "Portrait 2", { 0.45f, 1, 0.45f, 0.0f, 0.4f, 0.4f, 0.35f, 0.4f, 0.5f, 0.5f, astronaut } },
    { "Portrait 3", { 0.55f, 0, 0.5f, 0.0f, 0.5f, 0.45f, 0.4f, 0.5f, 0.6f, 0.6f, astronaut } },
    { "Portrait 4", { 0.65f, 1, 0.4f, 0.0f, 0.6f, 0.5f, 0.45f, 0.35f, 0.7f, 0.7f, astronaut } },
    { "Portrait 5", { 0.3f, 0, 0.6f, 0.0f, 0.25f, 0.6f, 0.3f, 0.6f, 0.45f, 0.3f, astronaut } },
    { "Portrait 6", { 0.5f, 1, 0.3f, 0.0f, 0.7f, 0.35f, 0.5f, 0.45f, 0.8f, 0.8f, astronaut } },
    { "Portrait 7", { 0.7f, 0, 0.55f, 0.0f, 0.45f, 0.7f, 0.35f, 0.55f, 0.35f, 0.55f, astronaut } },
    { "Portrait 8", { 0.4f, 1, 0.45f, 0.0f, 0.35f, 0.45f, 0.4f, 0.65f, 0.6f, 0.45f, astronaut } },
    { "Portrait Double 1", { 0.45f, 0, 0.4f, 0.0f, 0.4f, 0.4f, 0.3f, 0.4f, 0.5f, 0.5f, coffee } },
    { "Portrait Double 2", { 0.55f, 1, 0.5f, 0.0f, 0.55f, 0.55f, 0.45f, 0.5f, 0.65f, 0.6f, coffee } },
    { "Portrait Double 3", { 0.35f, 0, 0.6f, 0.0f, 0.3f, 0.35f, 0.35f, 0.6f, 0.4f, 0.35f, astronaut } },
    { "Portrait Double 4", { 0.65f, 1, 0.35f, 0.0f, 0.65f, 0.6f, 0.5f, 0.45f, 0.75f, 0.75f, coffee } },
    { "Portrait Pet 1", { 0.5f, 0, 0.45f, 0.0f, 0.45f, 0.45f, 0.3f, 0.45f, 0.35f, 0.55f, chelsea } },
    { "Portrait Pet 2", { 0.6f, 1, 0.5f, 0.0f, 0.55f, 0.5f, 0.4f, 0.55f, 0.45f, 0.65f, chelsea } },
};

// Six-colour palettes: warm skin and cool shadows, pop colours, pastels...
const Rgb palettes[7][6] = {
    { { 230, 170, 120 }, { 90, 60, 140 }, { 40, 150, 200 }, { 240, 220, 80 }, { 200, 60, 90 }, { 60, 180, 120 } },
    { { 255, 80, 160 }, { 60, 200, 255 }, { 255, 210, 0 }, { 120, 255, 100 }, { 160, 70, 255 }, { 255, 120, 40 } },
    { { 250, 200, 190 }, { 180, 220, 250 }, { 250, 240, 170 }, { 200, 250, 210 }, { 220, 190, 250 }, { 250, 210, 160 } },
    { { 200, 90, 40 }, { 40, 80, 160 }, { 230, 180, 60 }, { 30, 130, 110 }, { 150, 40, 60 }, { 240, 150, 110 } },
    { { 255, 60, 60 }, { 60, 60, 255 }, { 255, 255, 60 }, { 60, 255, 60 }, { 255, 60, 255 }, { 60, 255, 255 } },
    { { 210, 150, 100 }, { 120, 170, 90 }, { 90, 120, 200 }, { 230, 200, 120 }, { 170, 90, 130 }, { 100, 190, 190 } },
    { { 250, 130, 90 }, { 80, 40, 120 }, { 250, 190, 60 }, { 40, 110, 170 }, { 220, 70, 120 }, { 130, 200, 90 } },
};

std::vector<FactoryPresetSource> likenistaPresets()
{
    std::vector<FactoryPresetSource> presets;
    // The loop follows the length of the table, so a new row becomes a preset without further
    // changes.
    for (const auto& p : portraits)
        presets.push_back({ p.name, FactoryPresetRecipe::xmlForm(portraitSet(p.look, nullptr)), p.look.photo });
    return presets;
}

std::vector<FactoryPresetSource> colourfulPresets()
{
    std::vector<FactoryPresetSource> presets;
    // Needs the index to choose a palette. With fourteen rows and seven palettes each palette
    // serves twice, seven rows apart: "Portrait 1" and "Portrait 8" both get the first one. The 7
    // must match the number of palettes, and adding a row in the middle changes the palettes of
    // the rows after it.
    for (size_t i = 0; i < std::size(colourful); ++i)
        presets.push_back({ colourful[i].name,
                            FactoryPresetRecipe::xmlForm(portraitSet(colourful[i].look, palettes[i % 7])),
                            colourful[i].look.photo });
    return presets;
}
}

// The plain list goes to the style that gets no palette and the other to the colourful one;
// exchanging them would still compile.
VARN_FACTORY_PRESETS(OilRealism, "", likenistaPresets);
VARN_FACTORY_PRESETS(ColorfulPortrait, "Bright and Colorful", colourfulPresets);
