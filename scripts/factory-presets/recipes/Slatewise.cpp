// Factory presets of the chalkboard style: "Chalk 01" .. "Chalk 10" (the
// photograph in chalk on boards of different colours, smudges and borders),
// "Flourish 01" .. "Flourish 05" (the photograph with a chalk heading),
// "Template 01" .. "Template 10" (boards with notes and a smaller photograph),
// "Template Embed Art" (a board with an embedded picture and a note) and
// "Template No Bkgnd" (notes only, no photograph). XML property lists of the
// board settings with one property set per placed item. Item frames are given
// for a 1200 x 800 image and fitted to the photograph when loaded.

#include "FactoryPresetRecipe.h"

#include "core/SxPropertySet.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
// The frame that item positions and sizes are given in, 3 to 2. photoItem also takes its height
// ratio from it.
constexpr float kFrameW = 1200.0f, kFrameH = 800.0f;

struct Board
{
    int red, green, blue;
    float strength;
    int borderRed, borderGreen, borderBlue;
    float borderStrength, borderWidth, borderInset, borderRadius;
    int smudge;
    float smudgeStrength;
};

// Chalk colour and texture placement of one item. The rotations in the tables are odd multiples of
// pi / 4, for example 2.356194 for 3 pi / 4.
struct Chalk
{
    int red, green, blue;
    float strength;
    int texture;
    float offsetX, offsetY, rotation;
};

// Stores a colour as four int keys: base "borderColor" gives "borderColor.red", ".green", ".blue"
// and ".alpha". No caller passes an alpha, so it is 255 throughout.
void setColour(SxPropertySet& set, const juce::String& base, int r, int g, int b, int a = 255)
{
    set.setInt(base + ".red", r);
    set.setInt(base + ".green", g);
    set.setInt(base + ".blue", b);
    set.setInt(base + ".alpha", a);
}

SxPropertySet boardSet(const Board& b)
{
    SxPropertySet set;
    set.setString("smudgeFileName", juce::String::formatted("smudge-%02d", b.smudge));
    setColour(set, "borderColor", b.borderRed, b.borderGreen, b.borderBlue);
    set.setFloat("borderColorStrength", b.borderStrength);
    set.setFloat("borderInset", b.borderInset);
    set.setFloat("borderWidth", b.borderWidth);
    set.setFloat("borderRadius", b.borderRadius);
    setColour(set, "chalkboardColor", b.red, b.green, b.blue);
    set.setFloat("chalkboardColorStrength", b.strength);
    set.setFloat("smudgeStrength", b.smudgeStrength);
    return set;
}

// Writes the keys that place an item. w and h are sizes in frame units although the keys say
// scale, and cx, cy is the middle: 600, 400 with 1200 x 800 fills the frame from 0, 0 to its far
// corner.
void placement(SxPropertySet& item, float cx, float cy, float w, float h, float orientation)
{
    item.setFloat("imageSize.x", kFrameW);
    item.setFloat("imageSize.y", kFrameH);
    item.setFloat("scaleX", w);
    item.setFloat("scaleY", h);
    item.setFloat("centerX", cx);
    item.setFloat("centerY", cy);
    item.setFloat("orientation", orientation);
    item.setBool("isCurrentlyLocked", false);
    item.setInt("isFreeFormAspect", 0);
}

// Keys common to photograph, note and picture items. savesImage is true for artItem alone, the one
// builder that puts picture data in its set.
void chalkKeys(SxPropertySet& item, const Chalk& c, bool savesImage)
{
    setColour(item, "chalkColor", c.red, c.green, c.blue);
    item.setFloat("chalkColorStrength", c.strength);
    item.setFloat("textureOffset.x", c.offsetX);
    item.setFloat("textureOffset.y", c.offsetY);
    item.setFloat("textureRotation", c.rotation);
    item.setBool("savePlacementImageToPreset", savesImage);
    item.setBool("flippedH", false);
    item.setBool("flippedV", false);
    item.setString("shadingTextureFileName", juce::String::formatted("chalk-%02d", c.texture));
}

