// Factory presets of the soft-glow photo looks: XML property lists with the
// frame keys (strength, saturation, vignette, border, shadow, soft focus and
// their colours), one centred spotlight ellipse in the 1000 x 1000 frame, and
// each look's own keys. The values come from a small seeded walk per look so
// that the twenty presets of a look differ from one another and stay inside
// the ranges that look good.

#include "../FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace
{
// A deterministic value stream for one look.
struct Walk
{
    // The state is unsigned and 32 bits wide, so the step in next() wraps by definition instead of
    // overflowing. The same seed thus repeats the same values, and a look's presets stay the same
    // from run to run.
    uint32_t state;
    // Returns a value from 0 up to but not including 1: the top 24 bits of the state, which a
    // float holds exactly, divided by 2^24. With seed 131 the first state is 1231956998, the shift
    // leaves 4812332, and the result is about 0.287.
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return (float) (state >> 8) / 16777216.0f;
    }
    float between(float low, float high) { return low + (high - low) * next(); }
};

// Spreads one colour over four integer keys, such as "sepiaColor.red". The channels are stored as
// given, so callers pass values from 0 to 255.
void colourKeys(SxPropertySet& set, const char* name, int red, int green, int blue, int alpha)
{
    const juce::String base(name);
    set.setInt(base + ".red", red);
    set.setInt(base + ".green", green);
    set.setInt(base + ".blue", blue);
    set.setInt(base + ".alpha", alpha);
}

// The frame of preset index (0 ..) of a look whose strength lies in the range.
SxPropertySet frameSet(Walk& walk, int index, float strengthLow, float strengthHigh)
{
    // The draws below come from one stream, and some are taken just when a feature is on: index 0
    // uses seven values, index 3 uses ten. Adding, dropping or moving a draw therefore changes
    // what follows in this preset and in the later presets of the look.
    SxPropertySet set;
    set.setFloat("strength", walk.between(strengthLow, strengthHigh));
    set.setFloat("saturation", walk.between(0.0f, 0.3f));
    // Indices 3, 8, 13 and 18 of twenty get a border. The others store strength 0 and draw no
    // value for it.
    const bool border = index % 5 == 3;
    set.setFloat("borderStrength", border ? walk.between(0.12f, 0.35f) : 0.0f);
    colourKeys(set, "borderColor", 255, 255, 255, 255);
    // This leaves out indices 1, 4, 7 and so on, the same ones for which photoOf picks
    // chelsea.png, so previews on that photo have no vignette.
    const bool vignette = index % 3 != 1;
    set.setFloat("vignetteStrength", vignette ? walk.between(0.25f, 0.75f) : 0.0f);
    colourKeys(set, "backColor", 255, 255, 255, 255);
    set.setFloat("paperColorFade", 0.0f);
    // White paper at indices 2, 6, 10 and so on, black otherwise. The colour is stored although
    // the fade above is 0.
    const int paper = index % 4 == 2 ? 255 : 0;
    colourKeys(set, "paperColor", paper, paper, paper, 255);
    // A shadow needs a border and an odd index, which leaves 3 and 13 of twenty. The direction is
    // drawn even without a shadow.
    const bool shadow = border && index % 2 == 1;
    set.setFloat("shadowStrength", shadow ? walk.between(0.4f, 0.8f) : 0.0f);
    set.setFloat("shadowDirection", walk.between(0.1f, 1.6f));
    set.setFloat("shadowOffset", 1.0f);
    colourKeys(set, "shadowColor", 0, 0, 0, 255);
    set.setFloat("focusStrength", index % 4 == 0 ? 0.0f : walk.between(0.1f, 0.45f));
    set.setFloat("ellipseXValue", 500.0f);
    set.setFloat("ellipseYValue", walk.between(430.0f, 520.0f));
    set.setFloat("ellipseRadiusXValue", walk.between(380.0f, 500.0f));
    set.setFloat("ellipseRadiusYValue", walk.between(380.0f, 500.0f));
    set.setFloat("mOrientation", 0.0f);
    set.setFloat("numberEllipses", 1.0f);
    return set;
}

