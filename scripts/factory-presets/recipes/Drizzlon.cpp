// Factory presets of the rain styles: "VER2" files whose settings hold the
// layer keys, then the rain keys in the order the style saves them
// ("romanticStrength" first for the romantic style, the vintage layer's
// settings as one-line XML under "vintagePreset" last for the vintage one).

#include "../FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"

namespace
{
// Channels are saved as separate whole numbers without clamping, so the tables must stay within 0
// to 255.
struct Rgb
{
    int red, green, blue;
};

// Hand-written looks are filled by position, with ten floats in a row after the cloud, so a new
// field in the middle would shift the values behind it.
struct RainLook
{
    const char* cloud;
    // Some keys differ from the field names: cloudStrength is saved as textureStrength, darken as
    // brightnessStrength and vignette as spotlightStrength.
    float strength, thickness, length, angle, fade, cloudStrength, saturation, darken, contrast, vignette;
    Rgb tone;
    float toneStrength;
    Rgb rain;
    Rgb vignetteColour;
    float vignetteColourStrength;
};

// Joins the channel to the name without a dot, so "toneColor" gives toneColorRed, toneColorGreen,
// toneColorBlue and toneColorAlpha. The vintage layer uses a dotted form instead, so the two
// helpers can't replace each other.
void setColour(SxPropertySet& set, const char* name, Rgb c)
{
    const juce::String key(name);
    set.setInt(key + "Red", c.red);
    set.setInt(key + "Green", c.green);
    set.setInt(key + "Blue", c.blue);
    set.setInt(key + "Alpha", 255);
}

// Writes the keys in saved order, so the order of the calls matters. A null romantic means the key
// is left out, which a plain float couldn't express since 0 would be a value.
SxPropertySet rainSet(const RainLook& look, const float* romantic)
{
    SxPropertySet set;
    if (romantic != nullptr)
        set.setFloat("romanticStrength", *romantic);
    set.setString("layerName", "");
    set.setFloat("layerOpacity", 0.0f);
    set.setInt("visible", 1);
    // The cloud name is saved bare, without the folder and ".jpg" that the snow presets add.
    set.setString("grungeFileName", look.cloud);
    set.setFloat("strength", look.strength);
    set.setFloat("rainThickness", look.thickness);
    set.setFloat("rainLength", look.length);
    set.setFloat("rainAngle", look.angle);
    set.setFloat("rainFade", look.fade);
    set.setFloat("textureStrength", look.cloudStrength);
    set.setFloat("saturationStrength", look.saturation);
    set.setFloat("brightnessStrength", look.darken);
    set.setFloat("contrastStrength", look.contrast);
    set.setFloat("spotlightStrength", look.vignette);
    setColour(set, "toneColor", look.tone);
    set.setFloat("toneColorStrength", look.toneStrength);
    setColour(set, "rainColor", look.rain);
    // The key is spelled "vingette" here and in the snow presets; another spelling would be
    // another key.
    setColour(set, "vingetteColor", look.vignetteColour);
    set.setFloat("vingetteColorStrength", look.vignetteColourStrength);
    return set;
}

const char* const photos[] = { "coffee.png", "chelsea.png", "astronaut.png" };

// The 22 entries are matched by the modulus in seriesLook(), so a change in length must be made
// there too. The last two names differ in their separator, "-R" and "_R".
const char* const clouds[] = { "cloud-01", "cloud-02", "cloud-03", "cloud-04", "cloud-05",   "cloud-06",
                               "cloud-07", "cloud-08", "cloud-09", "cloud-10", "cloud-11",   "cloud-12",
                               "cloud-13", "cloud-14", "cloud-15", "cloud-16", "cloud-17",   "cloud-18",
                               "cloud-19", "cloud-20", "cloud-08-R", "cloud-10_R" };

// A look of the series: light showers and light rain are thin, short and
// bright; heavier showers are dense, long, dark and clouded. Each preset
// walks a different mix of tone, direction and sky.
RainLook seriesLook(int index, bool heavy)
{
    // Maps an index to a repeating value from 0 to 1: for index 3, wave(2, 5) is (6 % 5) / 4 =
    // 0.25. The period must be above 1 or the division is by zero. If step and period share a
    // factor, fewer values occur and 1 isn't reached: wave(3, 6) gives only 0 and 0.6.
    const auto wave = [index](int step, int period) { return (float) ((index * step) % period) / (float) (period - 1); };
    RainLook look {};
    // 7 and 22 share no factor, so 22 successive indexes visit every cloud before one repeats.
    // Index 2 as a light look takes entry 14, "cloud-15"; the heavy offset of 3 moves the same
    // index to another sky.
    look.cloud = clouds[(index * 7 + (heavy ? 3 : 0)) % 22];
    // In these pairs the first number is the lowest value and the second the span: heavy strength
    // runs from 0.6 to 1.0, light from 0.3 to 0.65.
    look.strength = heavy ? 0.6f + 0.4f * wave(3, 5) : 0.3f + 0.35f * wave(2, 5);
    look.thickness = heavy ? 0.45f + 0.5f * wave(2, 7) : 0.05f + 0.35f * wave(3, 7);
    look.length = heavy ? 0.5f + 0.5f * wave(5, 6) : 0.1f + 0.6f * wave(4, 6);
    // The angle leans both ways, from -0.3 at index 0 up to 0.3, whether the rain is heavy or not.
    look.angle = -0.3f + 0.6f * wave(3, 8);
    look.fade = heavy ? 0.5f + 0.45f * wave(2, 5) : 0.2f + 0.4f * wave(3, 5);
    look.cloudStrength = heavy ? 0.55f + 0.4f * wave(3, 4) : 0.3f + 0.4f * wave(1, 4);
    look.saturation = heavy ? 0.25f + 0.45f * wave(4, 5) : 0.55f + 0.4f * wave(2, 5);
    look.darken = heavy ? 0.55f + 0.45f * wave(2, 4) : 0.2f + 0.5f * wave(3, 4);
    look.contrast = 0.3f + 0.6f * wave(5, 7);
    look.vignette = heavy ? 0.5f + 0.45f * wave(3, 5) : 0.15f + 0.45f * wave(2, 5);
    const Rgb tones[] = { { 70, 30, 0 }, { 40, 60, 90 }, { 90, 80, 40 }, { 30, 70, 70 }, { 100, 60, 80 }, { 55, 55, 60 } };
    look.tone = tones[index % 6];
    // wave(3, 6) depends only on odd or even, so the strength is 0.2 for even indexes and 0.5 for
    // odd ones. As six tones alternate the same way, each tone keeps one strength.
    look.toneStrength = 0.2f + 0.5f * wave(3, 6);
    const Rgb rains[] = { { 127, 127, 127 }, { 200, 210, 220 }, { 150, 175, 180 }, { 230, 230, 225 }, { 110, 120, 140 } };
    look.rain = rains[(index * 2) % 5];
    const Rgb vignettes[] = { { 0, 0, 0 }, { 20, 25, 40 }, { 60, 50, 40 }, { 255, 255, 255 } };
    look.vignetteColour = vignettes[index % 4];
    look.vignetteColourStrength = 0.25f + 0.5f * wave(2, 9);
    return look;
}

// The index here only picks the photo; callers often pass a different one to seriesLook().
FactoryPresetSource rainPreset(const juce::String& name, const RainLook& look, int index, const float* romantic = nullptr)
{
    return { name, FactoryPresetRecipe::ver2Form(rainSet(look, romantic)), photos[index % 3] };
}

std::vector<FactoryPresetSource> rainShowerPresets()
{
    std::vector<FactoryPresetSource> presets;
    presets.push_back(rainPreset("Light Shower 01",
                                 { "cloud-19", 0.572317f, 0.108965f, 0.913588f, -0.144705f, 0.445817f, 0.67f, 0.790771f,
                                   0.928966f, 0.75389f, 0.19f, { 107, 100, 36 }, 0.628729f, { 154, 179, 179 },
                                   { 255, 255, 255 }, 0.454738f },
                                 0));
    // Starts at 2 because number 01 is written by hand above.
    for (int i = 2; i <= 9; ++i)
        presets.push_back(rainPreset(FactoryPresetRecipe::numbered("Light Shower ", i), seriesLook(i, false), i));
    // The offset gives the heavy showers look indexes 10 to 22, clear of the 2 to 9 used by the
    // light ones.
    for (int i = 1; i <= 13; ++i)
        presets.push_back(rainPreset(FactoryPresetRecipe::numbered("Rain Shower ", i), seriesLook(i + 9, true), i));
    return presets;
}

std::vector<FactoryPresetSource> romanticRainPresets()
{
    std::vector<FactoryPresetSource> presets;
    // Needs a variable because rainPreset() takes a pointer. The value is read during the call, so
    // a local is enough.
    const float first = 1.0f;
    presets.push_back(rainPreset("Light Rain 01",
                                 { "cloud-08-R", 1.0f, 0.31f, 0.25f, -0.18f, 0.334871f, 0.7f, 0.58f, 1.0f, 0.64f, 0.29f,
                                   { 232, 226, 195 }, 0.5f, { 207, 249, 209 }, { 160, 156, 135 }, 0.337979f },
                                 0, &first));
    for (int i = 2; i <= 16; ++i)
    {
        // Runs from 0.45 to 1.0: i = 5 gives 15 % 8 = 7 and so 1.0, i = 8 gives 0 and so 0.45.
        const float romantic = 0.45f + 0.55f * (float) ((i * 3) % 8) / 7.0f;
        presets.push_back(rainPreset(FactoryPresetRecipe::numbered("Light Rain ", i), seriesLook(i + 3, false), i,
                                     &romantic));
    }
    for (int i = 1; i <= 13; ++i)
    {
        const float romantic = 0.6f + 0.4f * (float) ((i * 5) % 6) / 5.0f;
        // Every third preset is a heavy look, numbers 3, 6, 9 and 12.
        presets.push_back(rainPreset(FactoryPresetRecipe::numbered("Romantic Rain ", i), seriesLook(i + 20, i % 3 == 0),
                                     i, &romantic));
    }
    return presets;
}
// The vintage layer of a vintage rain preset: full texture, fade and image
// age, its age colour and strength those of the rain's tone.
struct VintageLook
{
    const char* overlay;
    const char* border;
    float contrast;
};

// Builds the nested layer as a set of its own, because names such as "strength", "textureStrength"
// and "layerName" occur in the rain keys too and would clash in one set.
SxPropertySet vintageSet(const VintageLook& look, Rgb age, float strength)
{
    SxPropertySet set;
    set.setString("layerName", "");
    set.setFloat("layerOpacity", 0.0f);
    set.setInt("visible", 1);
    set.setString("backGroundFileName", look.overlay);
    set.setString("borderFileName", look.border);
    const auto dotted = [&set](const char* name, Rgb c) {
        const juce::String key(name);
        set.setInt(key + ".red", c.red);
        set.setInt(key + ".green", c.green);
        set.setInt(key + ".blue", c.blue);
        set.setInt(key + ".alpha", 255);
    };
    dotted("ageColor", age);
    dotted("paperColor", { 0, 0, 0 });
    set.setFloat("paperStrength", 1.0f);
    set.setFloat("textureStrength", 1.0f);
    set.setFloat("strength", strength);
    set.setFloat("imageFadeOut", 1.0f);
    set.setFloat("outlineStrength", 0.25f);
    set.setFloat("imageFade", 1.0f);
    set.setInt("mergeStyle", 0);
    set.setFloat("contrast", look.contrast);
    return set;
}

FactoryPresetSource vintageRainPreset(const juce::String& name, const RainLook& rain, const VintageLook& vintage,
                                      int index)
{
    SxPropertySet set = rainSet(rain, nullptr);
    // Added after rainSet() so that it comes last. The age colour and strength are read from the
    // rain look, so any change to its tone must be made before this call.
    set.setChildXml("vintagePreset", vintageSet(vintage, rain.tone, rain.toneStrength));
    return { name, FactoryPresetRecipe::ver2Form(set), photos[index % 3] };
}

std::vector<FactoryPresetSource> vintageRainPresets()
{
    std::vector<FactoryPresetSource> presets;
    presets.push_back(vintageRainPreset("Vintage Rain 01",
                                        { "cloud-03", 0.94f, 0.286001f, 0.48f, -0.112847f, 0.464464f, 0.691866f,
                                          0.65973f, 0.163977f, 0.599583f, 0.0491707f, { 99, 99, 58 }, 0.340336f,
                                          { 189, 189, 189 }, { 0, 0, 0 }, 0.698495f },
                                        { "Aged-Paper14", "40-border-v3", 0.390864f }, 0));
    // Papers and borders of the vintage style's own presets; old prints in
    // warm, green and cold ages.
    const VintageLook looks[] = {
        { "grunge-02", "47-border-v3", 0.2f },       { "Aged-Paper01", "photo-border-01a", 0.35f },
        { "vignette-03b", "40-border-v3", 0.45f },   { "Fold-Paper02", "aged-paper-03", 0.3f },
        { "Aged-Paper21", "0a-none", 0.55f },        { "grunge-07", "54-border-v3", 0.25f },
        { "leather-02", "overlay-21", 0.4f },        { "paper-02b", "photo-border-03", 0.5f },
        { "overlay-25", "overlay-20a", 0.3f },       { "Paper03", "52c-border-v3", 0.6f },
        { "sketch01", "0a-none", 0.2f },             { "paper-04a", "49-border-v3", 0.45f },
        { "sketch03", "50-border-v3", 0.35f },       { "Fold-Paper01", "49-border-v3", 0.5f },
        { "sketch05", "0a-none", 0.25f },            { "sketch06", "58-border-v3", 0.4f },
        { "sketch08", "aged-paper-04", 0.55f },      { "vignette-00", "aged-paper-03", 0.3f },
        { "Fold-Paper04", "photo-border-02", 0.45f }, { "Aged-Paper00", "53-border-v3", 0.35f },
    };
    // Ten ages, matched by the % 10 below. Steps of 3 visit all ten before repeating; i = 2 takes
    // entry 6, { 93, 73, 70 }.
    const Rgb ages[] = { { 170, 130, 0 }, { 79, 77, 47 },  { 94, 99, 34 },  { 47, 45, 21 },
                         { 113, 109, 65 }, { 66, 69, 73 }, { 93, 73, 70 },  { 95, 97, 49 },
                         { 121, 119, 68 }, { 45, 69, 50 } };
    // i runs from 2 to 21 and looks[i - 2] from 0 to 19, exactly the twenty rows above. Raising
    // the limit without adding rows would read past the array.
    for (int i = 2; i <= 21; ++i)
    {
        RainLook rain = seriesLook(i + 5, i % 4 == 0);
        rain.tone = ages[(i * 3) % 10];
        // Runs from 0.3 to 0.8: i = 2 gives 14 % 9 = 5, so 0.3 + 0.5 * 5 / 8 = 0.6125.
        rain.toneStrength = 0.3f + 0.5f * (float) ((i * 7) % 9) / 8.0f;
        // Replaces the colour of the series, which would be white for i = 2 (look index 7, 7 % 4 =
        // 3). Its strength is kept.
        rain.vignetteColour = { 0, 0, 0 };
        presets.push_back(vintageRainPreset(FactoryPresetRecipe::numbered("Vintage Rain ", i), rain, looks[i - 2], i));
    }
    return presets;
}
}

VARN_FACTORY_PRESETS(RainScreen, "", rainShowerPresets);
VARN_FACTORY_PRESETS(DreamRain, "", romanticRainPresets);
VARN_FACTORY_PRESETS(VintageRain, "", vintageRainPresets);
