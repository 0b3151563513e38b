/*
 * Manages the settings of a sketch style, with their default, random, saved and loaded values, and
 * the caches that depend on them. Three tables describe the fields. Randomising and loading change
 * the live fields and then call publishSettings, while loadTextures works from a snapshot taken
 * under cacheLock. Textures are dropped when file names may change; the outline and realism images
 * are dropped for a new picture and for certain setting changes. Both loaders end their own work
 * in finishLoad, which compares old and new values to decide what to drop.
 */
#include "effects/sketch/PictraSketch.h"

#include "core/ResourceArchive.h"
#include "effects/shared/StyleColours.h"
#include "effects/shared/StyleEntryNames.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/PackedColour.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/lists/SxLabelDualImageList.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

VARN_REGISTER_EFFECT_STYLE(PictraSketch);

namespace
{
// Entry numbers (1-based) that random settings choose from.
constexpr int kPaperTable[17] = { 7, 9, 13, 14, 16, 18, 19, 20, 22, 23, 24, 26, 27, 28, 29, 30, 31 };
// A 3 here means entries[2], as pickFromTable subtracts the 1.
constexpr int kStrokeTable[6] = { 3, 5, 6, 14, 15, 16 };

// Entry (table[trunc(r x size)] - 1) of the group; the name stays when the
// group is empty, and an entry past the group's end gives its last entry.
template <size_t Size>
void pickFromTable(juce::String& name, const char* group, const int (&table)[Size], float r)
{
    // With the six stroke numbers, r = 0.5 gives row 3, number 14 and so entries[13]; a group of
    // 10 entries would give entries[9] instead. The limit covers r = 1, which would otherwise read
    // past the table.
    const int row = juce::jlimit(0, (int) Size - 1, (int) (r * (float) Size));
    const juce::StringArray entries = resourceEntryNames(group, false);
    if (!entries.isEmpty())
        name = entries[juce::jmin(table[row] - 1, entries.size() - 1)];
}

// A stored number as an int: truncated; what no int can hold reads as 0.
int storedInt(double value)
{
    // The range is checked before the cast, since converting a double that int cannot hold is
    // undefined. 1.7 gives 1 and -1.7 gives -1.
    return std::isfinite(value) && std::fabs(value) < 1.0e9 ? (int) value : 0;
}

// trunc((1 - t) x byte + t x target) held inside 0..255.
int mixTowards(int byte, int target, float t)
{
    // Byte 200 and target 140 with t = 0.5 give 170.
    const float v = (1.0f - t) * (float) byte + t * (float) target;
    return v >= 255.0f ? 255 : (v > 0.0f ? (int) v : 0);
}

// The same comparison the loads use: a value that is not a number never
// counts as unchanged.
bool sameSetting(float a, float b)
{
    return !std::isnan(a) && !std::isnan(b) && a == b;
}
}

// Fields are bound by member pointers, so one static table serves all objects. The last argument
// of each random rule numbers the drawn fields from 0 to 6 and has to follow the table order.
// contrast is saved and drawn like the others but has no slider.
const stylesettings::Table<PictraSketchSettings>& PictraSketch::settingsTable()
{
    using namespace stylesettings;
    using S = PictraSketchSettings;
    // Table order is the saved order and the order of the random draws.
    static const Table<S> table {
        text("edgeFileName", &S::edgeFileName, "Pictora-01").writtenWhenNotEmpty(),
        text("paperFileName", &S::paperFileName, "sketch01").writtenWhenNotEmpty(),
        text("strokeFileName", &S::strokeFileName, "Cross_Small").writtenWhenNotEmpty(),
        real("mOutline", &S::mOutline, 0.35969388f)
            .randomUniform(0.25f, 0.65f, 0)
            .slider("brushSizeSlider", "Pencil Outline", "Use this to outline more edges in the photo."),
        real("mOutlineDetail", &S::mOutlineDetail, 0.7f)
            .randomUniform(0.25f, 0.5f, 1)
            .slider("depthSlider", "Outline Accuracy", "Move right to pencil in more detail in the image."),
        real("mOutlineStrength", &S::mOutlineStrength, 0.5f)
            .randomUniform(0.5f, 0.35f, 2)
            .slider("outlineStrengthSlider", "Outline Strength",
                    "Move right to darken outline. Move left for a light and delicate one."),
        real("contrast", &S::contrast, 0.25f).randomUniform(0.25f, 0.75f, 3),
        real("mShadeVariation", &S::mShadeVariation, 0.42091837f)
            .randomUniform(0.25f, 0.5f, 4)
            .slider("shadeVariationSlider", "Shade Variation", "Move slider to shift shading to other shadow areas."),
        real("mShadows", &S::mShadows, 0.8f)
            .randomUniform(0.125f, 0.55f, 5)
            .slider("hueShiftSlider", "Shadow Strength", "Move slider to lighten or darken shadow areas."),
        integer("brushStyle", &S::brushStyle, 0, 0, 1).randomAtMost(0.5f, 6),
    };
    return table;
}