// Cycles through the three photos by remainder, so any index from 0 upwards is valid. The strings
// are literals and outlive the presets.
const char* photoOf(int index)
{
    static const char* const photos[3] = { "coffee.png", "chelsea.png", "astronaut.png" };
    return photos[index % 3];
}

using OwnKeys = std::function<void(SxPropertySet& set, Walk& walk, int index)>;

// One walk runs through the whole look: for each name the frame draws first, then the look's own
// keys. A name added at the end leaves the earlier presets as they were, while one inserted in the
// middle changes those after it.
std::vector<FactoryPresetSource> lookPresets(const juce::StringArray& names, uint32_t seed, float strengthLow,
                                             float strengthHigh, const OwnKeys& own = {})
{
    Walk walk { seed };
    std::vector<FactoryPresetSource> presets;
    for (int i = 0; i < names.size(); ++i)
    {
        SxPropertySet set = frameSet(walk, i, strengthLow, strengthHigh);
        // Looks without keys of their own pass nothing here, and calling an empty std::function
        // would throw.
        if (own)
            own(set, walk, i);
        presets.push_back({ names[i], FactoryPresetRecipe::xmlForm(set), photoOf(i) });
    }
    return presets;
}

juce::StringArray numberedNames(const juce::String& prefix, int count)
{
    juce::StringArray names;
    for (int i = 1; i <= count; ++i)
        names.add(FactoryPresetRecipe::numbered(prefix, i));
    return names;
}

// A tone colour near a warm or tinted hue, opaque.
void toneKeys(SxPropertySet& set, Walk& walk)
{
    static const int tones[6][3] = { { 170, 130, 0 }, { 139, 99, 30 }, { 215, 125, 86 },
                                     { 129, 40, 40 }, { 28, 73, 139 }, { 174, 155, 25 } };
    // next() stays below 1, so the product gives rows 0 to 5, for example 0.5 picks row 3, { 129,
    // 40, 40 }. The remainder keeps the index inside the table even if the product were rounded up
    // to 6.
    const int* tone = tones[(int) (walk.next() * 6.0f) % 6];
    colourKeys(set, "sepiaColor", tone[0], tone[1], tone[2], 255);
}

std::vector<FactoryPresetSource> heavenlyPhotoPresets()
{
    // Same strength range as heavenlyPresets; the different seed is what sets the two looks apart.
    return lookPresets(numberedNames("Heavenly Photo ", 20), 131u, 0.3f, 1.0f);
}

std::vector<FactoryPresetSource> heavenlyPresets()
{
    return lookPresets(numberedNames("Heavenly ", 20), 132u, 0.3f, 1.0f);
}

std::vector<FactoryPresetSource> romanticColorsPresets()
{
    juce::StringArray names;
    const char* const colours[4] = { "Blue", "Green", "Red", "Yellow" };
    // Hues in degrees of the four colour families.
    const float hues[4] = { 215.0f, 115.0f, 0.0f, 52.0f };
    // Five names per colour in the order of the table, so index / 5 in the lambda below finds the
    // matching hue. Changing the five here means changing that divisor too.
    for (const char* colour : colours)
        for (int i = 1; i <= 5; ++i)
            names.add(FactoryPresetRecipe::numbered(juce::String("Romantic ") + colour + " ", i));
    return lookPresets(names, 133u, 0.0f, 0.6f, [hues](SxPropertySet& set, Walk& walk, int index) {
        // Adding 360 before fmod keeps the hue from going negative: red with a draw of -3 becomes
        // 357 and is stored as about 0.992, with +3 it becomes 363, wraps to 3 and is stored as
        // about 0.008.
        set.setFloat("hueColor", std::fmod(hues[index / 5] + walk.between(-6.0f, 6.0f) + 360.0f, 360.0f) / 360.0f);
        set.setFloat("hueVariance", walk.between(0.45f, 0.9f));
        set.setFloat("softness", walk.between(0.0f, 0.4f));
        colourKeys(set, "sepiaColor", (int) walk.between(25.0f, 80.0f), (int) walk.between(25.0f, 80.0f),
                   (int) walk.between(25.0f, 80.0f), 255);
    });
}

