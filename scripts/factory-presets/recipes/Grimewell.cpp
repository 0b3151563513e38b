// Factory presets of the grunge styles: twenty looks each, stored as the
// styles save them (XML property lists of string values).

#include "../FactoryPresetRecipe.h"

#include "effects/grunge/Bleach.h"
#include "effects/grunge/Grunge.h"
#include "effects/grunge/GrungeDistressed.h"
#include "effects/grunge/GrungeGritty.h"
#include "effects/grunge/GrungeWorn.h"
#include "effects/grunge/GrungeWornPop.h"
#include "effects/grunge/PopArtGrunge.h"

#include <functional>

namespace
{
// Builds twenty presets for each of seven grunge styles out of a few shared tables. A generic
// builder creates a new style object per preset, lets a set-up function fill it, and stores its
// saved form with a numbered name and a photo. The set-up functions first copy a whole row of the
// common look table into the style, then overwrite some fields with values computed from the
// preset index and add what is special to the style. Index formulas of the form (i * a + b) % 20
// walk the tables in a different order per style, so the same rows give different combinations.
// The order inside a set-up function matters, because the later assignments replace those of the
// look.
uint32_t rgb(int r, int g, int b)
{
    // Packs opaque alpha into the lowest byte, then red, green and blue upwards: rgb(112, 66, 20)
    // gives 0x144270FF. The casts come before the shifts because a blue of 128 or more shifted by
    // 24 would not fit a signed int. Channels are not clamped, so a red or green above 255 would
    // spill into the next byte.
    return 255u | ((uint32_t) r << 8) | ((uint32_t) g << 16) | ((uint32_t) b << 24);
}

// Colours of the looks.
const uint32_t sepia = rgb(112, 66, 20), umber = rgb(70, 40, 15), rust = rgb(150, 60, 20), olive = rgb(90, 90, 30),
               slate = rgb(40, 50, 60), teal = rgb(20, 70, 80), plum = rgb(80, 30, 60), ochre = rgb(170, 120, 30),
               cream = rgb(230, 215, 180), charcoal = rgb(25, 25, 25), oxblood = rgb(120, 12, 10),
               navy = rgb(20, 30, 70), moss = rgb(50, 80, 40), sand = rgb(200, 170, 120), bone = rgb(240, 236, 222),
               black = rgb(0, 0, 0), mustard = rgb(190, 150, 20), coral = rgb(230, 110, 80), sky = rgb(120, 180, 210),
               mint = rgb(150, 210, 170), rose = rgb(220, 120, 150), lemon = rgb(235, 220, 90);

// The settings every grunge style shares.
struct Look
{
    // Rows are filled by position: tone and general settings first, then three groups of file
    // name, colour and strength for the two grunge layers and the edge. The names are bare
    // pointers to string literals.
    uint32_t tone;
    float toneStrength, threshold, enhance;
    const char* grunge1;
    uint32_t colour1;
    float strength1;
    const char* grunge2;
    uint32_t colour2;
    float strength2;
    const char* edge;
    uint32_t edgeColour;
    float edgeStrength;
};

// Writes all thirteen shared settings, so nothing of them is left at the style's default. It takes
// the base class, which lets the derived styles use it too. Call it before any field of the look
// is adjusted, or the adjustment is lost.
void applyLook(Grunge& style, const Look& look)
{
    style.toneColor = look.tone;
    style.toneColorStrength = look.toneStrength;
    // Several targets are named differently from the row: threshold goes to imageFadeOut, the
    // first layer's colour to agedColor and its strength to plain strength, and the edge colour to
    // paperColor.
    style.imageFadeOut = look.threshold;
    style.enhance = look.enhance;
    style.grungeFileName = look.grunge1;
    style.agedColor = look.colour1;
    style.strength = look.strength1;
    style.grunge2FileName = look.grunge2;
    style.grunge2Color = look.colour2;
    style.grunge2Strength = look.strength2;
    style.borderFileName = look.edge;
    style.paperColor = look.edgeColour;
    style.borderStrength = look.edgeStrength;
}

// Twenty presets "<prefix>01" .. "<prefix>20" of a style, each made from a
// fresh style set up by setUp(style, index).
template <typename Style>
std::vector<FactoryPresetSource> presets(const char* prefix, const char* photo,
                                         const std::function<void(Style&, int)>& setUp)
{
    // Style has to be named explicitly by the callers, because it cannot be deduced from a lambda
    // passed as a std::function. It must also be default constructible.
    std::vector<FactoryPresetSource> list;
    for (int i = 0; i < 20; ++i)
    {
        // Declared inside the loop so that a field which setUp leaves alone has the style's
        // default, not the value of the preset before.
        Style style;
        setUp(style, i);
        // The set-up function counts from 0 but the names count from 1, so index 0 becomes number
        // 01. The style is saved only after setUp has filled it.
        list.push_back({ FactoryPresetRecipe::numbered(prefix, i + 1), FactoryPresetRecipe::savedForm(style), photo });
    }
    return list;
}

// clang-format off
const Look classicLooks[20] = {
    { sepia,  0.45f, 0.30f, 0.55f, "Overlay_06", ochre,    0.55f, "Overlay_63", umber,    0.45f, "Border_01", black,    1.0f },
    { slate,  0.60f, 0.45f, 0.70f, "Overlay_03", bone,     0.50f, "Overlay_07", charcoal, 0.40f, "Border_08", black,    1.0f },
    { rust,   0.35f, 0.20f, 0.40f, "Overlay_10", oxblood,  0.60f, "Overlay_80", sand,     0.35f, "Border_00", umber,    1.0f },
    { teal,   0.50f, 0.35f, 0.60f, "Overlay_04", cream,    0.55f, "v-scratch_04", charcoal, 0.50f, "Border_03", black,  1.0f },
    { umber,  0.70f, 0.55f, 0.80f, "Overlay_01", sand,     0.65f, "Overlay_09", umber,    0.40f, "Border_01", black,    1.0f },
    { olive,  0.40f, 0.25f, 0.50f, "Overlay_08", mustard,  0.50f, "Overlay_13", moss,     0.45f, "0a-none",   black,    0.0f },
    { plum,   0.55f, 0.40f, 0.65f, "Overlay_16", rose,     0.40f, "Overlay_22", charcoal, 0.55f, "Border_05", black,    1.0f },
    { sepia,  0.80f, 0.50f, 0.45f, "h-texture_13", bone,   0.45f, "Overlay_06", umber,    0.50f, "Border_38", umber,    1.0f },
    { navy,   0.45f, 0.30f, 0.75f, "Overlay_11", sky,      0.45f, "Overlay_17", charcoal, 0.40f, "Border_09", black,    1.0f },
    { ochre,  0.35f, 0.15f, 0.35f, "Overlay_20", rust,     0.55f, "Overlay_12", umber,    0.45f, "Border_04", umber,    0.8f },
    { charcoal, 0.65f, 0.60f, 0.90f, "Overlay_14", bone,   0.60f, "Overlay_23", bone,     0.35f, "Border_02", black,    1.0f },
    { moss,   0.50f, 0.35f, 0.55f, "Overlay_29", ochre,    0.50f, "Overlay_30", umber,    0.50f, "Border_06", black,    0.9f },
    { rust,   0.55f, 0.40f, 0.60f, "Overlay_31", oxblood,  0.45f, "Overlay_41", charcoal, 0.45f, "Border_11", black,    1.0f },
    { sepia,  0.30f, 0.20f, 0.30f, "Overlay_26", cream,    0.50f, "Overlay_47", sepia,    0.40f, "Border_07", sepia,    1.0f },
    { teal,   0.70f, 0.45f, 0.70f, "Overlay_52", mint,     0.40f, "Overlay_54", navy,     0.45f, "Border_13", black,    1.0f },
    { umber,  0.45f, 0.30f, 0.50f, "Overlay_55", ochre,    0.60f, "h-texture_05", umber,  0.40f, "Border_15", umber,    1.0f },
    { slate,  0.35f, 0.50f, 0.85f, "Overlay_62", sky,      0.35f, "Overlay_70", charcoal, 0.55f, "Border_23", black,    1.0f },
    { plum,   0.60f, 0.25f, 0.40f, "Overlay_68", coral,    0.45f, "Overlay_71", plum,     0.40f, "Border_24", black,    0.7f },
    { olive,  0.55f, 0.35f, 0.60f, "Overlay_74", sand,     0.55f, "Overlay_77", moss,     0.45f, "Border_26", umber,    1.0f },
    { sepia,  0.90f, 0.45f, 0.65f, "Overlay_80", bone,     0.50f, "Overlay_33", umber,    0.55f, "Border_28", black,    1.0f },
};
// clang-format on

std::vector<FactoryPresetSource> classicPresets()
{
    // Uses the look table unchanged: preset i is row i. The sixth row is the one without an edge,
    // with "0a-none" as its file and an edge strength of 0.
    return presets<Grunge>("Grunge ", "coffee.png", [](Grunge& s, int i) { applyLook(s, classicLooks[i]); });
}

std::vector<FactoryPresetSource> bleachedPresets()
{
    return presets<Bleach>("Bleached ", "astronaut.png",
                           [](Bleach& s, int i)
                           {
                               // Copies the row, because the table is constant and two of its
                               // values are replaced before use. 7 has no common factor with 20,
                               // so each row is used once: i = 0, 1, 2, 3 gives rows 3, 10, 17, 4.
                               // An even multiplier or a multiple of 5 would repeat some rows and
                               // skip others.
                               Look look = classicLooks[(i * 7 + 3) % 20];
                               // Rises evenly with the index, from 0.2 for the first preset to
                               // 0.865 for the last.
                               look.toneStrength = 0.2f + 0.035f * (float) i;
                               // Climbs from 0.15 to 0.33 over ten presets and then starts again,
                               // so presets ten apart share a threshold but not a tone strength.
                               look.threshold = 0.15f + 0.02f * (float) (i % 10);
                               applyLook(s, look);
                               // Set on the style itself as it is not part of the common look; it
                               // runs from 0.2 to 0.96.
                               s.bleach = 0.2f + 0.04f * (float) i;
                           });
}

// The papers, tints and strengths of the aged-paper looks.
struct Paper
{
    // The first twelve rows name each paper from 00 to 11 once; the last eight reuse some of them
    // with another tint, for example "Aged-Paper00" in sepia and later in plum. So a row is a
    // combination, not a paper.
    const char* name;
    uint32_t tint;
    float tintStrength, strength;
};

// clang-format off
const Paper papers[20] = {
    { "Aged-Paper00", sepia, 0.30f, 0.60f },  { "Aged-Paper03", umber, 0.45f, 0.80f },
    { "Aged-Paper05", ochre, 0.25f, 0.55f },  { "Aged-Paper01", cream, 0.20f, 0.45f },
    { "Aged-Paper07", rust, 0.35f, 0.70f },   { "Aged-Paper11", sepia, 0.55f, 0.90f },
    { "Aged-Paper02", olive, 0.30f, 0.65f },  { "Aged-Paper08", umber, 0.40f, 0.75f },
    { "Aged-Paper04", slate, 0.25f, 0.50f },  { "Aged-Paper06", sand, 0.30f, 0.60f },
    { "Aged-Paper10", teal, 0.20f, 0.55f },   { "Aged-Paper09", bone, 0.15f, 0.40f },
    { "Aged-Paper00", plum, 0.35f, 0.70f },   { "Aged-Paper05", moss, 0.30f, 0.65f },
    { "Aged-Paper03", oxblood, 0.25f, 0.60f },{ "Aged-Paper11", ochre, 0.45f, 1.00f },
    { "Aged-Paper07", charcoal, 0.20f, 0.50f },{ "Aged-Paper02", sepia, 0.60f, 0.85f },
    { "Aged-Paper08", navy, 0.25f, 0.55f },   { "Aged-Paper06", umber, 0.35f, 0.75f },
};
// clang-format on

std::vector<FactoryPresetSource> distressedPresets()
{
    return presets<GrungeDistressed>("Distressed ", "chelsea.png",
                                     [](GrungeDistressed& s, int i)
                                     {
                                         // Steps through the looks by 3, starting at row 1, while
                                         // the papers below are taken in table order. That pairs
                                         // each paper with a different look.
                                         applyLook(s, classicLooks[(i * 3 + 1) % 20]);
                                         const Paper& paper = papers[i];
                                         s.papersFileName = paper.name;
                                         s.agedPaperColor = paper.tint;
                                         s.agedTintPaperStrength = paper.tintStrength;
                                         s.agedPaperStrength = paper.strength;
                                         // Multiplying by 7 modulo 20 scatters the twenty steps:
                                         // the first three presets get 0.3, 0.531 and 0.762, and
                                         // no value occurs twice. The largest is 0.927.
                                         s.fade = 0.3f + 0.033f * (float) ((i * 7) % 20);
                                         // This and the next line replace the strengths of the two
                                         // grunge layers which applyLook() has just set. Both have
                                         // ten steps that repeat in the second half: 0.6 to 0.78
                                         // here, 0.5 to 0.725 below.
                                         s.strength = 0.6f + 0.02f * (float) (i % 10);
                                         s.grunge2Strength = 0.5f + 0.025f * (float) ((i * 3) % 10);
                                     });
}

std::vector<FactoryPresetSource> grittyPresets()
{
    return presets<GrungeGritty>("Gritty ", "astronaut.png",
                                 [](GrungeGritty& s, int i)
                                 {
                                     // Starts at row 5, the look without an edge, so the first
                                     // gritty preset has none. The papers use another step and
                                     // start, hence looks and papers do not advance together.
                                     applyLook(s, classicLooks[(i * 9 + 5) % 20]);
                                     const Paper& paper = papers[(i * 7 + 2) % 20];
                                     s.papersFileName = paper.name;
                                     s.agedPaperColor = paper.tint;
                                     s.agedTintPaperStrength = paper.tintStrength;
                                     // Squeezes the paper's strength into a narrow band, as it
                                     // comes to 0.3 + 0.3 * strength. The table's 0.40 to 1.00
                                     // becomes 0.42 to 0.60; the first preset takes row 2 with
                                     // 0.55 and gets 0.465.
                                     s.agedPaperStrength = 0.3f + 0.6f * paper.strength * 0.5f;
                                     // The multipliers 11, 13 and 3 of these three lines each
                                     // reach all twenty steps in a different order, so the
                                     // settings vary independently. The ranges are 0.35 to 0.92,
                                     // 0.2 to 0.96 and 0.2 to 0.77.
                                     s.aceStrength = 0.35f + 0.03f * (float) ((i * 11) % 20);
                                     s.softenSharpen = 0.2f + 0.04f * (float) ((i * 13) % 20);
                                     // Replaces the tone strength of the look, so it has to stay
                                     // after applyLook().
                                     s.toneColorStrength = 0.2f + 0.03f * (float) ((i * 3) % 20);
                                 });
}

// The two colours of the pop looks: dark, light.
const uint32_t crimson = rgb(200, 30, 50), cobalt = rgb(30, 70, 190), violet = rgb(120, 40, 170),
               emerald = rgb(20, 140, 90), tangerine = rgb(220, 100, 20), magenta = rgb(190, 30, 130),
               lagoon = rgb(20, 130, 140), indigo = rgb(60, 40, 140);
// clang-format off
const std::pair<uint32_t, uint32_t> popColours[20] = {
    { crimson, lemon },  { cobalt, coral },   { violet, mint },   { emerald, mustard }, { lagoon, rose },
    { tangerine, sky },  { indigo, coral },   { magenta, lemon }, { rust, sky },        { cobalt, rose },
    { violet, lemon },   { emerald, sand },   { crimson, mint },  { indigo, mustard },  { lagoon, coral },
    { magenta, mint },   { tangerine, bone }, { navy, mint },     { crimson, sky },     { violet, coral },
};
// clang-format on

void applyPop(PopArtGrunge& s, int i)
{
    // From the look only the enhancement, the two grunge layers and the edge survive; tone colour,
    // tone strength and fade-out are replaced below. wornPopPresets() calls this function with a
    // shuffled index, so i must stay within 0 to 19 for the colour table.
    applyLook(s, classicLooks[(i * 11 + 7) % 20]);
    // The dark colour of the pair becomes the normal tone and the light one the extra tone of the
    // pop style.
    s.toneColor = popColours[i].first;
    s.toneLightColor = popColours[i].second;
    s.toneColorStrength = 0.55f + 0.022f * (float) ((i * 7) % 20);
    s.posterizeColors = 0.1f + 0.045f * (float) ((i * 3) % 20);
    s.colorDetail = 0.25f + 0.035f * (float) ((i * 9) % 20);
    // Unlike the other multipliers, 5 shares a factor with 20, so just four values occur in turn:
    // 0.08, 0.14, 0.20 and 0.26.
    s.imageFadeOut = 0.08f + 0.012f * (float) ((i * 5) % 20);
}

std::vector<FactoryPresetSource> popPresets()
{
    return presets<PopArtGrunge>("Pop Grunge ", "chelsea.png", applyPop);
}

std::vector<FactoryPresetSource> wornPresets()
{
    return presets<GrungeWorn>("Worn ", "chelsea.png",
                               [](GrungeWorn& s, int i)
                               {
                                   // The paper's own strength is not copied in this style, only
                                   // its file, tint and tint strength. The layer strengths are
                                   // then replaced, ranging from 0.55 to 0.93 and from 0.35 to
                                   // 0.825.
                                   applyLook(s, classicLooks[(i * 13 + 2) % 20]);
                                   const Paper& paper = papers[(i * 3 + 4) % 20];
                                   s.papersFileName = paper.name;
                                   s.agedPaperColor = paper.tint;
                                   s.agedTintPaperStrength = paper.tintStrength;
                                   s.strength = 0.55f + 0.02f * (float) ((i * 7) % 20);
                                   s.grunge2Strength = 0.35f + 0.025f * (float) ((i * 11) % 20);
                               });
}

std::vector<FactoryPresetSource> wornPopPresets()
{
    return presets<GrungeWornPop>("Worn Pop ", "astronaut.png",
                                  [](GrungeWornPop& s, int i)
                                  {
                                      // Shuffles the index before applyPop() shuffles it again: i
                                      // = 0 becomes 5, which gives colour pair 5 (tangerine and
                                      // sky) and look (5 * 11 + 7) % 20 = 2. The colours stay
                                      // paired with the same looks as in the pop presets, but
                                      // their order, paper and layer strengths differ.
                                      applyPop(s, (i * 7 + 5) % 20);
                                      const Paper& paper = papers[(i * 9 + 1) % 20];
                                      s.papersFileName = paper.name;
                                      s.agedPaperColor = paper.tint;
                                      s.agedTintPaperStrength = paper.tintStrength;
                                      s.agedPaperStrength = paper.strength;
                                      // Has to follow applyPop(), which sets both layer strengths
                                      // through applyLook().
                                      s.strength = 0.55f + 0.02f * (float) ((i * 3) % 20);
                                      s.grunge2Strength = 0.4f + 0.025f * (float) ((i * 7) % 20);
                                  });
}
}

// Each style must be paired with the function that builds its objects, since the stored form is
// saved from that very type.
VARN_FACTORY_PRESETS(Grunge, "", classicPresets);
VARN_FACTORY_PRESETS(Bleach, "", bleachedPresets);
VARN_FACTORY_PRESETS(GrungeDistressed, "", distressedPresets);
VARN_FACTORY_PRESETS(GrungeGritty, "", grittyPresets);
VARN_FACTORY_PRESETS(PopArtGrunge, "", popPresets);
VARN_FACTORY_PRESETS(GrungeWorn, "", wornPresets);
VARN_FACTORY_PRESETS(GrungeWornPop, "", wornPopPresets);