// Being a table of its own lets the draws differ from the saved order: saving goes main, sepia,
// canvas, while randomizeParameters draws canvas before sepia. The colour has no random rule here
// because randomizeParameters draws it directly.
const stylesettings::Table<PictraSketchSettings>& PictraSketch::sepiaSettingsTable()
{
    using namespace stylesettings;
    using S = PictraSketchSettings;
    static const Table<S> table {
        colour("sepiaColor", &S::sepiaColor, packedFromChannels(40, 15, 0, 255), &saveDottedColourKeys,
               &loadDottedColourKeys),
        real("sepiaStrength", &S::sepiaStrength, 0.75f).randomUniform(0.4f, 0.6f, 0),
    };
    return table;
}

const stylesettings::Table<PictraSketchSettings>& PictraSketch::canvasSettingsTable()
{
    using namespace stylesettings;
    using S = PictraSketchSettings;
    // The default strength of 0 does not outlast resetParameters, which ends by drawing new
    // values.
    static const Table<S> table {
        colour("canvasColor", &S::canvasColor, packedFromChannels(255, 255, 255, 255), &saveDottedColourKeys,
               &loadDottedColourKeys),
        real("canvasColorStrength", &S::canvasColorStrength, 0.0f).randomUniform(0.35f, 0.55f, 0),
    };
    return table;
}

// resetParameters also randomises, so a new object, including one from newInstance, starts with
// drawn settings rather than the table defaults.
PictraSketch::PictraSketch() : PictraSketchSettings(), settingsSnapshot(*this, cacheLock)
{
    resetParameters();
}

PictraSketch::~PictraSketch()
{
    dropOutlineCache();
    dropRealismImage();
    dropTextures();
}

Layer* PictraSketch::newInstance()
{
    return new PictraSketch();
}

juce::String PictraSketch::getStyleName() const
{
    return "Sketch";
}

juce::String PictraSketch::getStyleLongName() const
{
    return "Sketch";
}

bool PictraSketch::usesScrollingTabPages() const
{
    return true;
}

int PictraSketch::getMainTabCount() const
{
    return 0;
}

void PictraSketch::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

// ---- caches ----------------------------------------------------------------

void PictraSketch::dropOutlineCache()
{
    dropSlot(outlineCache);
}

void PictraSketch::dropRealismImage()
{
    dropSlot(realismImage);
}

// Needed whenever edgeFileName or paperFileName changes, because loadTextures keeps a filled slot
// without comparing names.
void PictraSketch::dropTextures()
{
    dropSlot(edgeTexture);
    dropSlot(paperTexture);
}

void PictraSketch::loadTextures()
{
    {
        // The spin lock is held just for taking the snapshot, so the slower loading from the
        // archive does not run under it.
        const juce::SpinLock::ScopedLockType held(cacheLock);
        settingsSnapshot.takeLocked();
    }
    const PictraSketchSettings& v = rendered();
    uint32_t takenAt = 0;
    const auto load = [this, &takenAt](auto& slot, const juce::String& name, const char* group, auto loader)
    {
        if (name.isEmpty())
            return;
        // retainSlot receives takenAt and publishSlot gets it back, so the two calls belong
        // together for one slot.
        auto held = retainSlot(slot, takenAt);
        if (held)
            return;
        held.reset(loader(group, name));
        // A name that does not load falls back to the group's first entry for the image alone; the
        // setting keeps its name. If that fails too, nothing is published and the next call tries
        // again.
        if (!held)
            held.reset(loader(group, entryNameAt(group, 0)));
        if (held)
            publishSlot(slot, takenAt, held.get());
    };
    load(edgeTexture, v.edgeFileName, edgesGroup, &loadResourceAlphaImage);
    load(paperTexture, v.paperFileName, papersGroup, &loadResourceRgbaImage);
}