std::vector<FactoryPresetSource> dreamyPresets()
{
    juce::StringArray names = numberedNames("Dreamy ", 20);
    // Index 6 is the seventh name. Replacing it in place keeps the count and the draws, so the
    // preset's values do not depend on its spelling.
    names.set(6, "dreamy 07");
    return lookPresets(names, 134u, 0.35f, 1.0f);
}

std::vector<FactoryPresetSource> romanticScenePresets()
{
    return lookPresets(numberedNames("Romantic Scene ", 20), 135u, 0.2f, 0.95f,
                       [](SxPropertySet& set, Walk& walk, int) { set.setFloat("softness", walk.between(0.2f, 1.0f)); });
}

std::vector<FactoryPresetSource> morningLightPresets()
{
    return lookPresets(numberedNames("Morning LIght ", 20), 136u, 0.2f, 0.9f);
}

std::vector<FactoryPresetSource> capturedPresets()
{
    juce::StringArray names = numberedNames("Captured ", 20);
    // Appended as index 20, after the numbered names, so the draws of the first twenty are
    // untouched. By the remainders in frameSet it has a vignette but no border and no soft focus.
    names.add("Captured Moments 02");
    return lookPresets(names, 137u, 0.1f, 0.6f, [](SxPropertySet& set, Walk& walk, int) { toneKeys(set, walk); });
}

std::vector<FactoryPresetSource> goldenMemoriesPresets()
{
    return lookPresets(numberedNames("Golden Memories ", 20), 138u, 0.3f, 0.9f,
                       [](SxPropertySet& set, Walk& walk, int) { toneKeys(set, walk); });
}

std::vector<FactoryPresetSource> warmGlowPresets()
{
    return lookPresets(numberedNames("Warm Glow ", 20), 139u, 0.3f, 0.9f,
                       [](SxPropertySet& set, Walk& walk, int) { toneKeys(set, walk); });
}

std::vector<FactoryPresetSource> dayDreamPresets()
{
    return lookPresets(numberedNames("Day Dream ", 20), 140u, 0.25f, 1.0f);
}

std::vector<FactoryPresetSource> softTouchPresets()
{
    return lookPresets(numberedNames("Soft Touch ", 20), 141u, 0.25f, 1.0f);
}
}

// The style identifiers and the preset names differ widely, for instance HDR_Tint gets the
// "Captured" presets, so follow the function named in each line.
VARN_FACTORY_PRESETS(CM_BLUR_OVERLAY, "", heavenlyPhotoPresets);
VARN_FACTORY_PRESETS(CM_UM_BLUR_OVERLAY, "", heavenlyPresets);
VARN_FACTORY_PRESETS(Color_Filter, "", romanticColorsPresets);
VARN_FACTORY_PRESETS(Color_Glow, "", dreamyPresets);
VARN_FACTORY_PRESETS(Hard_Glow, "", romanticScenePresets);
VARN_FACTORY_PRESETS(Hard_Light, "", morningLightPresets);
VARN_FACTORY_PRESETS(HDR_Tint, "", capturedPresets);
VARN_FACTORY_PRESETS(Shadow_Medium_Hardlight, "", goldenMemoriesPresets);
VARN_FACTORY_PRESETS(Shadow_Medium_SoftLight, "", warmGlowPresets);
VARN_FACTORY_PRESETS(Soft_Glow, "", dayDreamPresets);
VARN_FACTORY_PRESETS(Soft_Vibrancy, "", softTouchPresets);
