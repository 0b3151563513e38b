// Factory presets of the sketch style: "01" .. "17", "19" .. "24" (there is
// no "18") and "Portrait", stored as the style saves them.

#include "../FactoryPresetRecipe.h"

#include "effects/sketch/PictraSketch.h"

namespace
{
// Packs a colour with alpha in the lowest byte, then red, green and blue upwards, alpha fixed at
// 255. graphite, rgb(40, 15, 0), comes out as 0x000F28FF. Each part must be 0 to 255, as nothing
// masks it: 256 for red would set the lowest bit of green.
uint32_t rgb(int r, int g, int b)
{
    // The casts come before the shifts because a blue of 128 or more, moved up 24 bits, no longer
    // fits a signed int.
    return 255u | ((uint32_t) r << 8) | ((uint32_t) g << 16) | ((uint32_t) b << 24);
}

// Pencil and paper colours of the looks.
const uint32_t graphite = rgb(40, 15, 0), lead = rgb(30, 30, 34), sepia = rgb(70, 35, 10), umber = rgb(60, 30, 20),
               indigo = rgb(20, 25, 70), sanguine = rgb(90, 25, 10), slate = rgb(35, 45, 55), green = rgb(25, 45, 20),
               charcoal = rgb(10, 10, 10), white = rgb(255, 255, 255), cream = rgb(245, 225, 180),
               grey = rgb(200, 200, 205), tan = rgb(225, 190, 140), blue = rgb(190, 205, 230), rose = rgb(240, 200, 190);

// One row of the table below, filled by position, so field order and column order must change
// together. Five plain floats stand side by side near the end, and swapping two of them still
// compiles.
struct Look
{
    const char* name;
    int style; // 0 Accurate, 1 Loose
    const char *paper, *stroke, *edge;
    uint32_t pencil;
    float pencilStrength;
    // Rows with a white tint have a tintStrength of 0.0, the others between 0.15 and 0.60.
    uint32_t tint;
    float tintStrength;
    // In row "01" these are 0.36, 0.70, 0.50, 0.42 and 0.80, in that order.
    float outline, detail, outlineStrength, shadeVariation, shadows;
    const char* photo;
};

// The names are written out, since a plain counter could not give the gap after "17" or the name
// "Portrait". The array takes its size from its rows and the loop in sketchPresets follows it, so
// a new row needs no other change.
const Look looks[] = {
    { "01", 0, "sketch01", "Cross_Small", "Pictora-01", graphite, 0.75f, white, 0.0f, 0.36f, 0.70f, 0.50f, 0.42f, 0.80f, "coffee.png" },
    { "02", 1, "sketch03", "Cross_Medium", "Pictora-02", sepia, 0.85f, cream, 0.30f, 0.55f, 0.55f, 0.60f, 0.35f, 0.65f, "chelsea.png" },
    { "03", 0, "sketch19", "Hatch_Fine", "0a-none", lead, 0.70f, white, 0.0f, 0.45f, 0.85f, 0.65f, 0.50f, 0.55f, "coffee.png" },
    { "04", 1, "sketch09", "Shade_broad3", "Pictora-03", umber, 0.90f, tan, 0.35f, 0.70f, 0.45f, 0.55f, 0.30f, 0.75f, "astronaut.png" },
    { "05", 0, "sketch13", "Diagonal_Fine", "Pictora-04", indigo, 0.65f, blue, 0.25f, 0.40f, 0.75f, 0.55f, 0.45f, 0.60f, "chelsea.png" },
    { "06", 1, "sketch07", "Diagonal_Loose", "Pictora-05", graphite, 0.80f, white, 0.0f, 0.80f, 0.40f, 0.70f, 0.38f, 0.50f, "coffee.png" },
    { "07", 0, "sketch14", "Cross_Large", "Pictora-06", sanguine, 0.70f, rose, 0.20f, 0.35f, 0.65f, 0.45f, 0.55f, 0.70f, "astronaut.png" },
    { "08", 0, "sketch10", "Stipple", "0a-none", charcoal, 0.60f, white, 0.0f, 0.60f, 0.90f, 0.80f, 0.60f, 0.45f, "chelsea.png" },
    { "09", 1, "sketch22", "Smudge_Soft", "Pictora-07", sepia, 0.95f, cream, 0.45f, 0.45f, 0.50f, 0.45f, 0.28f, 0.85f, "coffee.png" },
    { "10", 0, "sketch04", "Hatch_Broad", "Pictora-08", lead, 0.85f, grey, 0.30f, 0.50f, 0.60f, 0.60f, 0.40f, 0.65f, "astronaut.png" },
    { "11", 1, "sketch11", "Scribble_01", "Pictora-09", graphite, 0.70f, white, 0.0f, 0.65f, 0.35f, 0.75f, 0.47f, 0.55f, "chelsea.png" },
    { "12", 0, "sketch26", "Scribble_02", "Pictora-10", umber, 0.75f, tan, 0.25f, 0.30f, 0.80f, 0.55f, 0.52f, 0.60f, "coffee.png" },
    { "13", 1, "sketch17", "Shade_broad1", "Pictora-01", charcoal, 0.80f, tan, 0.55f, 0.75f, 0.55f, 0.65f, 0.33f, 0.90f, "astronaut.png" },
    { "14", 0, "sketch24", "Cross_Small", "0a-none", slate, 0.70f, blue, 0.40f, 0.55f, 0.70f, 0.70f, 0.44f, 0.60f, "chelsea.png" },
    { "15", 1, "sketch02", "Shade_broad5", "Pictora-04", graphite, 0.90f, white, 0.0f, 0.50f, 0.60f, 0.50f, 0.36f, 0.70f, "coffee.png" },
    { "16", 0, "sketch28", "Diagonal_Fine", "Pictora-02", green, 0.65f, cream, 0.20f, 0.40f, 0.75f, 0.50f, 0.50f, 0.55f, "astronaut.png" },
    { "17", 1, "sketch30", "Hatch_Broad", "Pictora-06", sepia, 0.85f, tan, 0.60f, 0.60f, 0.45f, 0.60f, 0.30f, 0.80f, "chelsea.png" },
    { "19", 0, "sketch05", "Cross_Medium", "Pictora-03", lead, 0.80f, cream, 0.15f, 0.70f, 0.85f, 0.85f, 0.48f, 0.50f, "coffee.png" },
    { "20", 1, "sketch16", "Stipple", "Pictora-08", indigo, 0.75f, blue, 0.30f, 0.55f, 0.50f, 0.55f, 0.40f, 0.65f, "astronaut.png" },
    { "21", 0, "sketch27", "Shade_broad2", "Pictora-05", sanguine, 0.80f, rose, 0.35f, 0.45f, 0.70f, 0.60f, 0.35f, 0.75f, "chelsea.png" },
    { "22", 1, "sketch20", "Cross_Large", "0a-none", charcoal, 0.85f, grey, 0.20f, 0.85f, 0.30f, 0.80f, 0.42f, 0.60f, "coffee.png" },
    { "23", 0, "sketch29", "Smudge_Soft", "Pictora-10", graphite, 0.90f, grey, 0.45f, 0.35f, 0.60f, 0.45f, 0.30f, 0.90f, "astronaut.png" },
    { "24", 1, "sketch31", "Diagonal_Loose", "Pictora-07", umber, 0.70f, cream, 0.50f, 0.60f, 0.65f, 0.65f, 0.46f, 0.55f, "chelsea.png" },
    { "Portrait", 0, "sketch15", "Cross_Small", "Pictora-02", sepia, 0.70f, cream, 0.25f, 0.30f, 0.80f, 0.45f, 0.45f, 0.55f, "astronaut.png" },
};

std::vector<FactoryPresetSource> sketchPresets()
{
    std::vector<FactoryPresetSource> presets;
    for (const Look& look : looks)
    {
        // A new object for every row keeps the values of one look out of the next, and settings
        // the table doesn't mention stay as the constructor left them.
        PictraSketch style;
        style.brushStyle = look.style;
        style.paperFileName = look.paper;
        style.strokeFileName = look.stroke;
        style.edgeFileName = look.edge;
        // Takes any pencil colour despite its name; look "05" puts indigo here.
        style.sepiaColor = look.pencil;
        style.sepiaStrength = look.pencilStrength;
        style.canvasColor = look.tint;
        style.canvasColorStrength = look.tintStrength;
        style.mOutline = look.outline;
        style.mOutlineDetail = look.detail;
        style.mOutlineStrength = look.outlineStrength;
        style.mShadeVariation = look.shadeVariation;
        style.mShadows = look.shadows;
        // Look has no column for contrast: all looks share this value.
        style.contrast = 0.25f;
        // The saved form is taken only after the last assignment, because it is made from the
        // object as it stands at this point.
        presets.push_back({ look.name, FactoryPresetRecipe::savedForm(style), look.photo });
    }
    return presets;
}
}

VARN_FACTORY_PRESETS(PictraSketch, "", sketchPresets);
