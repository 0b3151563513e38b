// Factory presets of the cubist styles: "Plane-01" .. "Plane-15" (thirteen of
// them) of Blokkia_Plane, XML property lists of the tile, tint, shadow and
// paper settings.

#include "FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"

namespace
{
struct Rgb
{
    int r, g, b;
};

void setColour(SxPropertySet& set, const juce::String& name, Rgb c)
{
    set.setInt(name + ".red", c.r);
    set.setInt(name + ".green", c.g);
    set.setInt(name + ".blue", c.b);
    set.setInt(name + ".alpha", 255);
}

struct PlaneLook
{
    const char* name;
    const char* paper;
    int seed;
    float tileSize, gutterSize, imageVariation, imageShift, dropShadowStrength, dropShadowHeight, gradientStrength;
    int tileStyle, colorStyle;
    Rgb sepia;
    float sepiaStrength;
    Rgb tint;
    float tintStrength;
    const char* photo;
};

const Rgb kFive[5] = { { 0, 0, 255 }, { 255, 0, 248 }, { 0, 255, 0 }, { 255, 127, 0 }, { 127, 0, 127 } };
const Rgb kWarm[5] = { { 215, 125, 86 }, { 215, 155, 86 }, { 174, 155, 25 }, { 215, 86, 86 }, { 175, 36, 175 } };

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

std::vector<FactoryPresetSource> planePresets()
{
    std::vector<FactoryPresetSource> presets;
    int index = 0;
    for (const auto& look : planeLooks)
    {
        SxPropertySet set;
        set.setString("backgroundFileName", juce::String(look.paper) + ".jpg");
        set.setInt("seed", look.seed);
        set.setFloat("tileSize", look.tileSize);
        set.setFloat("gutterSize", look.gutterSize);
        set.setFloat("imageVariation", look.imageVariation);
        set.setFloat("imageShift", look.imageShift);
        set.setFloat("tileRotation", 0.25f);
        set.setFloat("dropShadowStrength", look.dropShadowStrength);
        set.setFloat("dropShadowHeight", look.dropShadowHeight);
        set.setFloat("gradientStrength", look.gradientStrength);
        set.setInt("aspectStyle", index % 4);
        set.setInt("tileStyle", look.tileStyle);
        setColour(set, "sepiaColor", look.sepia);
        set.setFloat("sepiaStrength", look.sepiaStrength);
        setColour(set, "paperTintColor", look.tint);
        set.setFloat("paperTintStrength", look.tintStrength);
        set.setInt("paperStyle", 0);
        set.setInt("colorStyle", look.colorStyle);
        const Rgb* tones = index % 2 == 0 ? kFive : kWarm;
        for (int i = 0; i < 5; ++i)
            setColour(set, "color" + juce::String(i + 1), tones[i]);
        set.setInt("tileCount", 0);
        presets.push_back({ look.name, FactoryPresetRecipe::xmlForm(set), look.photo });
        ++index;
    }
    return presets;
}
}

VARN_FACTORY_PRESETS(Blokkia_Plane, "", planePresets);
