// Factory presets of the black-and-white styles: twenty looks each, stored as
// the styles save them, with their spotlights placed on the subject of the
// photograph the thumbnail is rendered from (in the 1000 x 1000 frame of the
// stored keys).

#include "../FactoryPresetRecipe.h"

#include "core/Geometry.h"
#include "effects/blackwhite/BlackWhite.h"
#include "effects/blackwhite/StormtoneBlackWhite.h"
#include "effects/blackwhite/StormtoneInfrared.h"
#include "ui/PackedColour.h"

#include <initializer_list>
#include <vector>

namespace
{
// Short names for the photo column of the tables below. They are pointers to literals, so a Look
// can keep them without owning anything.
const char* const coffee = "coffee.png";
const char* const cat = "chelsea.png";
const char* const portrait = "astronaut.png";

// Tone colours: none (a neutral grey at strength 0), sepia, selenium, gold,
// cyanotype, warm brown, platinum, copper.
enum Tone
{
    // The rows that use neutral have a tone strength of 0, so the grey that toneColour returns for
    // it is stored beside a strength of 0.
    neutral,
    sepia,
    selenium,
    gold,
    cyan,
    brown,
    platinum,
    copper
};

// Turns a table's tone into the packed colour the style stores. The channels are given as red,
// green, blue and alpha, with alpha at 255 throughout.
uint32_t toneColour(Tone tone)
{
    switch (tone)
    {
        case sepia: return packedFromChannels(112, 72, 30, 255);
        case selenium: return packedFromChannels(88, 62, 80, 255);
        case gold: return packedFromChannels(150, 120, 40, 255);
        case cyan: return packedFromChannels(30, 70, 110, 255);
        case brown: return packedFromChannels(103, 91, 26, 255);
        case platinum: return packedFromChannels(120, 110, 96, 255);
        case copper: return packedFromChannels(140, 70, 40, 255);
        // Neutral leaves the switch for the grey below. Naming it instead of using a default lets
        // a compiler warn when a new tone has no case here.
        case neutral: break;
    }
    return packedFromChannels(128, 128, 128, 255);
}

// An ellipse in the 1000 x 1000 frame: centre, radii and rotation. The constants below fill it by
// position, so the order of the fields must stay.
struct Spot
{
    float x, y, rx, ry, angle;
};

// One table row. The rows are filled by position, so the fields are the columns from left to
// right. Many neighbours are floats, and swapped columns would compile without complaint.
struct Look
{
    const char* photo;
    // Red and green must not add up to more than 1, or the blue share turns negative. The highest
    // sum in the tables is 0.95, which leaves 0.05 for blue.
    float red, green; // blue is the rest
    // Brightness and blur are signed: the tables hold blur values from -0.60 to 0.60. Saturation
    // and contrast stay between 0 and 1.
    float saturation, contrast, brightness, blur;
    Tone tone;
    float toneStrength;
    // Stored as the brightness strength outside the spotlights, whereas brightness above goes to
    // the style's general brightness strength.
    float spotlight;
    // Picks the texture by number, so 5 becomes "Grain-05". The rows with 0 also have a grain
    // strength of 0.
    int grain; // 0: none
    float grainStrength;
    std::vector<Spot> spots;
};

// Copies one row into a style. It takes the base type, so the Stormtone styles derived from
// BlackWhite go through the same code. Nothing is clamped here: what the table holds is what the
// style gets. Settings not named here keep the values the style was constructed with.
void applyLook(BlackWhite& style, const Look& look)
{
    style.redColorOutsideStrength = look.red;
    style.greenColorOutsideStrength = look.green;
    // Blue is what is left of 1, so the three shares always form a whole: 0.45 and 0.30 leave
    // 0.25.
    style.blueColorOutsideStrength = 1.0f - (look.red + look.green);
    style.saturationOutsideStrength = look.saturation;
    style.contrastOutsideStrength = look.contrast;
    style.brightnessStrength = look.brightness;
    style.blurOutsideStrength = look.blur;
    style.toneColor = toneColour(look.tone);
    style.toneColorStrength = look.toneStrength;
    style.brightnessOutsideStrength = look.spotlight;
    // Two digits with a leading zero, and no file extension. Zero or less gives an empty name.
    style.grainFileName = look.grain > 0 ? juce::String::formatted("Grain-%02d", look.grain) : juce::String();
    style.grainStrength = look.grainStrength;

    // Without a document the spotlights are kept in the stored frame.
    auto& spotlights = *style.getSpotlights();
    // Start from an empty list, so that the style ends up with just the spotlights of this look
    // and the tag below goes to the first of them.
    spotlights.clear();
    for (const auto& spot : look.spots)
    {
        EllipseMask spotlight;
        spotlight.center = SxStrokePoint(spot.x, spot.y);
        spotlight.radii = SxStrokePoint(spot.rx, spot.ry);
        spotlight.angle = (double) spot.angle;
        // The first spotlight gets tag 1, the later ones 0. The test relies on the list being
        // cleared above and on running before this spotlight is added.
        spotlight.tag = spotlights.empty() ? 1 : 0;
        // Comes after centre, radii and angle are set and before the spotlight is copied into the
        // list, so the stored copy carries a cache that matches its geometry.
        updateEllipseCache(spotlight);
        spotlights.push_back(spotlight);
    }
}

// Builds one preset per row: a fresh style takes the row's values, its saved form becomes the
// preset's content, and the photo is passed on for the thumbnail. A new style for each row keeps
// settings from leaking from one look to the next. Style must derive from BlackWhite and be
// default constructible.
template <typename Style>
std::vector<FactoryPresetSource> presets(const char* prefix, std::initializer_list<Look> looks)
{
    std::vector<FactoryPresetSource> list;
    // Raised before use, so the first row is number 1. The number comes from the row's position:
    // moving or inserting a row renames the presets after it.
    int number = 0;
    for (const auto& look : looks)
    {
        Style style;
        applyLook(style, look);
        list.push_back({ FactoryPresetRecipe::numbered(prefix, ++number), FactoryPresetRecipe::savedForm(style),
                         look.photo });
        // Stays behind savedForm, since clearing earlier would store the look without its
        // spotlights.
        style.getSpotlights()->clear();
    }
    return list;
}

// Spotlights on the subjects of the three photographs.
const Spot cup { 470.0f, 520.0f, 380.0f, 430.0f, -0.05f };
// A closer frame than cup, reaching from 220 to 740 across and from 80 to 680 down. These
// constants hold plain numbers fixed at compile time, so they are ready before any start-up code
// that might build the tables.
const Spot cupTight { 480.0f, 380.0f, 260.0f, 300.0f, 0.0f };
const Spot spoon { 610.0f, 690.0f, 140.0f, 260.0f, 0.5f };
const Spot saucerEdge { 250.0f, 640.0f, 160.0f, 200.0f, -0.3f };
// Covers nearly the whole frame, from about 100 to 940 across. The eyes and the nose below are
// smaller spots within it, used together or alone in place of the whole face.
const Spot catFace { 520.0f, 520.0f, 420.0f, 470.0f, 0.04f };
const Spot leftEye { 380.0f, 390.0f, 170.0f, 150.0f, 0.1f };
const Spot rightEye { 700.0f, 460.0f, 160.0f, 150.0f, 0.15f };
const Spot nose { 580.0f, 760.0f, 150.0f, 140.0f, 0.0f };
const Spot face { 440.0f, 250.0f, 230.0f, 300.0f, 0.0f };
// With a vertical radius of 520 around 450 this ellipse runs from -70 to 970, so a spot may pass
// the edge of the frame.
const Spot figure { 450.0f, 450.0f, 400.0f, 520.0f, 0.0f };
const Spot helmet { 770.0f, 840.0f, 220.0f, 200.0f, -0.2f };
const Spot shuttle { 810.0f, 330.0f, 130.0f, 270.0f, 0.05f };

// clang-format off
std::vector<FactoryPresetSource> blackWhitePresets()
{
    // The columns are photo, red, green, saturation, contrast, brightness, blur, tone, tone
    // strength, spotlight, grain, grain strength and spots. The eighth row, for example, has red
    // and green at 0.20, so blue gets 0.60; its grain 5 is stored as "Grain-05"; and of its three
    // spots leftEye gets tag 1, rightEye and nose get 0.
    return presets<BlackWhite>("B W ", {
        { coffee,   0.45f, 0.30f, 1.00f, 0.45f,  0.00f,  0.00f, neutral,  0.00f, 0.00f,  1, 0.25f, { cup } },
        { cat,      0.45f, 0.35f, 1.00f, 0.60f,  0.10f,  0.25f, neutral,  0.00f, 0.20f,  3, 0.35f, { catFace } },
        { portrait, 0.50f, 0.30f, 0.95f, 0.40f,  0.15f, -0.35f, sepia,    0.45f, 0.10f,  2, 0.20f, { face } },
        { coffee,   0.33f, 0.34f, 1.00f, 0.85f, -0.10f,  0.40f, neutral,  0.00f, 0.50f,  4, 0.45f, { cupTight } },
        { cat,      0.60f, 0.25f, 1.00f, 0.35f,  0.25f, -0.50f, selenium, 0.35f, 0.00f,  6, 0.30f, { catFace } },
        { portrait, 0.25f, 0.55f, 1.00f, 0.70f,  0.00f,  0.30f, neutral,  0.00f, 0.35f,  7, 0.40f, { face, helmet } },
        { coffee,   0.55f, 0.30f, 0.90f, 0.55f,  0.20f,  0.00f, gold,     0.40f, 0.15f,  9, 0.25f, { cup } },
        { cat,      0.20f, 0.20f, 1.00f, 1.00f, -0.20f,  0.60f, neutral,  0.00f, 0.60f,  5, 0.55f, { leftEye, rightEye, nose } },
        { portrait, 0.40f, 0.40f, 1.00f, 0.30f,  0.30f, -0.25f, brown,    0.30f, 0.05f, 10, 0.30f, { figure } },
        { coffee,   0.10f, 0.60f, 1.00f, 0.65f,  0.05f,  0.20f, cyan,     0.40f, 0.30f,  8, 0.35f, { cup } },
        { cat,      0.35f, 0.45f, 0.85f, 0.50f,  0.10f,  0.10f, platinum, 0.50f, 0.25f,  2, 0.25f, { catFace } },
        { portrait, 0.65f, 0.20f, 1.00f, 0.90f, -0.05f,  0.45f, neutral,  0.00f, 0.45f, 12, 0.50f, { figure } },
        { coffee,   0.25f, 0.35f, 1.00f, 0.40f,  0.35f, -0.60f, sepia,    0.55f, 0.40f, 11, 0.45f, { cupTight } },
        { cat,      0.50f, 0.40f, 1.00f, 0.75f,  0.00f,  0.35f, neutral,  0.00f, 0.45f,  4, 0.40f, { leftEye, rightEye } },
        { portrait, 0.30f, 0.30f, 0.80f, 0.55f,  0.20f,  0.00f, copper,   0.35f, 0.20f,  1, 0.20f, { face } },
        { coffee,   0.60f, 0.20f, 1.00f, 0.95f, -0.10f,  0.55f, neutral,  0.00f, 0.50f,  5, 0.60f, { cup } },
        { cat,      0.15f, 0.45f, 1.00f, 0.45f,  0.15f, -0.15f, gold,     0.25f, 0.10f,  9, 0.30f, { catFace } },
        { portrait, 0.45f, 0.45f, 1.00f, 0.65f,  0.05f,  0.15f, selenium, 0.25f, 0.55f,  3, 0.35f, { face } },
        { coffee,   0.30f, 0.50f, 1.00f, 0.75f,  0.10f,  0.00f, brown,    0.20f, 0.65f,  7, 0.30f, { cupTight, spoon } },
        { cat,      0.70f, 0.20f, 1.00f, 0.60f,  0.20f,  0.25f, neutral,  0.00f, 0.35f, 12, 0.45f, { catFace } },
    });
}

std::vector<FactoryPresetSource> stormtonePresets()
{
    // Same columns as above, with brightness at 0 in all rows. The spotlight strength is higher
    // here, from 0.50 to 0.90, where the plain style goes from 0.00 to 0.65. The first row has no
    // grain, so its grain name is empty.
    return presets<StormtoneBlackWhite>("Stormtone ", {
        { coffee,   0.20f, 0.20f, 1.00f, 0.45f, 0.0f,  0.00f, neutral,  0.00f, 0.75f,  0, 0.00f, { cup } },
        { cat,      0.45f, 0.35f, 1.00f, 0.60f, 0.0f,  0.20f, neutral,  0.00f, 0.60f,  3, 0.30f, { catFace } },
        { portrait, 0.55f, 0.30f, 1.00f, 0.35f, 0.0f, -0.25f, sepia,    0.35f, 0.55f,  2, 0.20f, { face } },
        { coffee,   0.45f, 0.30f, 1.00f, 0.80f, 0.0f,  0.35f, neutral,  0.00f, 0.70f,  4, 0.40f, { cup } },
        { cat,      0.60f, 0.25f, 0.95f, 0.30f, 0.0f, -0.40f, selenium, 0.30f, 0.65f,  6, 0.25f, { leftEye, rightEye } },
        { portrait, 0.25f, 0.55f, 1.00f, 0.65f, 0.0f,  0.30f, neutral,  0.00f, 0.80f,  7, 0.35f, { face, helmet } },
        { coffee,   0.55f, 0.30f, 1.00f, 0.55f, 0.0f,  0.00f, gold,     0.30f, 0.55f,  9, 0.25f, { cup } },
        { cat,      0.20f, 0.20f, 1.00f, 1.00f, 0.0f,  0.45f, neutral,  0.00f, 0.90f,  5, 0.50f, { catFace } },
        { portrait, 0.40f, 0.40f, 1.00f, 0.25f, 0.0f, -0.20f, brown,    0.25f, 0.60f, 10, 0.30f, { figure } },
        { coffee,   0.10f, 0.60f, 1.00f, 0.60f, 0.0f,  0.20f, cyan,     0.35f, 0.70f,  8, 0.30f, { cup, spoon } },
        { cat,      0.35f, 0.45f, 0.90f, 0.50f, 0.0f,  0.10f, platinum, 0.45f, 0.55f,  2, 0.20f, { catFace } },
        { portrait, 0.65f, 0.20f, 1.00f, 0.90f, 0.0f,  0.40f, neutral,  0.00f, 0.80f, 12, 0.45f, { figure } },
        { coffee,   0.25f, 0.35f, 1.00f, 0.40f, 0.0f, -0.50f, sepia,    0.50f, 0.65f, 11, 0.40f, { cupTight } },
        { cat,      0.50f, 0.40f, 1.00f, 0.75f, 0.0f,  0.30f, neutral,  0.00f, 0.75f,  4, 0.35f, { leftEye, rightEye } },
        { portrait, 0.30f, 0.30f, 0.85f, 0.55f, 0.0f,  0.00f, copper,   0.30f, 0.60f,  1, 0.20f, { face } },
        { coffee,   0.55f, 0.20f, 1.00f, 0.95f, 0.0f,  0.50f, neutral,  0.00f, 0.80f,  5, 0.55f, { cup } },
        { cat,      0.15f, 0.45f, 1.00f, 0.45f, 0.0f, -0.10f, gold,     0.20f, 0.50f,  9, 0.25f, { catFace, nose } },
        { portrait, 0.45f, 0.45f, 1.00f, 0.65f, 0.0f,  0.15f, selenium, 0.20f, 0.80f,  3, 0.30f, { face } },
        { coffee,   0.30f, 0.50f, 1.00f, 0.70f, 0.0f,  0.00f, brown,    0.15f, 0.85f,  7, 0.25f, { cupTight, saucerEdge } },
        { cat,      0.70f, 0.20f, 1.00f, 0.60f, 0.0f,  0.25f, neutral,  0.00f, 0.70f, 12, 0.40f, { catFace } },
    });
}

std::vector<FactoryPresetSource> infraredPresets()
{
    // Red and green add up to at least 0.85 in these rows, so the blue share stays between 0.05
    // and 0.15. Each row has a single spot. Keep these limits in mind when adding a look in the
    // same manner.
    return presets<StormtoneInfrared>("Infrared ", {
        { coffee,   0.60f, 0.30f, 1.00f, 0.30f,  0.10f,  0.00f, neutral,  0.00f, 0.85f,  0, 0.00f, { cup } },
        { cat,      0.55f, 0.35f, 1.00f, 0.45f,  0.20f,  0.20f, neutral,  0.00f, 0.70f,  2, 0.25f, { catFace } },
        { portrait, 0.50f, 0.40f, 1.00f, 0.25f,  0.25f, -0.35f, sepia,    0.30f, 0.60f,  1, 0.20f, { face } },
        { coffee,   0.70f, 0.20f, 1.00f, 0.55f,  0.00f,  0.30f, neutral,  0.00f, 0.70f,  4, 0.40f, { cup } },
        { cat,      0.45f, 0.45f, 0.95f, 0.35f,  0.30f, -0.45f, selenium, 0.30f, 0.65f,  6, 0.30f, { catFace } },
        { portrait, 0.65f, 0.25f, 1.00f, 0.60f,  0.10f,  0.25f, neutral,  0.00f, 0.80f,  7, 0.35f, { figure } },
        { coffee,   0.50f, 0.35f, 1.00f, 0.40f,  0.15f,  0.00f, gold,     0.35f, 0.70f,  9, 0.25f, { cup } },
        { cat,      0.75f, 0.20f, 1.00f, 0.80f, -0.10f,  0.45f, neutral,  0.00f, 0.95f,  5, 0.50f, { catFace } },
        { portrait, 0.40f, 0.45f, 1.00f, 0.20f,  0.35f, -0.20f, brown,    0.25f, 0.60f, 10, 0.30f, { face } },
        { coffee,   0.55f, 0.40f, 1.00f, 0.50f,  0.05f,  0.20f, cyan,     0.35f, 0.75f,  8, 0.35f, { cup } },
        { cat,      0.60f, 0.35f, 0.85f, 0.40f,  0.20f,  0.10f, platinum, 0.45f, 0.55f,  2, 0.20f, { catFace } },
        { portrait, 0.80f, 0.15f, 1.00f, 0.75f,  0.00f,  0.40f, neutral,  0.00f, 0.75f, 12, 0.45f, { figure } },
        { coffee,   0.45f, 0.40f, 1.00f, 0.35f,  0.30f, -0.55f, sepia,    0.50f, 0.65f, 11, 0.40f, { cupTight } },
        { cat,      0.65f, 0.30f, 1.00f, 0.60f,  0.05f,  0.30f, neutral,  0.00f, 0.80f,  4, 0.35f, { catFace } },
        { portrait, 0.55f, 0.30f, 0.90f, 0.45f,  0.20f,  0.00f, copper,   0.30f, 0.60f,  1, 0.20f, { face } },
        { coffee,   0.85f, 0.10f, 1.00f, 0.90f, -0.15f,  0.50f, neutral,  0.00f, 0.80f,  5, 0.55f, { cup } },
        { cat,      0.40f, 0.50f, 1.00f, 0.30f,  0.25f, -0.15f, gold,     0.20f, 0.55f,  9, 0.25f, { catFace } },
        { portrait, 0.60f, 0.35f, 1.00f, 0.55f,  0.15f,  0.15f, selenium, 0.20f, 0.75f,  3, 0.30f, { face } },
        { coffee,   0.50f, 0.45f, 1.00f, 0.65f,  0.10f,  0.00f, brown,    0.15f, 0.85f,  7, 0.25f, { cupTight } },
        { cat,      0.70f, 0.25f, 1.00f, 0.50f,  0.15f,  0.25f, neutral,  0.00f, 0.70f, 12, 0.40f, { catFace } },
    });
}
// clang-format on
}

// The identifier in each line matches the style type its function passes to presets, so the saved
// form comes from the very style it is registered for.
VARN_FACTORY_PRESETS(BlackWhite, "", blackWhitePresets);
VARN_FACTORY_PRESETS(StormtoneBlackWhite, "", stormtonePresets);
VARN_FACTORY_PRESETS(StormtoneInfrared, "", infraredPresets);
