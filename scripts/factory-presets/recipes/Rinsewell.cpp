// Factory presets of the watercolour styles: "Style 01" .. "Style 32" of
// Watercolor and "Style 01" .. "Style 28" of TwoTone, XML property lists of
// the painting, paper, wash and bloom settings (the entry names carry ".jpg",
// as stored presets do; one TwoTone preset spells it "G22.JPG").

#include "FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"

namespace
{
// A row of settings common to both styles, filled by position. The anonymous namespace keeps it
// apart from the struct of the same name in PictoraSketch.cpp, which has other fields.
struct Look
{
    // 0 to 6 in the tables.
    int textureStyle;
    const char* washFile;
    // A number, not a file name like washFile: addBloomKeys builds the name from it. The tables
    // use 1 to 30.
    int bloom;
    // Seven floats in a row that the compiler can't tell apart. The second Watercolor row reads
    // 0.35 area, 0.40 saturation, 0.00 hue shift, 0.65 wash strength, 0.60 edge detail, 0.70 edge
    // strength and 0.45 bloom strength.
    float paintAreaSize, saturation, washHueShift, washStrength, wetEdgeDetail, wetEdgeStrength, bloomStrength;
    int bloomStyle;
    const char* photo;
};

// The keys of a watercolour preset in the order the stored lists have them:
// the bloom keys, the colour keys of TwoTone, then the painting keys.
void addBloomKeys(SxPropertySet& set, const Look& look)
{
    // The number is padded to two digits: 1 becomes "bloom-01.jpg", 28 becomes "bloom-28.jpg".
    set.setString("bloomFile", juce::String::formatted("bloom-%02d.jpg", look.bloom));
    set.setFloat("bloomStrength", look.bloomStrength);
    set.setInt("bloomStyle", look.bloomStyle);
}

// Second half of a preset's keys, called after addBloomKeys. The two are separate so that
// twoTonePresets can write its eight colour keys in between, while watercolorPresets calls them
// back to back. The keys follow the alphabet, not the field order of Look, so textureStyle comes
// third here although it is the first column of a row.
void addPaintingKeys(SxPropertySet& set, const Look& look)
{
    set.setFloat("paintAreaSize", look.paintAreaSize);
    set.setFloat("saturation", look.saturation);
    set.setInt("textureStyle", look.textureStyle);
    // The name goes in as the table spells it, extension and letter case included.
    set.setString("washFile", look.washFile);
    set.setFloat("washHueShift", look.washHueShift);
    set.setFloat("washStrength", look.washStrength);
    set.setFloat("wetEdgeDetail", look.wetEdgeDetail);
    set.setFloat("wetEdgeStrength", look.wetEdgeStrength);
}

// The position of a row gives its preset number. With the size fixed at 32, an extra row fails to
// compile, but a missing one would be filled with zeros and null pointers for washFile and photo,
// so size, rows and the loop bound in watercolorPresets must change together.
const Look watercolorLooks[32] = {
    { 0, "A10.jpg", 1, 0.50f, 0.25f, 0.00f, 0.25f, 0.75f, 0.50f, 0.50f, 0, "coffee.png" },
    { 1, "B15.jpg", 4, 0.35f, 0.40f, 0.00f, 0.65f, 0.60f, 0.70f, 0.45f, 0, "chelsea.png" },
    { 2, "C12.jpg", 7, 0.65f, 0.20f, 0.55f, 0.20f, 0.55f, 0.40f, 0.60f, 1, "astronaut.png" },
    { 3, "E04.jpg", 10, 0.45f, 0.80f, 0.00f, 0.40f, 0.70f, 0.60f, 0.35f, 0, "coffee.png" },
    { 4, "D09.jpg", 13, 0.30f, 0.30f, 0.20f, 0.60f, 0.45f, 0.85f, 0.55f, 0, "chelsea.png" },
    { 5, "F13.jpg", 16, 0.55f, 0.05f, 0.00f, 0.45f, 0.65f, 0.55f, 0.40f, 1, "astronaut.png" },
    { 0, "G07.jpg", 19, 0.70f, 0.60f, 0.50f, 0.28f, 0.40f, 0.45f, 0.65f, 0, "coffee.png" },
    { 1, "A14.jpg", 22, 0.25f, 0.35f, 0.00f, 0.80f, 0.75f, 0.75f, 0.30f, 0, "chelsea.png" },
    { 2, "B03.jpg", 25, 0.60f, 0.75f, 0.05f, 0.33f, 0.50f, 0.35f, 0.70f, 1, "astronaut.png" },
    { 3, "C05.jpg", 28, 0.40f, 0.20f, 0.25f, 0.38f, 0.35f, 0.65f, 0.45f, 0, "coffee.png" },
    { 4, "D16.jpg", 2, 0.50f, 0.55f, 0.45f, 0.57f, 0.60f, 0.50f, 0.50f, 0, "chelsea.png" },
    { 5, "E11.jpg", 5, 0.35f, 0.30f, 0.40f, 0.42f, 0.70f, 0.80f, 0.60f, 1, "coffee.png" },
    { 0, "F06.jpg", 8, 0.75f, 0.05f, 0.00f, 0.55f, 0.55f, 0.40f, 0.35f, 0, "astronaut.png" },
    { 1, "G22.jpg", 11, 0.45f, 0.70f, 0.15f, 0.60f, 0.45f, 0.60f, 0.55f, 0, "chelsea.png" },
    { 2, "A17.jpg", 14, 0.30f, 0.50f, 0.65f, 0.36f, 0.65f, 0.70f, 0.40f, 1, "coffee.png" },
    { 3, "B08.jpg", 17, 0.55f, 0.25f, 0.30f, 0.44f, 0.40f, 0.50f, 0.65f, 0, "astronaut.png" },
    { 4, "C19.jpg", 20, 0.65f, 0.35f, 0.00f, 0.56f, 0.75f, 0.55f, 0.30f, 0, "chelsea.png" },
    { 5, "D02.jpg", 23, 0.40f, 0.45f, 0.10f, 0.48f, 0.50f, 0.90f, 0.50f, 1, "coffee.png" },
    { 6, "E20.jpg", 26, 0.50f, 0.60f, 0.60f, 0.32f, 0.60f, 0.45f, 0.45f, 0, "chelsea.png" },
    { 0, "F18.jpg", 29, 0.35f, 0.05f, 0.45f, 0.65f, 0.70f, 0.65f, 0.70f, 0, "coffee.png" },
    { 1, "G01.jpg", 3, 0.60f, 0.20f, 0.00f, 0.40f, 0.35f, 0.50f, 0.55f, 1, "astronaut.png" },
    { 2, "A10.jpg", 6, 0.45f, 0.70f, 0.50f, 0.30f, 0.55f, 0.75f, 0.40f, 0, "chelsea.png" },
    { 3, "B15.jpg", 9, 0.70f, 0.15f, 0.55f, 0.80f, 0.45f, 0.35f, 0.60f, 0, "coffee.png" },
    { 4, "C12.jpg", 12, 0.25f, 0.70f, 0.00f, 0.37f, 0.75f, 0.85f, 0.35f, 1, "astronaut.png" },
    { 5, "D09.jpg", 15, 0.55f, 0.25f, 0.35f, 0.29f, 0.60f, 0.55f, 0.65f, 0, "chelsea.png" },
    { 0, "E04.jpg", 18, 0.40f, 0.50f, 0.05f, 0.76f, 0.40f, 0.60f, 0.45f, 0, "coffee.png" },
    { 1, "F13.jpg", 21, 0.65f, 0.05f, 0.50f, 0.34f, 0.70f, 0.45f, 0.50f, 1, "astronaut.png" },
    { 2, "G07.jpg", 24, 0.30f, 0.20f, 0.00f, 0.41f, 0.55f, 0.70f, 0.60f, 0, "coffee.png" },
    { 3, "A14.jpg", 27, 0.50f, 0.75f, 0.40f, 0.61f, 0.65f, 0.40f, 0.40f, 0, "chelsea.png" },
    { 4, "B03.jpg", 30, 0.45f, 0.30f, 0.10f, 0.47f, 0.50f, 0.80f, 0.55f, 1, "coffee.png" },
    { 5, "C05.jpg", 1, 0.60f, 0.55f, 0.45f, 0.39f, 0.45f, 0.60f, 0.35f, 0, "astronaut.png" },
    { 6, "D16.jpg", 26, 0.35f, 0.40f, 0.30f, 0.73f, 0.70f, 0.50f, 0.70f, 0, "chelsea.png" },
};

// A Look with two colours in front. Holding the Look as a member lets addBloomKeys and
// addPaintingKeys serve both styles unchanged.
struct Duotone
{
    // 0 to 255, red first. The main colour is stored under color1, the second under color2.
    int mainRed, mainGreen, mainBlue, secondRed, secondGreen, secondBlue;
    Look look;
};

// Each row has the six colour numbers and then a Look in its own braces. The count of 28 is
// repeated in the loop of twoTonePresets, and a missing row would be zeroed, not refused, just as
// in watercolorLooks.
const Duotone twoToneLooks[28] = {
    { 200, 125, 25, 255, 245, 82, { 0, "A10.jpg", 1, 0.50f, 0.25f, 0.00f, 0.25f, 0.75f, 0.50f, 0.50f, 0, "astronaut.png" } },
    { 60, 90, 170, 150, 215, 235, { 1, "B15.jpg", 4, 0.40f, 0.35f, 0.00f, 0.30f, 0.65f, 0.60f, 0.45f, 0, "coffee.png" } },
    { 120, 30, 50, 240, 150, 160, { 2, "D09.jpg", 7, 0.55f, 0.30f, 0.10f, 0.22f, 0.55f, 0.45f, 0.55f, 1, "chelsea.png" } },
    { 30, 90, 50, 190, 220, 90, { 3, "C12.jpg", 10, 0.45f, 0.40f, 0.00f, 0.35f, 0.70f, 0.65f, 0.40f, 0, "astronaut.png" } },
    { 90, 50, 30, 250, 200, 150, { 4, "A14.jpg", 13, 0.35f, 0.20f, 0.05f, 0.28f, 0.60f, 0.75f, 0.60f, 0, "chelsea.png" } },
    { 40, 110, 120, 245, 215, 170, { 5, "F06.jpg", 16, 0.60f, 0.30f, 0.00f, 0.40f, 0.45f, 0.50f, 0.35f, 1, "coffee.png" } },
    { 80, 40, 110, 230, 180, 230, { 0, "D16.jpg", 19, 0.50f, 0.45f, 0.15f, 0.26f, 0.65f, 0.55f, 0.50f, 0, "astronaut.png" } },
    { 150, 40, 20, 255, 210, 90, { 1, "E04.jpg", 22, 0.30f, 0.50f, 0.00f, 0.32f, 0.70f, 0.80f, 0.45f, 0, "coffee.png" } },
    { 70, 70, 80, 190, 215, 235, { 2, "F13.jpg", 25, 0.65f, 0.15f, 0.00f, 0.45f, 0.50f, 0.40f, 0.65f, 1, "chelsea.png" } },
    { 0, 80, 100, 250, 170, 120, { 3, "G22.JPG", 28, 0.40f, 0.35f, 0.20f, 0.30f, 0.40f, 0.60f, 0.55f, 0, "astronaut.png" } },
    { 110, 70, 20, 200, 230, 210, { 4, "C05.jpg", 2, 0.55f, 0.25f, 0.00f, 0.36f, 0.75f, 0.50f, 0.40f, 0, "coffee.png" } },
    { 60, 20, 80, 255, 190, 80, { 5, "E11.jpg", 5, 0.45f, 0.40f, 0.30f, 0.24f, 0.55f, 0.70f, 0.60f, 1, "chelsea.png" } },
    { 20, 50, 110, 250, 230, 200, { 0, "B08.jpg", 8, 0.35f, 0.30f, 0.00f, 0.42f, 0.60f, 0.65f, 0.35f, 0, "astronaut.png" } },
    { 140, 60, 90, 220, 230, 150, { 1, "D02.jpg", 11, 0.60f, 0.45f, 0.10f, 0.28f, 0.45f, 0.45f, 0.50f, 0, "coffee.png" } },
    { 50, 80, 40, 240, 220, 170, { 2, "C19.jpg", 14, 0.50f, 0.20f, 0.00f, 0.38f, 0.70f, 0.55f, 0.45f, 1, "chelsea.png" } },
    { 170, 80, 40, 140, 200, 240, { 3, "G07.jpg", 17, 0.40f, 0.55f, 0.25f, 0.33f, 0.50f, 0.75f, 0.55f, 0, "astronaut.png" } },
    { 70, 70, 90, 250, 240, 220, { 4, "F18.jpg", 20, 0.65f, 0.10f, 0.00f, 0.50f, 0.65f, 0.40f, 0.40f, 0, "coffee.png" } },
    { 100, 20, 20, 250, 160, 60, { 5, "E20.jpg", 23, 0.30f, 0.40f, 0.05f, 0.30f, 0.75f, 0.85f, 0.65f, 1, "chelsea.png" } },
    { 10, 60, 60, 160, 240, 210, { 6, "B03.jpg", 26, 0.55f, 0.35f, 0.00f, 0.37f, 0.55f, 0.50f, 0.50f, 0, "astronaut.png" } },
    { 120, 90, 60, 240, 235, 220, { 0, "A17.jpg", 29, 0.45f, 0.15f, 0.10f, 0.44f, 0.60f, 0.60f, 0.35f, 0, "coffee.png" } },
    { 50, 30, 90, 120, 220, 200, { 1, "D09.jpg", 3, 0.35f, 0.50f, 0.35f, 0.27f, 0.40f, 0.70f, 0.60f, 1, "chelsea.png" } },
    { 180, 40, 70, 255, 220, 130, { 2, "E04.jpg", 6, 0.60f, 0.45f, 0.00f, 0.31f, 0.70f, 0.45f, 0.45f, 0, "astronaut.png" } },
    { 30, 70, 120, 230, 160, 110, { 3, "G01.jpg", 9, 0.50f, 0.30f, 0.15f, 0.35f, 0.50f, 0.55f, 0.55f, 0, "coffee.png" } },
    { 60, 90, 30, 250, 200, 120, { 4, "C12.jpg", 12, 0.40f, 0.25f, 0.00f, 0.40f, 0.65f, 0.65f, 0.40f, 1, "chelsea.png" } },
    { 90, 60, 100, 240, 210, 200, { 5, "F13.jpg", 15, 0.55f, 0.20f, 0.05f, 0.29f, 0.45f, 0.50f, 0.65f, 0, "astronaut.png" } },
    { 60, 50, 120, 250, 150, 110, { 0, "B15.jpg", 18, 0.30f, 0.55f, 0.20f, 0.34f, 0.75f, 0.80f, 0.50f, 0, "coffee.png" } },
    { 130, 100, 30, 180, 210, 240, { 1, "A10.jpg", 21, 0.65f, 0.35f, 0.00f, 0.46f, 0.55f, 0.40f, 0.45f, 1, "chelsea.png" } },
    { 40, 100, 90, 255, 240, 150, { 2, "E11.jpg", 24, 0.45f, 0.40f, 0.30f, 0.32f, 0.60f, 0.60f, 0.60f, 0, "astronaut.png" } },
};

// Builds one property set per row, in table order, and turns it into XML. No style object takes
// part, so the key names in the helpers are all that ties a value to its setting.
std::vector<FactoryPresetSource> watercolorPresets()
{
    std::vector<FactoryPresetSource> presets;
    for (int i = 0; i < 32; ++i)
    {
        const Look& look = watercolorLooks[i];
        // Created inside the loop, so each preset starts without keys from the one before.
        SxPropertySet set;
        addBloomKeys(set, look);
        addPaintingKeys(set, look);
        // i counts from 0 and the names from 1: row 0 becomes "Style 01", row 31 "Style 32".
        presets.push_back({ FactoryPresetRecipe::numbered("Style ", i + 1), FactoryPresetRecipe::xmlForm(set), look.photo });
    }
    return presets;
}

// Works as watercolorPresets does, with the colour keys added between the two helper calls.
std::vector<FactoryPresetSource> twoTonePresets()
{
    std::vector<FactoryPresetSource> presets;
    for (int i = 0; i < 28; ++i)
    {
        const Duotone& duotone = twoToneLooks[i];
        SxPropertySet set;
        addBloomKeys(set, duotone.look);
        // The colour parts are floats on the 0 to 255 scale, so full alpha is 255.0, not 1.0. The
        // table has no alpha column; both colours get this constant.
        set.setFloat("color1.alpha", 255.0f);
        // Blue, green, red is the order of the stored keys, the reverse of the table columns. The
        // first row, 200, 125, 25, gives color1.blue 25, color1.green 125 and color1.red 200.
        set.setFloat("color1.blue", (float) duotone.mainBlue);
        set.setFloat("color1.green", (float) duotone.mainGreen);
        set.setFloat("color1.red", (float) duotone.mainRed);
        set.setFloat("color2.alpha", 255.0f);
        set.setFloat("color2.blue", (float) duotone.secondBlue);
        set.setFloat("color2.green", (float) duotone.secondGreen);
        set.setFloat("color2.red", (float) duotone.secondRed);
        // Has to follow the colour keys to keep the stored order.
        addPaintingKeys(set, duotone.look);
        presets.push_back({ FactoryPresetRecipe::numbered("Style ", i + 1), FactoryPresetRecipe::xmlForm(set),
                            duotone.look.photo });
    }
    return presets;
}
}

VARN_FACTORY_PRESETS(Watercolor, "", watercolorPresets);
VARN_FACTORY_PRESETS(TwoTone, "", twoTonePresets);