void PictraSketch::releaseRenderCaches(SxImageRgbaBytes*, bool)
{
    // The textures stay, as they depend on file names and not on the picture.
    dropOutlineCache();
    dropRealismImage();
}

void PictraSketch::sourceImageChanged()
{
    dropOutlineCache();
    dropRealismImage();
    freeSketchTensors();
}

void PictraSketch::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*)
{
    // The same releases as for a new source picture, so that neither the outline nor the realism
    // image of an earlier render enters the full-resolution one.
    dropOutlineCache();
    dropRealismImage();
    freeSketchTensors();
}

void PictraSketch::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*)
{
    dropRealismImage();
    freeSketchTensors();
}

// ---- settings --------------------------------------------------------------

void PictraSketch::resetParameters()
{
    dropTextures();
    // The defaults matter even though randomising follows: a name stays as it is when its group is
    // empty, and the alphas of both colours are worked out from their current values.
    settingsTable().reset(*this);
    sepiaSettingsTable().reset(*this);
    canvasSettingsTable().reset(*this);
    randomizeParameters();
}

// Uses four random numbers when an edge is drawn and three otherwise, so the second draw also
// shifts which numbers the later settings receive.
void PictraSketch::drawNames()
{
    pickFromTable(paperFileName, papersGroup, kPaperTable, randomFloat());
    if (randomFloat() > 0.5f)
    {
        const float r = randomFloat();
        // With 10 entries, r = 0.55 gives index 5. An empty group gives an empty name, which
        // leaves edgeFileName unchanged.
        const juce::String edge = entryNameAt(edgesGroup, (int) (r * (float) resourceEntryCount(edgesGroup)));
        if (edge.isNotEmpty())
            edgeFileName = edge;
    }
    else
        edgeFileName = "0a-none";
    pickFromTable(strokeFileName, strokesGroup, kStrokeTable, randomFloat());
}

// The order of draws is part of the result: names, main table, one unused number, canvas strength,
// another unused number, canvas colour, then sepia strength and colour. Removing or moving a draw,
// even an unused one, changes what the later settings get from the same random sequence.
void PictraSketch::randomizeParameters()
{
    dropTextures();
    sourceImageChanged();

    drawNames();
    settingsTable().randomize(*this);
    (void) randomFloat();
    canvasSettingsTable().randomize(*this);

    (void) randomFloat();
    // Each channel starts light and is then pulled towards grey 140. A draw of 0.5 gives 205, and
    // with t = 0.675 the mix is 0.325 x 205 + 0.675 x 140 = 161.1, stored as 161.
    const int red = (int) (randomFloat() * 100.0f + 155.0f);
    const int green = (int) (randomFloat() * 100.0f + 155.0f);
    const int blue = (int) (randomFloat() * 100.0f + 155.0f);
    const float t = randomFloat() * 0.45f + 0.45f;
    canvasColor = packedFromChannels(mixTowards(red, 140, t), mixTowards(green, 140, t), mixTowards(blue, 140, t),
                                     mixTowards(packedAlpha(canvasColor), 255, t));

    sepiaSettingsTable().randomize(*this);
    sepiaColor = randomStyleColour(sepiaColor, 75.0f, 0.0f);
    publishSettings();

    // The constructor also gets here through resetParameters, so the tabs are checked before the
    // controls are updated.
    if (!mainTabs.isEmpty())
        syncControls();
}

void PictraSketch::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    settingsTable().save(set, *this);
    sepiaSettingsTable().save(set, *this);
    canvasSettingsTable().save(set, *this);
}

