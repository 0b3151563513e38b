// Factory presets of the cubist styles: "Plane-01" .. "Plane-15" (thirteen of
// them) of Blokkia_Plane, XML property lists of the tile, tint, shadow and
// paper settings; "Cube-01" .. "Cube-10" of Blokkert and "Okkerlapping-01" ..
// "Okkerlapping-14" of Okkerlapping and "Shape-01" .. "Shape-12" of OkkiaShapes on the same keys, and "Blokkia-01" ..
// "Blokkia-14" of PhotoGrid, which add the border keys.

#include "FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"

namespace
{
// A colour without alpha, each channel in 0..255; setColour() adds the alpha.
struct Rgb
{
    int r, g, b;
};

void setColour(SxPropertySet& set, const juce::String& name, Rgb c)
{
    // Spreads one colour over four integer keys: the name "color1" gives "color1.red",
    // "color1.green", "color1.blue" and "color1.alpha".
    set.setInt(name + ".red", c.r);
    set.setInt(name + ".green", c.g);
    set.setInt(name + ".blue", c.b);
    // Alpha is fixed, so every colour written here is opaque.
    set.setInt(name + ".alpha", 255);
}

// One row of settings, shared by all five styles below. The tables fill it by position, so a field
// added or moved here means changing every row of every table.
struct PlaneLook
{
    // Both the preset's name and the base of its file names, so it must be unique within a table.
    const char* name;
    // The background paper without its ending; addLookKeys() appends ".jpg".
    const char* paper;
    int seed;
    // The overlap styles use the same fields, with gutterSize as the amount of overlap; there it
    // goes up to 1.00, while no plane row is above 0.50.
    float tileSize, gutterSize, imageVariation, imageShift, dropShadowStrength, dropShadowHeight, gradientStrength;
    // What a tileStyle number selects depends on the style, and so does its range: 0..1 in the
    // plane table, 0..3 for cubes and 0..5 for shapes. colorStyle is 0 or 1 in all tables.
    int tileStyle, colorStyle;
    // White in every row whose colorStyle is 1. Rows with colorStyle 0 have a tone of their own,
    // apart from "Cube-01", which is white as well.
    Rgb sepia;
    float sepiaStrength;
    Rgb tint;
    // 1.00 in the rows on the "2_Gray" paper and at most 0.30 in the others.
    float tintStrength;
    // Used for the thumbnail only and not written to the preset. The rows of each table take the
    // three photographs in turn.
    const char* photo;
};

// Two sets of tones, chosen by even or odd row number in addLookKeys(). Both need exactly the five
// entries that its loop writes as "color1" to "color5".
const Rgb kFive[5] = { { 0, 0, 255 }, { 255, 0, 248 }, { 0, 255, 0 }, { 255, 127, 0 }, { 127, 0, 127 } };
const Rgb kWarm[5] = { { 215, 125, 86 }, { 215, 155, 86 }, { 174, 155, 25 }, { 215, 86, 86 }, { 175, 36, 175 } };

// The names are spelled out because the numbering has gaps: there is no "Plane-02" or "Plane-12".
// The position of a row matters too, since aspectStyle and the tones follow from it, so moving or
// inserting a row changes the presets after it. The array size must equal the number of rows; a
// larger one would add zero-filled rows with a null name.
const PlaneLook planeLooks[13] = {
    { "Plane-01", "0_White", 117, 0.30f, 0.10f, 0.40f, 0.20f, 0.50f, 0.50f, 0.30f, 0, 0, { 174, 155, 25 }, 0.20f, { 128, 128, 50 }, 0.00f, "coffee.png" },
    { "Plane-03", "1_Cream", 842, 0.45f, 0.25f, 0.30f, 0.15f, 0.60f, 0.40f, 0.50f, 1, 1, { 255, 255, 255 }, 0.35f, { 215, 155, 86 }, 0.15f, "chelsea.png" },
    { "Plane-04", "2_Gray", 1303, 0.25f, 0.35f, 0.50f, 0.10f, 0.45f, 0.60f, 0.20f, 0, 1, { 255, 255, 255 }, 0.45f, { 85, 215, 215 }, 1.00f, "astronaut.png" },
    { "Plane-05", "3_Kraft", 56, 0.60f, 0.15f, 0.20f, 0.25f, 0.70f, 0.70f, 0.60f, 1, 0, { 215, 86, 86 }, 0.40f, { 128, 128, 50 }, 0.10f, "coffee.png" },
    { "Plane-06", "0_White", 1977, 0.35f, 0.45f, 0.45f, 0.05f, 0.35f, 0.30f, 0.10f, 0, 1, { 255, 255, 255 }, 0.60f, { 100, 215, 86 }, 0.20f, "chelsea.png" },
    { "Plane-07", "4_Canvas", 640, 0.50f, 0.05f, 0.25f, 0.20f, 0.55f, 0.55f, 0.70f, 1, 0, { 125, 215, 185 }, 0.30f, { 215, 215, 86 }, 0.25f, "astronaut.png" },
    { "Plane-08", "5_Charcoal", 333, 0.40f, 0.30f, 0.35f, 0.15f, 0.80f, 0.45f, 0.40f, 0, 1, { 255, 255, 255 }, 0.50f, { 35, 215, 125 }, 0.00f, "coffee.png" },
    { "Plane-09", "1_Cream", 1450, 0.70f, 0.20f, 0.50f, 0.10f, 0.40f, 0.80f, 0.25f, 1, 1, { 255, 255, 255 }, 0.25f, { 175, 36, 175 }, 0.30f, "chelsea.png" },
    { "Plane-10", "2_Gray", 908, 0.28f, 0.50f, 0.15f, 0.22f, 0.65f, 0.35f, 0.55f, 0, 0, { 85, 215, 215 }, 0.55f, { 215, 86, 86 }, 1.00f, "astronaut.png" },
    { "Plane-11", "0_White", 27, 0.55f, 0.40f, 0.40f, 0.18f, 0.50f, 0.65f, 0.05f, 1, 1, { 255, 255, 255 }, 0.70f, { 128, 128, 50 }, 0.05f, "coffee.png" },
    { "Plane-13", "3_Kraft", 1688, 0.32f, 0.00f, 0.30f, 0.12f, 0.30f, 0.50f, 0.45f, 0, 0, { 175, 36, 175 }, 0.35f, { 215, 125, 86 }, 0.20f, "chelsea.png" },
    { "Plane-14", "4_Canvas", 402, 0.65f, 0.35f, 0.45f, 0.08f, 0.75f, 0.75f, 0.35f, 1, 1, { 255, 255, 255 }, 0.45f, { 100, 215, 86 }, 0.10f, "astronaut.png" },
    { "Plane-15", "5_Charcoal", 1199, 0.42f, 0.15f, 0.20f, 0.24f, 0.60f, 0.40f, 0.65f, 0, 1, { 255, 255, 255 }, 0.30f, { 215, 215, 86 }, 0.00f, "coffee.png" },
};

// Adds to a set the caller already has instead of returning a new one, so that photoPresets() can
// put its border keys in front. The index is the row number in the table, not the number in the
// preset's name.
void addLookKeys(SxPropertySet& set, const PlaneLook& look, int index)
{
    {
        set.setString("backgroundFileName", juce::String(look.paper) + ".jpg");
        set.setInt("seed", look.seed);
        set.setFloat("tileSize", look.tileSize);
        set.setFloat("gutterSize", look.gutterSize);
        set.setFloat("imageVariation", look.imageVariation);
        set.setFloat("imageShift", look.imageShift);
        // The same rotation in every preset; the rows have no field for it.
        set.setFloat("tileRotation", 0.25f);
        set.setFloat("dropShadowStrength", look.dropShadowStrength);
        set.setFloat("dropShadowHeight", look.dropShadowHeight);
        set.setFloat("gradientStrength", look.gradientStrength);
        // Goes round 0, 1, 2, 3 by row number. "Plane-13" is row 10 because of the gaps in the
        // names, so it gets 10 % 4 = 2.
        set.setInt("aspectStyle", index % 4);
        set.setInt("tileStyle", look.tileStyle);
        setColour(set, "sepiaColor", look.sepia);
        set.setFloat("sepiaStrength", look.sepiaStrength);
        // The row's tint is stored under the paper's keys, separate from the sepia colour above.
        setColour(set, "paperTintColor", look.tint);
        set.setFloat("paperTintStrength", look.tintStrength);
        set.setInt("paperStyle", 0);
        set.setInt("colorStyle", look.colorStyle);
        // Even rows take kFive and odd rows kWarm, whatever their colorStyle is: "Plane-01" is row
        // 0 and gets kFive, "Plane-03" is row 1 and gets kWarm.
        const Rgb* tones = index % 2 == 0 ? kFive : kWarm;
        // The array counts from 0 and the keys from 1, so tones[0] becomes "color1".
        for (int i = 0; i < 5; ++i)
            setColour(set, "color" + juce::String(i + 1), tones[i]);
        set.setInt("tileCount", 0);
    }
}

// For the styles that have no keys besides the common ones: starts a new set and fills it.
SxPropertySet lookKeys(const PlaneLook& look, int index)
{
    SxPropertySet set;
    addLookKeys(set, look, index);
    return set;
}

// Takes the table by reference to an array, so the compiler supplies the row count and it cannot
// differ from the declared size.
template <size_t Count>
std::vector<FactoryPresetSource> presetsOf(const PlaneLook (&looks)[Count])
{
    std::vector<FactoryPresetSource> presets;
    // Row numbers start at 0 in each table, so the first preset of every style has aspectStyle 0
    // and the kFive tones.
    for (size_t i = 0; i < Count; ++i)
        presets.push_back({ looks[i].name, FactoryPresetRecipe::xmlForm(lookKeys(looks[i], (int) i)), looks[i].photo });
    return presets;
}

// Cubes, squares, triangles and diamonds (tileStyle 0..3).
const PlaneLook cubeLooks[10] = {
    { "Cube-01", "0_White", 14, 0.20f, 0.00f, 0.40f, 0.10f, 0.50f, 0.50f, 0.30f, 0, 0, { 255, 255, 255 }, 0.15f, { 128, 128, 50 }, 0.00f, "coffee.png" },
    { "Cube-02", "1_Cream", 622, 0.35f, 0.20f, 0.30f, 0.15f, 0.60f, 0.40f, 0.50f, 1, 1, { 255, 255, 255 }, 0.35f, { 215, 155, 86 }, 0.15f, "chelsea.png" },
    { "Cube-03", "2_Gray", 1045, 0.15f, 0.10f, 0.50f, 0.05f, 0.45f, 0.60f, 0.20f, 2, 1, { 255, 255, 255 }, 0.45f, { 85, 215, 215 }, 1.00f, "astronaut.png" },
    { "Cube-04", "3_Kraft", 88, 0.45f, 0.15f, 0.20f, 0.20f, 0.70f, 0.70f, 0.60f, 3, 0, { 215, 86, 86 }, 0.40f, { 128, 128, 50 }, 0.10f, "coffee.png" },
    { "Cube-05", "4_Canvas", 1777, 0.10f, 0.30f, 0.45f, 0.10f, 0.35f, 0.30f, 0.10f, 0, 1, { 255, 255, 255 }, 0.55f, { 100, 215, 86 }, 0.20f, "chelsea.png" },
    { "Cube-06", "5_Charcoal", 501, 0.30f, 0.05f, 0.25f, 0.12f, 0.55f, 0.55f, 0.70f, 1, 0, { 125, 215, 185 }, 0.30f, { 215, 215, 86 }, 0.00f, "astronaut.png" },
    { "Cube-07", "0_White", 310, 0.25f, 0.25f, 0.35f, 0.18f, 0.80f, 0.45f, 0.40f, 2, 0, { 175, 36, 175 }, 0.25f, { 35, 215, 125 }, 0.05f, "coffee.png" },
    { "Cube-08", "1_Cream", 1460, 0.55f, 0.10f, 0.50f, 0.08f, 0.40f, 0.80f, 0.25f, 3, 1, { 255, 255, 255 }, 0.25f, { 175, 36, 175 }, 0.30f, "chelsea.png" },
    { "Cube-09", "2_Gray", 930, 0.18f, 0.40f, 0.15f, 0.22f, 0.65f, 0.35f, 0.55f, 0, 0, { 85, 215, 215 }, 0.50f, { 215, 86, 86 }, 1.00f, "astronaut.png" },
    { "Cube-10", "3_Kraft", 47, 0.40f, 0.20f, 0.40f, 0.15f, 0.50f, 0.65f, 0.05f, 1, 1, { 255, 255, 255 }, 0.60f, { 128, 128, 50 }, 0.05f, "coffee.png" },
};

// Circles, soft squares and hexagons (tileStyle 0..2); the second slider is the overlap.
const PlaneLook overlapLooks[14] = {
    { "Okkerlapping-01", "0_White", 204, 0.20f, 0.30f, 0.40f, 0.10f, 0.50f, 0.50f, 0.30f, 0, 1, { 255, 255, 255 }, 0.30f, { 128, 128, 50 }, 0.00f, "coffee.png" },
    { "Okkerlapping-02", "1_Cream", 731, 0.35f, 0.60f, 0.30f, 0.15f, 0.60f, 0.40f, 0.50f, 1, 1, { 255, 255, 255 }, 0.40f, { 215, 155, 86 }, 0.15f, "chelsea.png" },
    { "Okkerlapping-03", "2_Gray", 1187, 0.15f, 0.10f, 0.50f, 0.05f, 0.45f, 0.60f, 0.20f, 2, 0, { 174, 155, 25 }, 0.45f, { 85, 215, 215 }, 1.00f, "astronaut.png" },
    { "Okkerlapping-04", "3_Kraft", 66, 0.45f, 0.80f, 0.20f, 0.20f, 0.70f, 0.70f, 0.60f, 0, 0, { 215, 86, 86 }, 0.40f, { 128, 128, 50 }, 0.10f, "coffee.png" },
    { "Okkerlapping-05", "4_Canvas", 1890, 0.10f, 0.40f, 0.45f, 0.10f, 0.35f, 0.30f, 0.10f, 1, 1, { 255, 255, 255 }, 0.55f, { 100, 215, 86 }, 0.20f, "chelsea.png" },
    { "Okkerlapping-06", "5_Charcoal", 455, 0.30f, 0.20f, 0.25f, 0.12f, 0.55f, 0.55f, 0.70f, 2, 1, { 255, 255, 255 }, 0.30f, { 215, 215, 86 }, 0.00f, "astronaut.png" },
    { "Okkerlapping-07", "0_White", 298, 0.25f, 1.00f, 0.35f, 0.18f, 0.80f, 0.45f, 0.40f, 0, 0, { 125, 215, 185 }, 0.35f, { 35, 215, 125 }, 0.05f, "coffee.png" },
    { "Okkerlapping-08", "1_Cream", 1322, 0.55f, 0.50f, 0.50f, 0.08f, 0.40f, 0.80f, 0.25f, 1, 0, { 175, 36, 175 }, 0.25f, { 175, 36, 175 }, 0.30f, "chelsea.png" },
    { "Okkerlapping-09", "2_Gray", 977, 0.18f, 0.00f, 0.15f, 0.22f, 0.65f, 0.35f, 0.55f, 2, 1, { 255, 255, 255 }, 0.50f, { 215, 86, 86 }, 1.00f, "astronaut.png" },
    { "Okkerlapping-10", "3_Kraft", 15, 0.40f, 0.70f, 0.40f, 0.15f, 0.50f, 0.65f, 0.05f, 0, 1, { 255, 255, 255 }, 0.65f, { 128, 128, 50 }, 0.05f, "coffee.png" },
    { "Okkerlapping-11", "4_Canvas", 1601, 0.22f, 0.35f, 0.30f, 0.10f, 0.45f, 0.50f, 0.35f, 1, 0, { 215, 155, 86 }, 0.45f, { 215, 125, 86 }, 0.20f, "chelsea.png" },
    { "Okkerlapping-12", "5_Charcoal", 812, 0.50f, 0.25f, 0.45f, 0.20f, 0.60f, 0.40f, 0.65f, 2, 0, { 85, 215, 215 }, 0.35f, { 100, 215, 86 }, 0.00f, "astronaut.png" },
    { "Okkerlapping-13", "0_White", 1250, 0.12f, 0.90f, 0.25f, 0.12f, 0.35f, 0.60f, 0.15f, 0, 1, { 255, 255, 255 }, 0.70f, { 215, 215, 86 }, 0.10f, "coffee.png" },
    { "Okkerlapping-14", "1_Cream", 399, 0.38f, 0.45f, 0.35f, 0.06f, 0.70f, 0.75f, 0.45f, 1, 1, { 255, 255, 255 }, 0.20f, { 35, 215, 125 }, 0.25f, "chelsea.png" },
};

// Circles, suns, random shapes, flowers, puff balls and bullseyes (tileStyle 0..5).
const PlaneLook shapeLooks[12] = {
    { "Shape-01", "0_White", 501, 0.30f, 0.20f, 0.40f, 0.10f, 0.50f, 0.50f, 0.00f, 0, 1, { 255, 255, 255 }, 0.30f, { 128, 128, 50 }, 0.00f, "coffee.png" },
    { "Shape-02", "1_Cream", 77, 0.45f, 0.40f, 0.30f, 0.15f, 0.60f, 0.40f, 0.00f, 1, 0, { 215, 155, 86 }, 0.40f, { 215, 155, 86 }, 0.15f, "chelsea.png" },
    { "Shape-03", "2_Gray", 1390, 0.20f, 0.10f, 0.50f, 0.05f, 0.45f, 0.60f, 0.00f, 2, 1, { 255, 255, 255 }, 0.45f, { 85, 215, 215 }, 1.00f, "astronaut.png" },
    { "Shape-04", "3_Kraft", 912, 0.60f, 0.60f, 0.20f, 0.20f, 0.70f, 0.70f, 0.00f, 3, 1, { 255, 255, 255 }, 0.50f, { 128, 128, 50 }, 0.10f, "coffee.png" },
    { "Shape-05", "4_Canvas", 256, 0.15f, 0.30f, 0.45f, 0.10f, 0.35f, 0.30f, 0.00f, 4, 0, { 125, 215, 185 }, 0.35f, { 100, 215, 86 }, 0.20f, "chelsea.png" },
    { "Shape-06", "5_Charcoal", 1733, 0.35f, 0.00f, 0.25f, 0.12f, 0.55f, 0.55f, 0.00f, 5, 1, { 255, 255, 255 }, 0.30f, { 215, 215, 86 }, 0.00f, "astronaut.png" },
    { "Shape-07", "0_White", 640, 0.50f, 0.50f, 0.35f, 0.18f, 0.80f, 0.45f, 0.00f, 0, 0, { 175, 36, 175 }, 0.35f, { 35, 215, 125 }, 0.05f, "coffee.png" },
    { "Shape-08", "1_Cream", 1188, 0.25f, 0.20f, 0.50f, 0.08f, 0.40f, 0.80f, 0.00f, 1, 1, { 255, 255, 255 }, 0.25f, { 175, 36, 175 }, 0.30f, "chelsea.png" },
    { "Shape-09", "2_Gray", 33, 0.70f, 0.30f, 0.15f, 0.22f, 0.65f, 0.35f, 0.00f, 2, 0, { 85, 215, 215 }, 0.50f, { 215, 86, 86 }, 1.00f, "astronaut.png" },
    { "Shape-10", "3_Kraft", 1555, 0.40f, 0.70f, 0.40f, 0.15f, 0.50f, 0.65f, 0.00f, 3, 1, { 255, 255, 255 }, 0.65f, { 128, 128, 50 }, 0.05f, "coffee.png" },
    { "Shape-11", "4_Canvas", 420, 0.28f, 0.35f, 0.30f, 0.10f, 0.45f, 0.50f, 0.00f, 4, 1, { 255, 255, 255 }, 0.45f, { 215, 125, 86 }, 0.20f, "chelsea.png" },
    { "Shape-12", "5_Charcoal", 987, 0.55f, 0.25f, 0.45f, 0.20f, 0.60f, 0.40f, 0.00f, 5, 0, { 215, 215, 86 }, 0.35f, { 100, 215, 86 }, 0.00f, "astronaut.png" },
};

std::vector<FactoryPresetSource> shapePresets()
{
    // Every row of this table has a gradientStrength of 0.00. The rows step through tileStyle 0 to
    // 5 twice, which shows each shape in two presets.
    return presetsOf(shapeLooks);
}

// Circles, soft squares, squares, triangles and hexagons (tileStyle 0..4),
// each with its border (written first, as the style saves it).
struct PhotoLook
{
    // Held as a member, so addLookKeys() can be given this part alone and the border stays with
    // this style.
    PlaneLook look;
    float borderSize;
    // Written opaque through setColour(), like the other colours.
    Rgb border;
};

// The inner braces are the common look; the border's size and colour follow them. tileStyle goes
// through 0 to 4 twice, then 0 and 1, and then jumps to 3 and 4 for the last two rows.
const PhotoLook photoLooks[14] = {
    { { "Blokkia-01", "0_White", 120, 0.30f, 0.30f, 0.40f, 0.10f, 0.50f, 0.50f, 0.30f, 0, 1, { 255, 255, 255 }, 0.25f, { 128, 128, 50 }, 0.00f, "coffee.png" }, 0.25f, { 255, 255, 255 } },
    { { "Blokkia-02", "1_Cream", 845, 0.45f, 0.20f, 0.30f, 0.15f, 0.60f, 0.40f, 0.50f, 1, 1, { 255, 255, 255 }, 0.35f, { 215, 155, 86 }, 0.15f, "chelsea.png" }, 0.40f, { 40, 40, 40 } },
    { { "Blokkia-03", "2_Gray", 1301, 0.20f, 0.10f, 0.50f, 0.05f, 0.45f, 0.60f, 0.20f, 2, 0, { 174, 155, 25 }, 0.45f, { 85, 215, 215 }, 1.00f, "astronaut.png" }, 0.15f, { 255, 255, 255 } },
    { { "Blokkia-04", "3_Kraft", 57, 0.55f, 0.40f, 0.20f, 0.20f, 0.70f, 0.70f, 0.60f, 3, 0, { 215, 86, 86 }, 0.40f, { 128, 128, 50 }, 0.10f, "coffee.png" }, 0.50f, { 250, 240, 220 } },
    { { "Blokkia-05", "4_Canvas", 1980, 0.25f, 0.30f, 0.45f, 0.10f, 0.35f, 0.30f, 0.10f, 4, 1, { 255, 255, 255 }, 0.55f, { 100, 215, 86 }, 0.20f, "chelsea.png" }, 0.30f, { 20, 20, 20 } },
    { { "Blokkia-06", "5_Charcoal", 644, 0.35f, 0.15f, 0.25f, 0.12f, 0.55f, 0.55f, 0.70f, 0, 0, { 125, 215, 185 }, 0.30f, { 215, 215, 86 }, 0.00f, "astronaut.png" }, 0.60f, { 255, 215, 86 } },
    { { "Blokkia-07", "0_White", 333, 0.40f, 0.25f, 0.35f, 0.18f, 0.80f, 0.45f, 0.40f, 1, 1, { 255, 255, 255 }, 0.50f, { 35, 215, 125 }, 0.05f, "coffee.png" }, 0.20f, { 175, 36, 175 } },
    { { "Blokkia-08", "1_Cream", 1453, 0.60f, 0.10f, 0.50f, 0.08f, 0.40f, 0.80f, 0.25f, 2, 1, { 255, 255, 255 }, 0.25f, { 175, 36, 175 }, 0.30f, "chelsea.png" }, 0.80f, { 255, 255, 255 } },
    { { "Blokkia-09", "2_Gray", 906, 0.30f, 0.45f, 0.15f, 0.22f, 0.65f, 0.35f, 0.55f, 3, 1, { 255, 255, 255 }, 0.50f, { 215, 86, 86 }, 1.00f, "astronaut.png" }, 0.35f, { 30, 30, 60 } },
    { { "Blokkia-10", "3_Kraft", 29, 0.50f, 0.20f, 0.40f, 0.15f, 0.50f, 0.65f, 0.05f, 4, 0, { 215, 155, 86 }, 0.45f, { 128, 128, 50 }, 0.05f, "coffee.png" }, 0.45f, { 255, 255, 255 } },
    { { "Blokkia-11", "4_Canvas", 1690, 0.22f, 0.35f, 0.30f, 0.10f, 0.45f, 0.50f, 0.35f, 0, 1, { 255, 255, 255 }, 0.40f, { 215, 125, 86 }, 0.20f, "chelsea.png" }, 0.10f, { 215, 86, 86 } },
    { { "Blokkia-12", "5_Charcoal", 404, 0.45f, 0.25f, 0.45f, 0.20f, 0.60f, 0.40f, 0.65f, 1, 0, { 85, 215, 215 }, 0.35f, { 100, 215, 86 }, 0.00f, "astronaut.png" }, 0.55f, { 240, 240, 240 } },
    { { "Blokkia-13", "0_White", 1201, 0.35f, 0.50f, 0.25f, 0.12f, 0.35f, 0.60f, 0.15f, 3, 1, { 255, 255, 255 }, 0.60f, { 215, 215, 86 }, 0.10f, "coffee.png" }, 0.70f, { 85, 215, 215 } },
    { { "Blokkia-14", "1_Cream", 88, 0.28f, 0.15f, 0.35f, 0.06f, 0.70f, 0.75f, 0.45f, 4, 1, { 255, 255, 255 }, 0.20f, { 35, 215, 125 }, 0.25f, "chelsea.png" }, 0.25f, { 60, 40, 20 } },
};

// Does not use presetsOf(), because each set needs its border keys before the common ones.
std::vector<FactoryPresetSource> photoPresets()
{
    std::vector<FactoryPresetSource> presets;
    // Counted by hand, since the loop runs over the rows themselves. It plays the same part as the
    // row number in presetsOf().
    int index = 0;
    for (const auto& photo : photoLooks)
    {
        SxPropertySet set;
        // The border must go into the set before addLookKeys() is called to keep the order in
        // which the style saves its keys.
        setColour(set, "borderColor", photo.border);
        set.setFloat("borderSize", photo.borderSize);
        // Passes the number before it is raised, so the first row gets 0: "Blokkia-01" has
        // aspectStyle 0 and kFive, "Blokkia-02" has 1 and kWarm.
        addLookKeys(set, photo.look, index++);
        presets.push_back({ photo.look.name, FactoryPresetRecipe::xmlForm(set), photo.look.photo });
    }
    return presets;
}

std::vector<FactoryPresetSource> planePresets()
{
    // Gives thirteen presets, though the last is named "Plane-15".
    return presetsOf(planeLooks);
}

std::vector<FactoryPresetSource> cubePresets()
{
    // The names have no gaps here, so the row number is the name's number less one: "Cube-07" is
    // row 6, with aspectStyle 2 and the kFive tones.
    return presetsOf(cubeLooks);
}

std::vector<FactoryPresetSource> overlapPresets()
{
    // The overlap values are still written under the key "gutterSize", so "Okkerlapping-07" stores
    // 1.00 there.
    return presetsOf(overlapLooks);
}
}

// The macro turns the class name into text, so no style header is needed here and the compiler
// does not check the spelling. A name that EffectStyleFactory does not know comes to light when
// the worker for that key reports it and fails.
VARN_FACTORY_PRESETS(Blokkia_Plane, "", planePresets);
VARN_FACTORY_PRESETS(Blokkert, "", cubePresets);
VARN_FACTORY_PRESETS(Okkerlapping, "", overlapPresets);
VARN_FACTORY_PRESETS(OkkiaShapes, "", shapePresets);
// The empty folder text stands for the style's own preset folder, as in the lines above; together
// with the class name it makes the key the tables are registered under.
VARN_FACTORY_PRESETS(PhotoGrid, "", photoPresets);