SxPropertySet photoItem(float cx, float cy, float w, const Chalk& c, float detail, float accuracy, float shade,
                        int edge, int shading)
{
    SxPropertySet item;
    item.setString("className", "ChalkboardImageItem");
    // The height keeps the 3 to 2 shape: a width of 1200 gives 800, a width of 560 about 373.
    placement(item, cx, cy, w, w * kFrameH / kFrameW, 0.0f);
    chalkKeys(item, c, false);
    item.setFloat("outlineDetail", detail);
    item.setFloat("outlineAccuracy", accuracy);
    item.setFloat("shadeStrength", shade);
    item.setInt("edgeStyle", edge);
    item.setInt("shadingStyle", shading);
    return item;
}

// Builds a text item. singleLine decides two things together, the shape of the frame and the
// editor style.
SxPropertySet bubbleItem(const juce::String& text, float cx, float cy, float w, bool singleLine, int alignment,
                         float orientation, const Chalk& c)
{
    SxPropertySet item;
    item.setString("className", "ChalkboardBubbleItem");
    // A single line gets a quarter of the width as height, a longer note half: a heading 800 wide
    // is 200 high, and a note 400 wide is also 200 high.
    placement(item, cx, cy, w, w * (singleLine ? 0.25f : 0.5f), orientation);
    chalkKeys(item, c, false);
    item.setInt("alignmentMode", alignment);
    item.setInt("currentSelectedEditorStyle", singleLine ? 1 : 0);
    item.setString("textEditorString", text);
    item.setString("currentFontName", "");
    return item;
}