// Common end of both loaders. The arguments are the values from before the load; a change of
// outline or detail drops the outline cache, a change of style drops the realism image as well,
// and a change of mOutlineStrength alone drops neither.
void PictraSketch::finishLoad(float previousOutline, float previousDetail, int previousStyle)
{
    // The control pointers can be null, in which case just the fields carry the loaded names.
    if (paperControl != nullptr)
        paperControl->selectImageByName(paperFileName);
    if (shadeEdgeControl != nullptr)
    {
        shadeEdgeControl->setFirstSelectedName(strokeFileName);
        shadeEdgeControl->setSecondSelectedName(edgeFileName);
    }
    // A NaN on either side counts as a change, so the outline is then computed afresh.
    if (!sameSetting(previousOutline, mOutline) || !sameSetting(previousDetail, mOutlineDetail))
        dropOutlineCache();
    // The drawing base and the outline strength follow the style.
    if (previousStyle != brushStyle)
    {
        dropOutlineCache();
        dropRealismImage();
    }
    publishSettings();
    syncControls();
}

void PictraSketch::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    // Copied before the tables overwrite the fields, as finishLoad needs the old values for its
    // comparison.
    const float previousOutline = mOutline, previousDetail = mOutlineDetail;
    const int previousStyle = brushStyle;
    dropTextures();
    settingsTable().load(set, *this);
    sepiaSettingsTable().load(set, *this);
    canvasSettingsTable().load(set, *this);
    // Names are normalised before finishLoad, which selects them in the controls: "sketch01.png"
    // is looked up as "sketch01".
    edgeFileName = normaliseEntryName(edgeFileName, edgesGroup);
    paperFileName = normaliseEntryName(paperFileName, papersGroup);
    strokeFileName = normaliseEntryName(strokeFileName, strokesGroup);

    finishLoad(previousOutline, previousDetail, previousStyle);
    Layer::loadParameters(set, options);
}

// Reads a list by position: 0 to 5 numbers, 6 style, 7 to 10 sepia colour, 11 its strength, 13 to
// 16 canvas colour, 17 its strength, then the paper, edge and stroke names at 18 to 20. Position
// 12 is not read. Fields beyond the end of a shorter list keep their current values.
void PictraSketch::loadLegacyParameters(const juce::StringArray& values)
{
    const float previousOutline = mOutline, previousDetail = mOutlineDetail;
    const int previousStyle = brushStyle;
    dropTextures();
    const auto has = [&values](int i) { return i < values.size(); };
    const auto number = [&values](int i) { return values[i].getFloatValue(); };
    const auto channel = [&values](int i) { return lowByteOfTruncated(values[i].getDoubleValue()); };
    float* const numbers[6] = { &mOutline, &mOutlineDetail, &mOutlineStrength, &contrast, &mShadeVariation, &mShadows };
    for (int i = 0; i < 6; ++i)
        if (has(i))
            *numbers[i] = number(i);
    if (has(6))
        brushStyle = storedInt(values[6].getDoubleValue());
    // Works channel by channel, so a list cut off inside a colour is accepted: with 9 values,
    // sepia red and green come from the list while blue and alpha stay.
    const auto colour = [&](int first, uint32_t current)
    {
        int c[4] = { packedRed(current), packedGreen(current), packedBlue(current), packedAlpha(current) };
        for (int k = 0; k < 4; ++k)
            if (has(first + k))
                c[k] = channel(first + k);
        return packedFromChannels(c[0], c[1], c[2], c[3]);
    };
    sepiaColor = colour(7, sepiaColor);
    if (has(11))
        sepiaStrength = number(11);
    canvasColor = colour(13, canvasColor);
    if (has(17))
        canvasColorStrength = number(17);
    // Trimmed first, because a trailing space would hide the extension from normaliseEntryName.
    if (has(18))
        paperFileName = normaliseEntryName(values[18].trim(), papersGroup);
    if (values.size() >= 20)
        edgeFileName = normaliseEntryName(values[19].trim(), edgesGroup);
    if (values.size() >= 21)
        strokeFileName = normaliseEntryName(values[20].trim(), strokesGroup);

    finishLoad(previousOutline, previousDetail, previousStyle);
    Layer::loadLegacyParameters(values);
}
