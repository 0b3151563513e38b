// Factory presets of the comics styles: property lists with the comics keys
// (papers stored with their ".jpg" ending) and the six-colour list keys, which
// only the pop styles read.

#include "../FactoryPresetRecipe.h"

#include "effects/comics/Comic.h"
#include "effects/comics/Halftone.h"
#include "effects/comics/NoirComics.h"
#include "effects/comics/PopComics.h"
#include "effects/comics/PulpComics.h"
#include "ui/PackedColour.h"

#include <vector>

namespace
{
// One row of settings shared by all five comics styles. The paper is named without its ending, the
// tint is red, green and blue in 0..255, and photo is the picture for the thumbnail rather than a
// key of the preset.
struct Look
{
    const char* paper;
    float numColors, outlineSize, blackThreshold, contrast;
    int dotStyle, dotSize;
    float lineAngle;
    float borderInset, borderWidth, borderRadius;
    int tint[3];
    float tintStrength;
    const char* photo;
};

// The comics keys of a look and the colour list; hueShift rides along at 0.
SxPropertySet lookSet(const Look& look, const std::vector<uint32_t>& colours)
{
    SxPropertySet set;
    // The size goes with keys numbered from 0: six colours give "colorListColor0.red" up to
    // "colorListColor5.alpha".
    set.setInt("ColorListSize", (int) colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
    {
        const juce::String key = "colorListColor" + juce::String((int) i);
        set.setInt(key + ".red", packedRed(colours[i]));
        set.setInt(key + ".green", packedGreen(colours[i]));
        set.setInt(key + ".blue", packedBlue(colours[i]));
        set.setInt(key + ".alpha", packedAlpha(colours[i]));
    }
    // The table's "03" is stored as "03.jpg".
    set.setString("textureFileName", juce::String(look.paper) + ".jpg");
    set.setFloat("numColors", look.numColors);
    set.setFloat("outlineSize", look.outlineSize);
    set.setFloat("blackThreshold", look.blackThreshold);
    set.setFloat("hueShift", 0.0f);
    set.setInt("dotStyle", look.dotStyle);
    set.setInt("dotSize", look.dotSize);
    set.setFloat("lineAngle", look.lineAngle);
    // The border is opaque black in every look; only its inset, width and radius vary.
    for (const char* channel : { ".red", ".green", ".blue" })
        set.setInt(juce::String("borderColor") + channel, 0);
    set.setInt("borderColor.alpha", 255);
    set.setFloat("borderInset", look.borderInset);
    set.setFloat("borderWidth", look.borderWidth);
    set.setFloat("borderRadius", look.borderRadius);
    set.setInt("textureColor.red", look.tint[0]);
    set.setInt("textureColor.green", look.tint[1]);
    set.setInt("textureColor.blue", look.tint[2]);
    set.setInt("textureColor.alpha", 255);
    set.setFloat("textureTintStrength", look.tintStrength);
    // The Noir presets write this key a second time in noirKeys(), with a value that depends on
    // the preset number instead of the look.
    set.setFloat("contrast", look.contrast);
    set.setInt("placementPointSize", 0);
    return set;
}

std::vector<uint32_t> defaultColours()
{
    // popColours() picks entries 0 to 5 from this list, so the style's default array must hold at
    // least six colours.
    return { std::begin(PopComics::defaultColors), std::end(PopComics::defaultColors) };
}

// Twelve looks: papers, screens, sizes and borders all differ.
const Look kLooks[12] = {
    { "03", 0.50f, 0.45f, 0.30f, 0.25f, 0, 2, 0.08f, 0.25f, 0.25f, 0.10f, { 230, 220, 200 }, 0.55f, "coffee.png" },
    { "01", 0.30f, 0.35f, 0.40f, 0.15f, 1, 1, 0.30f, 0.20f, 0.15f, 0.00f, { 215, 205, 190 }, 0.60f, "chelsea.png" },
    { "04", 0.70f, 0.60f, 0.25f, 0.40f, 2, 1, 0.10f, 0.30f, 0.30f, 0.15f, { 225, 200, 170 }, 0.65f, "coffee.png" },
    { "02", 0.45f, 0.25f, 0.50f, 0.10f, 0, 1, 0.20f, 0.15f, 0.10f, 0.05f, { 240, 240, 240 }, 0.45f, "astronaut.png" },
    { "05", 0.20f, 0.55f, 0.35f, 0.30f, 1, 2, 0.42f, 0.28f, 0.22f, 0.12f, { 200, 210, 220 }, 0.70f, "chelsea.png" },
    { "06", 0.60f, 0.40f, 0.20f, 0.35f, 2, 2, 0.05f, 0.22f, 0.05f, 0.00f, { 230, 200, 200 }, 0.50f, "coffee.png" },
    { "07", 0.35f, 0.70f, 0.45f, 0.20f, 0, 0, 0.15f, 0.18f, 0.25f, 0.20f, { 205, 205, 200 }, 0.75f, "astronaut.png" },
    { "14", 0.55f, 0.50f, 0.30f, 0.45f, 1, 0, 0.35f, 0.30f, 0.18f, 0.08f, { 220, 190, 150 }, 0.55f, "coffee.png" },
    { "00_Gray", 0.40f, 0.45f, 0.35f, 0.25f, 0, 2, 0.10f, 0.35f, 0.20f, 0.10f, { 255, 255, 255 }, 1.0f, "chelsea.png" },
    { "03", 0.80f, 0.30f, 0.15f, 0.15f, 2, 0, 0.25f, 0.12f, 0.12f, 0.25f, { 235, 225, 205 }, 0.40f, "astronaut.png" },
    { "01", 0.25f, 0.65f, 0.55f, 0.40f, 1, 2, 0.20f, 0.25f, 0.35f, 0.00f, { 210, 215, 200 }, 0.65f, "coffee.png" },
    { "04", 0.50f, 0.50f, 0.30f, 0.30f, 0, 1, 0.12f, 0.20f, 0.20f, 0.05f, { 230, 215, 190 }, 0.60f, "chelsea.png" },
};

// Builds count presets named from the prefix. Preset i takes look i % 12 and the colours that
// colours(i) returns; extra may be null and otherwise adds the keys of one style. colours is
// called without a check and must be given.
std::vector<FactoryPresetSource> looks(const char* prefix, int count, void (*extra)(SxPropertySet&, int),
                                       std::vector<uint32_t> (*colours)(int))
{
    std::vector<FactoryPresetSource> list;
    for (int i = 0; i < count; ++i)
    {
        SxPropertySet set = lookSet(kLooks[i % 12], colours(i));
        // Runs after the common keys are in place, so it can replace them as well as add new ones.
        if (extra != nullptr)
            extra(set, i);
        // Names count from 1 while i counts from 0: prefix "Pop " with i = 9 gives "Pop 10".
        list.push_back({ FactoryPresetRecipe::numbered(prefix, i + 1), FactoryPresetRecipe::xmlForm(set),
                         kLooks[i % 12].photo });
    }
    return list;
}

std::vector<uint32_t> plainColours(int)
{
    // The same colours for every preset; the index is there only to fit the signature looks()
    // expects.
    return defaultColours();
}

// The pop palettes: the defaults in twelve different orders.
std::vector<uint32_t> popColours(int i)
{
    // Each row holds 0 to 5 once, so a palette reorders the defaults without dropping or repeating
    // one.
    static const int orders[12][6] = { { 0, 1, 2, 3, 4, 5 }, { 1, 0, 3, 2, 5, 4 }, { 4, 3, 0, 1, 2, 5 },
                                       { 2, 0, 1, 5, 3, 4 }, { 5, 1, 0, 2, 4, 3 }, { 3, 4, 5, 0, 1, 2 },
                                       { 0, 2, 4, 1, 3, 5 }, { 1, 3, 5, 0, 2, 4 }, { 4, 0, 2, 1, 5, 3 },
                                       { 2, 5, 3, 4, 0, 1 }, { 5, 4, 3, 2, 1, 0 }, { 3, 1, 4, 5, 2, 0 } };
    const auto base = defaultColours();
    std::vector<uint32_t> out;
    // For i = 1 the row is 1, 0, 3, 2, 5, 4, so the first two defaults change places, then the
    // next two, then the last two.
    for (int k : orders[i % 12])
        out.push_back(base[(size_t) k]);
    return out;
}

// Pulp palettes: earthy printed inks of old adventure magazines.
std::vector<uint32_t> pulpColours(int i)
{
    static const int inks[12][3] = { { 40, 30, 60 },   { 150, 40, 30 },  { 210, 160, 60 }, { 230, 210, 160 },
                                     { 60, 100, 110 }, { 120, 80, 50 },  { 180, 90, 60 },  { 90, 120, 70 },
                                     { 240, 190, 120 }, { 30, 60, 90 },  { 200, 60, 60 },  { 160, 150, 120 } };
    std::vector<uint32_t> out;
    for (int k = 0; k < 6; ++k)
    {
        // Steps of 7 through twelve inks do not repeat within six picks, as 7 and 12 share no
        // factor. Preset 0 takes inks 0, 7, 2, 9, 4, 11. The step of 5 starts each of the twelve
        // presets at a different ink: preset 1 begins at 5.
        const int* ink = inks[(i * 5 + k * 7) % 12];
        out.push_back(packedFromChannels(ink[0], ink[1], ink[2], 255));
    }
    return out;
}

void noirKeys(SxPropertySet& set, int i)
{
    // Ten tones for twelve presets, so "Noir 11" and "Noir 12" use the first two again, with other
    // hues and strengths.
    static const int tones[10][3] = { { 225, 175, 55 },  { 215, 186, 186 }, { 200, 215, 186 }, { 215, 215, 186 },
                                      { 185, 215, 215 }, { 215, 125, 186 }, { 125, 215, 185 }, { 175, 136, 175 },
                                      { 215, 155, 86 },  { 185, 215, 185 } };
    static const float hues[12] = { 0.0f, 0.08f, 0.58f, 0.98f, 0.33f, 0.12f, 0.62f, 0.02f, 0.5f, 0.9f, 0.15f, 0.7f };
    set.setFloat("colorHue", hues[i % 12]);
    // Runs from 0.30 to 0.65 and starts again at the ninth preset, whereas contrast below runs
    // from 0.30 to 0.75 and starts again at the eleventh.
    set.setFloat("colorVariance", 0.3f + 0.05f * (float) (i % 8));
    set.setFloat("contrast", 0.3f + 0.05f * (float) (i % 10));
    const int* tone = tones[i % 10];
    set.setInt("sepiaColor.red", tone[0]);
    set.setInt("sepiaColor.green", tone[1]);
    set.setInt("sepiaColor.blue", tone[2]);
    set.setInt("sepiaColor.alpha", 255);
    // Grows with the plain index and does not wrap: the twelfth preset gets 0.75 + 0.22 = 0.97.
    // More than thirteen presets would take it above 1.
    set.setFloat("sepiaStrength", 0.75f + 0.02f * (float) i);
}

std::vector<FactoryPresetSource> comicPresets()
{
    auto list = looks("Comic ", 11, nullptr, plainColours);
    // A square crop look: a wide margin and a heavy border.
    Look square = kLooks[0];
    // Changes a copy, so the table row that "Comic 01" uses stays as it is. Both the inset and the
    // width are larger than in any row of the table.
    square.borderInset = 0.45f;
    square.borderWidth = 0.4f;
    square.borderRadius = 0.0f;
    // Added by hand because the name has no number. The photograph is the one of the row that was
    // copied.
    list.push_back({ "Crop Photo Square", FactoryPresetRecipe::xmlForm(lookSet(square, defaultColours())),
                     "coffee.png" });
    return list;
}

std::vector<FactoryPresetSource> halftonePresets()
{
    // Uses the first eight looks of the table.
    return looks("Halftone ", 8, nullptr, plainColours);
}

std::vector<FactoryPresetSource> noirPresets()
{
    return looks("Noir ", 12, noirKeys, plainColours);
}

std::vector<FactoryPresetSource> popPresets()
{
    return looks("Pop ", 12, nullptr, popColours);
}

std::vector<FactoryPresetSource> pulpPresets()
{
    return looks("Pulp ", 12, nullptr, pulpColours);
}
}

// Each line stores a style's class name and a pointer to its function before main() starts; the
// presets themselves are built only when a worker calls that function. The class name is turned
// into text and must match the name the style is registered under in EffectStyleFactory, or the
// worker for it fails.
VARN_FACTORY_PRESETS(Comic, "", comicPresets);
VARN_FACTORY_PRESETS(Halftone, "", halftonePresets);
VARN_FACTORY_PRESETS(NoirComics, "", noirPresets);
VARN_FACTORY_PRESETS(PopComics, "", popPresets);
VARN_FACTORY_PRESETS(PulpComics, "", pulpPresets);