// A simple drawing embedded in the preset: a cup of coffee with steam, white on black.
juce::String embeddedArt()
{
    juce::Image art(juce::Image::RGB, 600, 600, true);
    {
        // The Graphics object lives in this inner block so that drawing has ended before the image
        // is encoded below.
        juce::Graphics g(art);
        g.fillAll(juce::Colours::black);
        g.setColour(juce::Colours::white);
        const juce::PathStrokeType line(18.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        juce::Path cup;
        cup.startNewSubPath(130.0f, 250.0f);
        cup.lineTo(170.0f, 520.0f);
        cup.lineTo(390.0f, 520.0f);
        cup.lineTo(430.0f, 250.0f);
        cup.closeSubPath();
        // The handle. JUCE measures angles clockwise from the top, so 0.3 to 2.8 runs down the
        // right side; the last argument starts a new sub-path, without which a line would join the
        // arc to the cup.
        cup.addCentredArc(440.0f, 370.0f, 70.0f, 80.0f, 0.0f, 0.3f, 2.8f, true);
        for (int k = 0; k < 3; ++k)
        {
            // Steam at x 200, 280 and 360. The control points lie 40 to the left and then 40 to
            // the right, which bends each line into an S.
            const float x = 200.0f + 80.0f * (float) k;
            cup.startNewSubPath(x, 210.0f);
            cup.cubicTo(x - 40.0f, 160.0f, x + 40.0f, 110.0f, x, 50.0f);
        }
        g.strokePath(cup, line);
    }
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(0.8f);
    jpeg.writeImageToStream(art, out);
    // JUCE's own text form, with the byte count in front and a different alphabet from standard
    // Base64, so a general Base64 decoder can't read it.
    return out.getMemoryBlock().toBase64Encoding();
}

SxPropertySet artItem(float cx, float cy, float w, const Chalk& c)
{
    SxPropertySet item;
    item.setString("className", "ChalkboardFunItem");
    // The width serves for both sides because the drawing is square, 600 x 600.
    placement(item, cx, cy, w, w, 0.0f);
    chalkKeys(item, c, true);
    item.setString("placementImage", embeddedArt());
    return item;
}

// Takes set by value, so the added keys stay out of the caller's copy. Each item is turned into
// XML text of its own and stored as a string inside the outer list: three items give
// placementPointsSize 3 and the keys FunItemPreset_0 to FunItemPreset_2.
juce::MemoryBlock presetOf(SxPropertySet set, const std::vector<SxPropertySet>& items)
{
    set.setInt("placementPointsSize", (int) items.size());
    for (size_t i = 0; i < items.size(); ++i)
        if (const auto xml = items[i].toXml())
            set.setString(juce::String::formatted("FunItemPreset_%d", (int) i), xml->toString());
    return FactoryPresetRecipe::xmlForm(set);
}

// Shared by several groups of presets, so an edit shows in more than one: row 0 is used by "Chalk
// 01", "Flourish 04", "Template 06" and "Template Embed Art".
const Board chalkBoards[10] = {
    { 33, 140, 33, 0.30f, 255, 255, 255, 0.00f, 0.25f, 0.25f, 0.00f, 1, 0.20f },
    { 115, 140, 125, 0.40f, 255, 255, 255, 0.75f, 0.20f, 0.20f, 0.05f, 2, 0.25f },
    { 60, 175, 66, 0.25f, 250, 235, 160, 0.75f, 0.30f, 0.18f, 0.00f, 3, 0.15f },
    { 42, 97, 43, 0.45f, 255, 255, 255, 0.00f, 0.25f, 0.25f, 0.00f, 4, 0.30f },
    { 37, 107, 88, 0.35f, 200, 230, 255, 0.75f, 0.35f, 0.25f, 0.10f, 5, 0.20f },
    { 90, 90, 95, 0.10f, 255, 255, 255, 0.60f, 0.18f, 0.15f, 0.12f, 6, 0.28f },
    { 140, 60, 50, 0.30f, 255, 220, 200, 0.00f, 0.25f, 0.25f, 0.00f, 7, 0.22f },
    { 40, 60, 120, 0.35f, 255, 255, 220, 0.75f, 0.22f, 0.28f, 0.00f, 8, 0.18f },
    { 33, 140, 33, 0.15f, 255, 200, 120, 0.70f, 0.40f, 0.16f, 0.14f, 1, 0.35f },
    { 20, 20, 20, 0.00f, 255, 255, 255, 0.50f, 0.15f, 0.20f, 0.08f, 3, 0.12f },
};

const Chalk photoChalks[10] = {
    { 255, 255, 255, 0.55f, 1, 30.0f, 60.0f, 0.785398f },  { 255, 255, 240, 0.65f, 2, 10.0f, 120.0f, -0.785398f },
    { 250, 245, 220, 0.50f, 3, 80.0f, 20.0f, 2.356194f },  { 255, 255, 255, 0.70f, 4, 140.0f, 90.0f, 3.926991f },
    { 230, 240, 255, 0.60f, 5, 45.0f, 45.0f, 0.785398f },  { 255, 255, 255, 0.45f, 6, 100.0f, 10.0f, -0.785398f },
    { 255, 235, 225, 0.60f, 1, 5.0f, 75.0f, 2.356194f },   { 255, 255, 230, 0.65f, 2, 60.0f, 130.0f, 0.785398f },
    { 255, 250, 235, 0.55f, 3, 120.0f, 40.0f, 3.926991f }, { 255, 255, 255, 0.75f, 4, 20.0f, 20.0f, -0.785398f },
};

// Columns are detail, accuracy, shade, edge and shading. The last two are whole numbers held as
// float to fit one array; photoOf casts them back to int.
const float photoLooks[10][5] = {
    { 0.40f, 0.40f, 0.50f, 0, 0 }, { 0.30f, 0.50f, 0.40f, 1, 0 }, { 0.50f, 0.35f, 0.60f, 0, 1 },
    { 0.45f, 0.45f, 0.35f, 2, 0 }, { 0.35f, 0.30f, 0.70f, 1, 1 }, { 0.55f, 0.50f, 0.45f, 0, 0 },
    { 0.25f, 0.55f, 0.55f, 2, 1 }, { 0.40f, 0.30f, 0.30f, 1, 0 }, { 0.60f, 0.40f, 0.50f, 0, 0 },
    { 0.30f, 0.45f, 0.65f, 2, 0 },
};

const char* const photos[3] = { "coffee.png", "chelsea.png", "astronaut.png" };

std::vector<FactoryPresetSource> slatewisePresets()
{
    std::vector<FactoryPresetSource> presets;
    // Builds the photograph item of look k at a given place, reading photoLooks and photoChalks at
    // the same row. The remainder lets callers pass a shifted index; k must not be negative.
    const auto photoOf = [](int k, float cx, float cy, float w) {
        const float* look = photoLooks[k % 10];
        return photoItem(cx, cy, w, photoChalks[k % 10], look[0], look[1], look[2], (int) look[3], (int) look[4]);
    };
    for (int i = 0; i < 10; ++i)
        presets.push_back({ FactoryPresetRecipe::numbered("Chalk ", i + 1),
                            presetOf(boardSet(chalkBoards[i]), { photoOf(i, 600.0f, 400.0f, kFrameW) }),
                            photos[i % 3] });

    const char* const headings[5] = { "Menu", "Back Soon", "Call Me", "Things To Do:", "Went Shopping" };
    const Chalk headingChalks[5] = {
        { 255, 255, 255, 0.70f, 2, 20.0f, 30.0f, 0.785398f },  { 255, 230, 120, 0.75f, 3, 60.0f, 10.0f, -0.785398f },
        { 255, 170, 190, 0.70f, 1, 90.0f, 50.0f, 2.356194f },  { 170, 220, 255, 0.65f, 4, 10.0f, 90.0f, 3.926991f },
        { 200, 255, 180, 0.70f, 5, 40.0f, 140.0f, 0.785398f },
    };
    for (int i = 0; i < 5; ++i)
    {
        // Steps through the boards by three, giving rows 1, 4, 7, 0 and 3. It is a copy, as the
        // next line changes it: rows 0 and 3 have a border strength of 0.
        Board board = chalkBoards[(i * 3 + 1) % 10];
        board.borderStrength = 0.75f;
        presets.push_back({ FactoryPresetRecipe::numbered("Flourish ", i + 1),
                            presetOf(boardSet(board), { photoOf(i + 3, 600.0f, 460.0f, 1000.0f),
                                                        bubbleItem(headings[i], 600.0f, 110.0f, 800.0f, true, 1, 0.0f,
                                                                   headingChalks[i]) }),
                            photos[(i + 1) % 3] });
    }

    const char* const notes[10] = { "Dinner Is In The Oven", "Out With Friends", "Back In A Bit", "Things To Do:",
                                    "Menu",                  "Call Me",          "Back Soon",     "Went Shopping",
                                    "Happy Birthday",        "Welcome Home" };
    for (int i = 0; i < 10; ++i)
    {
        Board board = chalkBoards[(i + 5) % 10];
        // Templates 01, 04, 07 and 10 get no border strength, whatever their board row says, and
        // the rest get 0.75.
        board.borderStrength = (i % 3 == 0) ? 0.0f : 0.75f;
        // Even i puts the photograph left and the text right. The centres 420 and 780, and 830 and
        // 370, are mirror images about the middle, 600.
        const bool photoLeft = i % 2 == 0;
        const Chalk& noteChalk = headingChalks[i % 5];
        // The heading takes its chalk two rows further on than the note, so the two never share
        // one: for i = 4 the note has row 4 and the heading row 1. The tilt of -0.12 falls on i =
        // 1, 5 and 9.
        std::vector<SxPropertySet> items = {
            photoOf(i, photoLeft ? 420.0f : 780.0f, 420.0f, 560.0f),
            bubbleItem(notes[i], photoLeft ? 830.0f : 370.0f, 330.0f, 400.0f, false, i % 3, 0.0f, noteChalk),
            bubbleItem(headings[i % 5], photoLeft ? 830.0f : 370.0f, 620.0f, 400.0f, true, 1,
                       (i % 4 == 1) ? -0.12f : 0.0f, headingChalks[(i + 2) % 5]),
        };
        presets.push_back({ FactoryPresetRecipe::numbered("Template ", i + 1), presetOf(boardSet(board), items),
                            photos[i % 3] });
    }

    // Copied because chalkBoards is const. Row 0 has a border strength and radius of 0, so both
    // are raised to get a rounded border.
    Board art = chalkBoards[0];
    art.borderStrength = 0.75f;
    art.borderRadius = 0.1f;
    presets.push_back({ "Template Embed Art",
                        presetOf(boardSet(art),
                                 { photoOf(2, 420.0f, 400.0f, 640.0f),
                                   artItem(840.0f, 300.0f, 320.0f, { 255, 240, 210, 0.75f, 2, 0.0f, 0.0f, 0.785398f }),
                                   bubbleItem("Coffee Break", 840.0f, 600.0f, 400.0f, true, 1, 0.0f,
                                              headingChalks[1]) }),
                        "coffee.png" });

    Board plain = chalkBoards[3];
    plain.borderStrength = 0.75f;
    // The list holds no photoItem, yet a photo is still named for the preset entry.
    presets.push_back({ "Template No Bkgnd",
                        presetOf(boardSet(plain), { bubbleItem("Things To Do:", 600.0f, 200.0f, 700.0f, true, 1, 0.0f,
                                                               headingChalks[0]),
                                                    bubbleItem("Call Me Back Soon", 600.0f, 520.0f, 700.0f, false, 0,
                                                               0.0f, headingChalks[2]) }),
                        "coffee.png" });
    return presets;
}
}

VARN_FACTORY_PRESETS(ChalkboardEffect, "", slatewisePresets);
