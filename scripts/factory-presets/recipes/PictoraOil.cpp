// Factory presets of the oil styles: landscapes, portraits and realist
// paintings for the oil style, expressionist, impressionist and toned looks
// for the impressionist style, stored as property lists of their keys.

#include "../FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"

#include <initializer_list>
#include <vector>

namespace
{
// Builds the presets of two oil-painting styles from tables of paintings. Each row is written as a
// set of named keys, colours split into four integer channels, and then converted to XML form and
// stored with its name and sample photo. The two styles share the row type and the key writer, so
// their looks differ only by the numbers in the tables. Some values are changed on the way: the
// hue shift gets an offset, and the edge number becomes a file name.
const char* const coffee = "coffee.png";
const char* const cat = "chelsea.png";
const char* const portrait = "astronaut.png";

// Channels from 0 to 255 without alpha, which saveColour() adds as a constant.
struct Rgb
{
    int r, g, b;
};

// One table row, filled by position in the order given above the tables. Six floats follow each
// other at the start, so two swapped numbers would compile unnoticed.
struct Painting
{
    const char* name;
    const char* photo;
    // The hue shift is signed here, with 0 for unchanged hues; the tables use -0.30 to 0.30. The
    // other five run from 0 to 1.
    float brushSize, depth, variation, canvas, enhance, hueShift;
    int brushStyle;
    Rgb tone;
    float toneStrength;
    int edge; // 0: no painted edge
    // The rows without an edge set both of these to 0.
    float edgeZoom, edgeTexture;
    Rgb canvasColour;
};

// Writes one colour as four integer keys: the name "sepiaColor" gives "sepiaColor.red",
// "sepiaColor.green", "sepiaColor.blue" and "sepiaColor.alpha". The caller passes the name without
// the dot.
void saveColour(SxPropertySet& set, const juce::String& name, const Rgb& c)
{
    set.setInt(name + ".red", c.r);
    set.setInt(name + ".green", c.g);
    set.setInt(name + ".blue", c.b);
    set.setInt(name + ".alpha", 255);
}

// Maps the row to the style's key names, which do not all match the fields: enhance is stored as
// "contrast" and the tone as "sepiaColor" with "sepiaStrength", whatever its actual colour.
juce::MemoryBlock paintingKeys(const Painting& p)
{
    SxPropertySet set;
    set.setFloat("edgeCanvasTexture", p.edgeTexture);
    // Edge 3 gives "Pictora-03". For 0 the file name key is missing, yet the zoom and texture keys
    // are still written, so a reader of the list cannot tell from those whether there is an edge.
    if (p.edge > 0)
        set.setString("edgeFileName", juce::String::formatted("Pictora-%02d", p.edge));
    set.setFloat("mBrushSize", p.brushSize);
    set.setFloat("mDepth", p.depth);
    set.setFloat("mVariation", p.variation);
    set.setFloat("contrast", p.enhance);
    set.setFloat("mCanvas", p.canvas);
    // Moves the signed shift to a scale with its neutral point at 0.5: -0.05 is stored as 0.45, 0
    // as 0.5, and the largest shifts in the tables as 0.20 and 0.80. Leaving out the offset would
    // turn a neutral row into a strong shift.
    set.setFloat("hueShift", p.hueShift + 0.5f);
    set.setFloat("mEdgeZoom", p.edgeZoom);
    set.setInt("brushStyle", p.brushStyle);
    saveColour(set, "sepiaColor", p.tone);
    set.setFloat("sepiaStrength", p.toneStrength);
    // Written for each row, with or without an edge; the rows without one all use white.
    saveColour(set, "canvasColor", p.canvasColour);
    return FactoryPresetRecipe::xmlForm(set);
}

// Keeps the order of the table. The key block is finished before the temporary rows go away, and
// names and photos are string literals that outlast them.
std::vector<FactoryPresetSource> presetsOf(std::initializer_list<Painting> paintings)
{
    std::vector<FactoryPresetSource> list;
    for (const auto& p : paintings)
        list.push_back({ p.name, paintingKeys(p), p.photo });
    return list;
}

// Tone colours, all dark: no channel is above 74.
const Rgb umber { 40, 15, 0 }, sepia { 74, 42, 10 }, olive { 40, 52, 10 }, slate { 10, 30, 60 },
    rose { 70, 20, 30 }, violet { 40, 10, 70 }, ochre { 74, 54, 0 }, teal { 0, 50, 50 }, grey { 30, 30, 30 };
// Canvas colours, all light: no channel is below 190. Keeping the two groups apart helps when
// reading a row, where the tone comes before its strength and the canvas colour stands last.
const Rgb white { 255, 255, 255 }, ivory { 224, 218, 200 }, linen { 214, 206, 190 }, cream { 222, 214, 204 },
    stone { 204, 204, 200 };

// name, photo, brush size, depth, variation, canvas, enhance, hue shift,
// brush style, tone, tone strength, edge, edge zoom, edge texture, canvas colour
std::vector<FactoryPresetSource> oilPresets()
{
    // The names are written out rather than counted, so the gaps in the numbering, such as from
    // "Landscape 02" to "Landscape 05", have no effect on the code. The realist rows have the
    // finest brushes, 0.05 to 0.20.
    return presetsOf({
        { "Landscape 01", coffee, 0.50f, 0.50f, 0.13f, 0.25f, 0.25f, 0.00f, 0, umber, 0.10f, 1, 0.00f, 0.50f, white },
        { "Landscape 02", coffee, 0.70f, 0.65f, 0.31f, 0.40f, 0.45f, 0.03f, 1, ochre, 0.15f, 2, 0.30f, 0.40f, ivory },
        { "Landscape 05", coffee, 0.85f, 0.80f, 0.47f, 0.30f, 0.60f, -0.05f, 2, olive, 0.12f, 0, 0.00f, 0.00f, white },
        { "Landscape 06", coffee, 0.35f, 0.45f, 0.58f, 0.55f, 0.35f, 0.08f, 0, slate, 0.20f, 3, 0.50f, 0.60f, linen },
        { "Landscape 07", coffee, 0.60f, 0.30f, 0.22f, 0.15f, 0.70f, -0.10f, 1, teal, 0.08f, 4, 0.20f, 0.35f, cream },
        { "Landscape 09", coffee, 1.00f, 0.90f, 0.76f, 0.45f, 0.50f, 0.12f, 0, sepia, 0.18f, 5, 0.70f, 0.55f, stone },
        { "Landscape 10", coffee, 0.25f, 0.60f, 0.37f, 0.65f, 0.30f, -0.02f, 2, umber, 0.25f, 0, 0.00f, 0.00f, white },
        { "Landscape 11", coffee, 0.75f, 0.55f, 0.88f, 0.20f, 0.80f, 0.20f, 1, violet, 0.10f, 6, 0.40f, 0.45f, ivory },
        { "Portrait 01", portrait, 0.30f, 0.35f, 0.14f, 0.20f, 0.25f, 0.00f, 1, rose, 0.10f, 1, 0.20f, 0.40f, white },
        { "Portrait 02", portrait, 0.45f, 0.50f, 0.29f, 0.30f, 0.35f, 0.02f, 0, umber, 0.18f, 2, 0.10f, 0.50f, cream },
        { "Portrait 03", portrait, 0.20f, 0.25f, 0.44f, 0.15f, 0.20f, -0.03f, 1, sepia, 0.30f, 0, 0.00f, 0.00f, white },
        { "Portrait 04", portrait, 0.55f, 0.70f, 0.51f, 0.40f, 0.45f, 0.05f, 2, slate, 0.12f, 7, 0.30f, 0.60f, linen },
        { "Portrait 05", portrait, 0.35f, 0.40f, 0.63f, 0.35f, 0.55f, -0.07f, 0, violet, 0.15f, 8, 0.50f, 0.35f, stone },
        { "Portrait 06", cat, 0.40f, 0.55f, 0.27f, 0.25f, 0.40f, 0.04f, 1, ochre, 0.20f, 3, 0.00f, 0.45f, ivory },
        { "Portrait 07", cat, 0.60f, 0.75f, 0.71f, 0.50f, 0.30f, -0.04f, 0, grey, 0.35f, 0, 0.00f, 0.00f, white },
        { "Portrait 08", portrait, 0.25f, 0.30f, 0.92f, 0.10f, 0.65f, 0.10f, 2, rose, 0.08f, 4, 0.60f, 0.50f, cream },
        { "Realism 01", coffee, 0.15f, 0.20f, 0.18f, 0.10f, 0.20f, 0.00f, 0, umber, 0.06f, 0, 0.00f, 0.00f, white },
        { "Realism 02", cat, 0.10f, 0.15f, 0.34f, 0.20f, 0.30f, 0.01f, 1, sepia, 0.10f, 0, 0.00f, 0.00f, white },
        { "Realism 03", portrait, 0.20f, 0.25f, 0.53f, 0.05f, 0.15f, -0.01f, 0, olive, 0.08f, 5, 0.10f, 0.30f, linen },
        { "Realism 04", coffee, 0.05f, 0.40f, 0.67f, 0.30f, 0.40f, 0.02f, 2, grey, 0.12f, 0, 0.00f, 0.00f, white },
    });
}

std::vector<FactoryPresetSource> impressionismPresets()
{
    // The canvas value is 0.25 throughout and the brush style 0 except in "Expressionism 03". The
    // groups differ by their numbers: the expressionist rows enhance strongly (0.75 to 1.00), the
    // "Tone" rows leave the hue alone and tint at 0.80 to 1.00, where the other rows stay at 0.20
    // or below.
    return presetsOf({
        { "Expressionism 01", coffee, 0.80f, 0.80f, 0.20f, 0.25f, 0.80f, 0.15f, 0, violet, 0.15f, 0, 0.00f, 0.00f, white },
        { "Expressionism 02", cat, 0.90f, 0.70f, 0.45f, 0.25f, 0.90f, -0.20f, 0, rose, 0.12f, 2, 0.30f, 0.50f, ivory },
        { "Expressionism 03", coffee, 0.70f, 0.95f, 0.65f, 0.25f, 1.00f, 0.30f, 1, teal, 0.10f, 0, 0.00f, 0.00f, white },
        { "Expressionism 04", portrait, 0.60f, 0.85f, 0.35f, 0.25f, 0.85f, -0.12f, 0, slate, 0.20f, 4, 0.20f, 0.40f, cream },
        { "Expressionism 05", cat, 1.00f, 0.75f, 0.80f, 0.25f, 0.75f, 0.22f, 0, ochre, 0.18f, 0, 0.00f, 0.00f, white },
        { "Expressionism 07", coffee, 0.85f, 0.60f, 0.55f, 0.25f, 0.95f, -0.30f, 0, olive, 0.14f, 6, 0.50f, 0.55f, linen },
        { "Impressionism 01", coffee, 0.50f, 0.50f, 0.13f, 0.25f, 0.35f, 0.00f, 0, umber, 0.10f, 1, 0.00f, 0.50f, white },
        { "Impressionism 02", cat, 0.40f, 0.60f, 0.27f, 0.25f, 0.45f, 0.03f, 0, sepia, 0.12f, 0, 0.00f, 0.00f, white },
        { "Impressionism 03", portrait, 0.35f, 0.40f, 0.41f, 0.25f, 0.30f, -0.03f, 0, rose, 0.10f, 3, 0.20f, 0.40f, cream },
        { "Impressionism 05", coffee, 0.65f, 0.70f, 0.52f, 0.25f, 0.55f, 0.06f, 0, slate, 0.08f, 0, 0.00f, 0.00f, white },
        { "Impressionism 06", cat, 0.55f, 0.45f, 0.66f, 0.25f, 0.40f, -0.06f, 0, teal, 0.12f, 5, 0.40f, 0.60f, ivory },
        { "Impressionism 07", coffee, 0.30f, 0.35f, 0.74f, 0.25f, 0.25f, 0.02f, 0, ochre, 0.15f, 0, 0.00f, 0.00f, white },
        { "Impressionism 08", portrait, 0.45f, 0.55f, 0.86f, 0.25f, 0.50f, 0.04f, 0, violet, 0.06f, 7, 0.10f, 0.45f, stone },
        { "Impressionism 09", coffee, 0.75f, 0.65f, 0.95f, 0.25f, 0.60f, -0.08f, 0, olive, 0.10f, 8, 0.60f, 0.35f, linen },
        { "Tone 01", coffee, 0.50f, 0.50f, 0.24f, 0.25f, 0.30f, 0.00f, 0, sepia, 0.90f, 0, 0.00f, 0.00f, white },
        { "Tone 02", cat, 0.45f, 0.45f, 0.38f, 0.25f, 0.25f, 0.00f, 0, slate, 0.85f, 1, 0.20f, 0.40f, ivory },
        { "Tone 03", portrait, 0.40f, 0.55f, 0.57f, 0.25f, 0.20f, 0.00f, 0, rose, 0.80f, 0, 0.00f, 0.00f, white },
        { "Tone 04", coffee, 0.60f, 0.60f, 0.69f, 0.25f, 0.35f, 0.00f, 0, grey, 1.00f, 2, 0.30f, 0.50f, cream },
    });
}
}

// Both lists use the same keys, so exchanging the two functions would go unnoticed by the compiler
// and only show in the looks on offer.
VARN_FACTORY_PRESETS(PhotoPictoraOil, "", oilPresets);
VARN_FACTORY_PRESETS(TexturedOil, "", impressionismPresets);
