/*
 * Covers a sheet of paper with small tiles cut from the picture and lays that sheet on a plane
 * that narrows towards the top. Edits happen on the owner thread and reach renders through
 * snapshots guarded by settingsLock; beginRender copies them into a RenderFrame, so a render works
 * on its own values. From there the path is layOutTiles, visibleTiles, castShadow, tile drawing
 * and endRender, which hands the layout back. Random values come from a seed and a running
 * counter, so the same settings and size give the same layout. renderFlat serves styles without
 * the plane.
 */
#include "effects/cubist/Blokkia_Plane.h"

#include "core/Geometry.h"
#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "core/SxPropertySet.h"
#include "core/SxQuadTransform.h"
#include "effects/cubist/CubistPixels.h"
#include "effects/shared/StyleColours.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/Levels.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerCallback.h"
#include "layers/LayerRenderContext.h"
#include "tools/SxPointListLineTool.h"
#include "ui/PackedColour.h"
#include "ui/lists/SxCustomImageComponent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

VARN_REGISTER_EFFECT_STYLE(Blokkia_Plane);

namespace
{
constexpr uint32_t kPalette[10][3] = { { 174, 155, 25 }, { 215, 86, 86 },   { 100, 215, 86 }, { 215, 215, 86 },
                                       { 85, 215, 215 }, { 215, 125, 86 },  { 125, 215, 185 }, { 175, 36, 175 },
                                       { 215, 155, 86 }, { 35, 215, 125 } };

uint32_t randomPaletteColour()
{
    // The limit holds a draw of 1.0 at index 9, the last row.
    const int i = juce::jlimit(0, 9, (int) (randomFloat() * 10.0f));
    return packedFromChannels((int) kPalette[i][0], (int) kPalette[i][1], (int) kPalette[i][2], 255);
}

// Reads through a double and range-checks it first, because casting a non-finite or oversized
// double to int is undefined. Such values, like a missing key, give 0.
int storedInt(const SxPropertySet& set, const juce::String& key)
{
    const double v = set.getDoubleValue(key, 0.0);
    return std::isfinite(v) && std::fabs(v) < 1.0e9 ? (int) v : 0;
}

// known is false without an owner, without an image or with an empty image; the returned size
// means nothing then.
SxStrokePoint workingSize(LayerCallback* owner, bool& known)
{
    SxImageRgbaBytes* working = owner != nullptr ? owner->getWorkingImage() : nullptr;
    known = working != nullptr && working->width > 0 && working->height > 0;
    return known ? SxStrokePoint((float) working->width, (float) working->height) : SxStrokePoint();
}

// The plane: full width at the bottom, the middle 60 % at the top.
SxQuadTransform planeQuad(int w, int h)
{
    // Corner order is top left, bottom left, top right, bottom right. For a width of 1000 the top
    // edge runs from 200 to 800 and the bottom edge from 0 to 1000.
    const SxStrokePoint corners[4] = { { 0.2f * (float) w, 0.0f },
                                       { 0.0f, (float) h },
                                       { 0.8f * (float) w, 0.0f },
                                       { (float) w, (float) h } };
    SxQuadTransform quad(corners);
    quad.update();
    return quad;
}
}

// ---------------------------------------------------------------------------
// Life cycle and parameters.

namespace
{
// Stored ints beyond this are held to it.
constexpr int kWideInt = 999999999;

stylesettings::Table<CubistSettings> makeTable()
{
    using namespace stylesettings;
    using S = CubistSettings;
    const auto dotted = [](const char* key, uint32_t S::*field, uint32_t value) {
        return colour(key, field, value, saveDottedColourKeys, loadDottedColourKeys);
    };
    // Table order is the saved order; the numbers give the order of the draws
    // after the paper entry's. The sepia colour, the paper tint and its colour
    // are drawn beside the table, in that order.
    return {
        integer("seed", &S::seed, 0, -kWideInt, kWideInt).randomTruncated(0.0f, 2000.0f, 0),
        real("tileSize", &S::tileSize, 0.2f).randomUniform(0.25f, 0.5f, 3),
        real("gutterSize", &S::gutterSize, 0.0f).randomUniform(0.0f, 0.5f, 4),
        real("imageVariation", &S::imageVariation, 0.5f).randomUniform(0.0f, 0.5f, 2),
        // The single row of the packed-shapes style; the others pair it with the edge gradient.
        real("imageShift", &S::imageShift, 0.5f)
            .randomUniform(0.0f, 0.25f, 8)
            .slider("imageShiftSlider", "Image Shift", "Changes how much the image is rotated in each shape."),
        real("tileRotation", &S::tileRotation, 0.25f).randomUniform(0.15f, 0.25f, 9),
        real("dropShadowStrength", &S::dropShadowStrength, 0.5f)
            .slider("shadowStrengthSlider", "Shadow Strength",
                    "Change the opacity of the shadows of the individual shapes."),
        real("dropShadowHeight", &S::dropShadowHeight, 0.5f)
            .slider("shadowHeightSlider", "Shadow Height",
                    "Choose how far away the shapes appear from the background paper."),
        real("gradientStrength", &S::gradientStrength, 0.0f).randomUniform(0.0f, 0.75f, 1),
        // The float below 3.9999 truncates like (double) r x 3.9999 for every r in [0, 1).
        integer("aspectStyle", &S::aspectStyle, 0, -kWideInt, kWideInt).randomTruncated(0.0f, 3.99989986f, 5),
        integer("tileStyle", &S::tileStyle, 0, -kWideInt, kWideInt).randomTruncated(0.0f, 2.0f, 6),
        dotted("sepiaColor", &S::sepiaColor, packedFromChannels(255, 255, 255, 255)),
        real("sepiaStrength", &S::sepiaStrength, 0.15f).randomUniform(0.25f, 0.5f, 10),
        dotted("paperTintColor", &S::paperTintColor, packedFromChannels(128, 128, 50, 255)),
        real("paperTintStrength", &S::paperTintStrength, 0.0f),
        integer("paperStyle", &S::paperStyle, 0, -kWideInt, kWideInt),
        integer("colorStyle", &S::colorStyle, 1, -kWideInt, kWideInt).randomTruncated(0.0f, 2.0f, 7),
        dotted("color1", &S::color1, packedFromChannels(0, 0, 255, 255)),
        dotted("color2", &S::color2, packedFromChannels(255, 0, 248, 255)),
        dotted("color3", &S::color3, packedFromChannels(0, 255, 0, 255)),
        dotted("color4", &S::color4, packedFromChannels(255, 127, 0, 255)),
        dotted("color5", &S::color5, packedFromChannels(127, 0, 127, 255)),
    };
}
}

void Blokkia_Plane::saveDottedColour(SxPropertySet& set, const juce::String& name, uint32_t colour)
{
    saveDottedColourKeys(set, name, colour);
}

uint32_t Blokkia_Plane::loadDottedColour(const SxPropertySet& set, const juce::String& name)
{
    return loadDottedColourKeys(set, name);
}

// Built on the first call and shared by all instances; the table holds field pointers, not values,
// so each call names the settings object it acts on.
const stylesettings::Table<CubistSettings>& Blokkia_Plane::settingsTable()
{
    static const auto table = makeTable();
    return table;
}

// Resets a temporary and copies back just the tone and paper fields, so size, gutter, seed and the
// other settings keep their values.
void Blokkia_Plane::resetTones()
{
    CubistSettings defaults;
    settingsTable().reset(defaults);
    colorStyle = defaults.colorStyle;
    color1 = defaults.color1;
    color2 = defaults.color2;
    color3 = defaults.color3;
    color4 = defaults.color4;
    color5 = defaults.color5;
    paperTintColor = defaults.paperTintColor;
    paperTintStrength = defaults.paperTintStrength;
    paperStyle = defaults.paperStyle;
}

Blokkia_Plane::Blokkia_Plane()
    : ownerThread(juce::Thread::getCurrentThreadId()), settingsSnapshot(*this, settingsLock),
      inputsSnapshot(*this, settingsLock)
{
    // Both snapshots must be in the list before resetParameters publishes. Virtual calls made from
    // this constructor reach this class's versions, so a subclass with its own random draw has to
    // repeat it in its own constructor.
    snapshots.add(settingsSnapshot);
    snapshots.add(inputsSnapshot);
    backgroundFileName = {};
    resetParameters();
}

Blokkia_Plane::~Blokkia_Plane()
{
    // A style can go with its controls built (the pages go with the layer).
    releaseDetachedPaperRows();
    releaseLineTools();
    freePaperImage();
    freeCustomImage();
}

Layer* Blokkia_Plane::newInstance()
{
    return new Blokkia_Plane();
}

juce::String Blokkia_Plane::getStyleName() const
{
    return "Blokkia Plane";
}

bool Blokkia_Plane::usesScrollingTabPages() const
{
    return true;
}

void Blokkia_Plane::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Blokkia_Plane::freePaperImage()
{
    paperImage.drop();
}

void Blokkia_Plane::freeCustomImage()
{
    customImage.reset();
}

// The random draw that follows replaces many of the defaults. What survives is the table rows with
// no random rule and no separate draw, such as the two shadow settings at 0.5 and paperStyle 0.
// The paper name set here stays only when the resource group lists no entries.
void Blokkia_Plane::resetParameters()
{
    freePaperImage();
    backgroundFileName = "0_White";
    customImagePath = {};
    settingsTable().reset(*this);
    randomizeParameters();
}

void Blokkia_Plane::addSnapshot(stylesettings::SnapshotSource& snapshot)
{
    snapshots.add(snapshot);
}

void Blokkia_Plane::publishSettings()
{
    snapshots.publish();
}

CubistInputs Blokkia_Plane::editedInputs() const
{
    return { userClicks, backgroundFileName, customImage };
}

// Does nothing off the owner thread, since the live inputs belong to that thread. The copy is
// built before the lock is taken and only swapped in under it. Locals are destroyed in reverse
// order, so the lock is released before the old contents are freed, which keeps the spin lock
// short.
void Blokkia_Plane::InputsSnapshot::publish()
{
    if (!layer.onOwnerThread())
        return;
    CubistInputs edited = layer.editedInputs();
    const juce::SpinLock::ScopedLockType held(lock);
    std::swap(published, edited);
}

// The caller must hold the lock. On the owner thread the live inputs can be read directly; any
// other thread gets the last published copy.
void Blokkia_Plane::InputsSnapshot::takeLocked()
{
    renderingCopy = layer.onOwnerThread() ? layer.editedInputs() : published;
}

// Clears the owner thread's tiles together with the layouts that renders have kept, so that a
// later takeNewer cannot bring the old ones back.
void Blokkia_Plane::clearTiles()
{
    tiles.clear();
    layouts.clear();
}

void Blokkia_Plane::randomizeParameters()
{
    freePaperImage();
    {
        // Drawn even when there are no names, so the number of draws before the table's does not
        // depend on the resources. With 20 names, a draw of 0.5 picks index 10.
        const float r = randomFloat();
        const juce::StringArray names = resourceEntryNames(backgroundsGroup, false);
        if (!names.isEmpty())
            backgroundFileName = names[juce::jlimit(0, names.size() - 1, (int) (r * (float) names.size()))];
    }
    clearTiles();
    settingsTable().randomize(*this);
    sepiaColor = randomPaletteColour();
    // Kept to 0.4 of full strength at most. These three draws follow the table's; moving one would
    // change the values that a given random sequence produces.
    paperTintStrength = randomFloat() * 0.4f;
    paperTintColor = randomPaletteColour();
    publishSettings();
    if (!mainTabs.isEmpty())
        syncControls();
}

// ---------------------------------------------------------------------------
// Brush points and caches.

void Blokkia_Plane::addPointListPoint(const SxStrokePoint& point, int toolId)
{
    // The tool id is stored as the click's erase flag: tileIsOn hides a tile for the value 1 and
    // shows it for any other.
    userClicks.push_back({ (uint8_t) toolId, point });
    controlChanged(lineOffTool.get());
}

void Blokkia_Plane::addPointListPoints(const std::vector<SxStrokePoint>& points, int toolId)
{
    // Adds the whole batch first, so the change is reported once and not per point.
    for (const auto& point : points)
        userClicks.push_back({ (uint8_t) toolId, point });
    controlChanged(lineOffTool.get());
}

void Blokkia_Plane::customImageChanged(SxImageRgbaBytes* image, const juce::String& path)
{
    if (image != nullptr)
    {
        // Keeps a clone, so the stored paper does not depend on the caller's image. The shared
        // handle lets snapshots refer to it without copying pixels. Passing null removes the
        // custom paper and its path, then publishes.
        customImage = sharedImage(image->clone());
        customImagePath = path;
        controlChanged(customImageComponent);
        return;
    }
    freeCustomImage();
    customImagePath = {};
    publishSettings();
}

void Blokkia_Plane::releaseRenderCaches(SxImageRgbaBytes*, bool)
{
    // A new photograph: the brushing and the custom paper belonged to the old one.
    clearTiles();
    userClicks.clear();
    freeCustomImage();
    customImagePath = {};
    publishSettings();
}

void Blokkia_Plane::sourceImageChanged()
{
    // Called at every style switch: brush points and custom paper stay.
    clearTiles();
    freePaperImage();
}

void Blokkia_Plane::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void Blokkia_Plane::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

bool Blokkia_Plane::workingImageSize(SxStrokePoint& size) const
{
    bool known = false;
    size = workingSize(ownerCallback, known);
    return known;
}

// Converts the positions in place; both sizes must be real ones. Saving and loading use the same
// fit mode with a 1000 x 1000 frame, so the two directions match.
void Blokkia_Plane::rescaleClicks(std::vector<UserClick>& clicks, const SxStrokePoint& newSize,
                                 const SxStrokePoint& oldSize)
{
    for (auto& click : clicks)
        fitScaleByMode(click.position, newSize, oldSize, 1);
}

// ---------------------------------------------------------------------------
// Keys.

void Blokkia_Plane::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    if (backgroundFileName.isNotEmpty())
        set.setString("backgroundFileName", backgroundFileName);
    // The path is written only while the image is held and its file still exists. The
    // absolute-path test comes before the juce::File is made, since JUCE expects absolute paths
    // there.
    if (customImage.get() != nullptr && customImagePath.isNotEmpty() && juce::File::isAbsolutePath(customImagePath)
        && juce::File(customImagePath).existsAsFile())
        set.setString("customImagePath", customImagePath);
    settingsTable().save(set, *this);
    // The count of the last layout, whichever thread made it.
    if (onOwnerThread())
        layouts.takeNewer(tiles);
    set.setInt("tileCount", (int) tiles.size());

    bool known = false;
    const SxStrokePoint working = workingSize(ownerCallback, known);
    // Click positions are in working-image pixels. Without that size they cannot be converted, so
    // no click keys are written at all.
    if (!known)
        return;
    set.setInt("userClickCount", (int) userClicks.size());
    // Clicks are stored relative to a 1000 x 1000 frame, so they can be fitted to a working image
    // of another size on loading.
    const SxStrokePoint frame(1000.0f, 1000.0f);
    for (size_t i = 0; i < userClicks.size(); ++i)
    {
        SxStrokePoint p = userClicks[i].position;
        fitScaleByMode(p, frame, working, 1);
        const juce::String n(i);
        set.setInt("userClickErase" + n, userClicks[i].erase);
        set.setFloat("userClickX" + n, p.x);
        set.setFloat("userClickY" + n, p.y);
    }
}

void Blokkia_Plane::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    clearTiles();
    userClicks.clear();
    freePaperImage();

    juce::String name = set.getValue("backgroundFileName", juce::String());
    // Paper names are used without their file ending, so "Linen.JPG" becomes "Linen". An empty
    // name or "a-none" takes the first paper; with no papers, JUCE's array gives an empty string
    // for index 0.
    const juce::String ending = name.getLastCharacters(4);
    if (ending.equalsIgnoreCase(".jpg") || ending.equalsIgnoreCase(".png"))
        name = name.dropLastCharacters(4);
    if (name == "a-none" || name.isEmpty())
        name = resourceEntryNames(backgroundsGroup, false)[0];
    backgroundFileName = name;

    // The custom paper is loaded through its control, so this step applies only when the controls
    // are built.
    if (customImageComponent != nullptr)
        customImageComponent->setImagePath(set.getValue("customImagePath", juce::String()));

    settingsTable().load(set, *this);

    bool known = false;
    const SxStrokePoint working = workingSize(ownerCallback, known);
    if (known)
    {
        // A negative count becomes 0. A count larger than the keys present does no harm to the
        // list, because the loop stops at the first click with a missing key.
        const int count = juce::jmax(0, storedInt(set, "userClickCount"));
        const SxStrokePoint frame(1000.0f, 1000.0f);
        for (int i = 0; i < count; ++i)
        {
            const juce::String n(i);
            // Only the clicks whose keys are really there.
            if (!set.containsKey("userClickErase" + n) || !set.containsKey("userClickX" + n)
                || !set.containsKey("userClickY" + n))
                break;
            UserClick click;
            click.erase = (uint8_t) storedInt(set, "userClickErase" + n);
            click.position.x = set.getFloatValue("userClickX" + n, 0.0f);
            click.position.y = set.getFloatValue("userClickY" + n, 0.0f);
            fitScaleByMode(click.position, working, frame, 1);
            userClicks.push_back(click);
        }
    }
    // Publishing waits until the paper name, table values and clicks are all in place, so that no
    // render picks up a half-loaded set.
    publishSettings();
    syncControls();
    Layer::loadParameters(set, options);
}

// ---------------------------------------------------------------------------
// Layout.

void Blokkia_Plane::loadPaperImage(float)
{
    paperImage.paper(backgroundFileName);
}

void Blokkia_Plane::addTile(int& counter, const SxStrokePoint& centre, const SxImageRgbaBytes& image,
                            const SxStrokePoint& size)
{
    addTileTo(tiles, *this, counter, centre, image, size);
}

// Appends one tile and moves the counter past the random values it used: five for a tile wholly
// inside the image, two for one that crosses the edge. Results therefore depend on the tiles laid
// before. A size below one pixel, or one that is not a number, adds nothing and uses no values.
void Blokkia_Plane::addTileTo(std::vector<ShapeTile>& tiles, const CubistSettings& settings, int& counter,
                              const SxStrokePoint& centre, const SxImageRgbaBytes& image, const SxStrokePoint& size)
{
    const int seed = settings.seed;
    const float imageShift = settings.imageShift;
    // A tile under one pixel has no area to draw.
    if (!(size.x >= 1.0f && size.y >= 1.0f))
        return;
    ShapeTile tile(SxStrokePoint((float) (int) centre.x, (float) (int) centre.y), 0.0, size);
    tile.updateCorners();
    // Taken before the counter moves, so tiles of one layout get different seeds; prepareTile
    // derives the tile's tone and gradient from it.
    tile.seed = seed + counter;
    tile.contrastVariation = positionRandomFloat(counter++, seed);
    tile.curlDistance = positionRandomFloat(counter++, seed) * 0.55f + 0.1f;
    tile.colorVariation = 0.0f;
    const auto b = transformBounds(tile);
    if (b[0] >= 0.0f && b[1] >= 0.0f && b[2] < (float) image.width && b[3] < (float) image.height)
    {
        // Tiles crossing the edge get no shift from here. A draw of 0.75 with imageShift 0.5 moves
        // the picture by (15 - 10) x 0.5 = 2.5 pixels; for the angle the same draw gives 0.0625 x
        // 0.5 = 0.03125 radians.
        tile.imageShiftX = (positionRandomFloat(counter++, seed) * 20.0f - 10.0f) * imageShift;
        tile.imageShiftY = (positionRandomFloat(counter++, seed) * 20.0f - 10.0f) * imageShift;
        tile.angleShift = (positionRandomFloat(counter++, seed) * 0.25f - 0.125f) * imageShift;
    }
    tiles.push_back(tile);
}

int Blokkia_Plane::borderMargin(const CubistSettings& settings, float u)
{
    return (int) ((20.0f * u + 25.0f * settings.dropShadowHeight * u) * 0.85f);
}

// Adds the tile, then takes it off again if its bounds touch the margin g. The size comparison
// tells whether addTileTo added one at all; without it, an earlier tile would be tested and
// removed. The counter keeps its advance for a removed tile, so changing the margin does not alter
// the random values of the tiles that remain.
void Blokkia_Plane::addLaidOutTile(std::vector<ShapeTile>& tiles, const CubistSettings& settings, int& counter, int x,
                                   int y, const SxImageRgbaBytes& image, const SxStrokePoint& size, int g)
{
    const size_t before = tiles.size();
    addTileTo(tiles, settings, counter, SxStrokePoint((float) x, (float) y), image, size);
    if (tiles.size() > before)
    {
        const auto b = transformBounds(tiles.back());
        const float gf = (float) g;
        if (gf >= b[0] || gf >= b[1] || b[3] >= (float) (image.height - g) || b[2] >= (float) (image.width - g))
            tiles.pop_back();
    }
    ++counter;
}

void Blokkia_Plane::generateTiles(const SxImageRgbaBytes& image)
{
    // Read before the layout starts, so keep receives the generation the work began in.
    const uint64_t generation = layouts.generation();
    tiles.clear();
    layOutTiles(*this, image, tiles);
    layouts.keep(tiles, generation);
}

// Both styles make lower rows taller, which suits a plane seen wider at the bottom. Style 0 also
// widens its tiles row by row, while style 1 keeps one column width. A tileStyle other than 0 or 1
// lays no tiles.
void Blokkia_Plane::layOutTiles(const CubistSettings& settings, const SxImageRgbaBytes& image,
                                std::vector<ShapeTile>& tiles) const
{
    const int seed = settings.seed;
    const float tileSize = settings.tileSize;
    const int w = image.width, h = image.height;
    const float u = (float) juce::jmax(w, h) / 1024.0f;
    const int gut = (int) std::ceil(settings.gutterSize * 9.0f * u);
    const int g = borderMargin(settings, u);
    int counter = 0;
    if (settings.tileStyle == 0)
    {
        // With u = 1 and tileSize 0.2, s0 is 7 + 15 = 22. Rows are centred at y = -17, then -17 +
        // 11 = -6, then -6 + 17.05, truncated to 11. Column steps are 22, 27.5 and 33 in those
        // rows.
        const int s0 = (int) std::ceil(u * (tileSize * 35.0f + 15.0f));
        double fx = 1.0, fy = 0.5;
        int y = (int) (-0.8 * s0);
        while ((double) h + 0.7 * s0 > (double) y)
        {
            // One draw per row moves its start left by up to a tile width, so the columns of
            // neighbouring rows do not line up.
            const float r = positionRandomFloat(counter, seed);
            ++counter;
            int x = (int) (-r * (float) s0);
            const SxStrokePoint size((float) (fx * (s0 - gut)), (float) (fy * s0 - fx * gut));
            while (w + s0 > x)
            {
                addLaidOutTile(tiles, settings, counter, x, y, image, size, g);
                x = (int) ((double) x + fx * (double) s0);
            }
            y = (int) ((double) y + fy * (double) s0);
            fx += 0.25;
            fy += 0.275;
        }
    }
    else if (settings.tileStyle == 1)
    {
        // With u = 1 and tileSize 0.2, s1 is 13 + 30 = 43 and half is 21.5. The first row pitch is
        // 11.825, taking y from -17 to -5; the next is 0.6 x 21.5 = 12.9. Every row starts at x =
        // 0, so columns line up.
        const int s1 = (int) std::ceil(u * (tileSize * 65.0f + 30.0f));
        const double half = 0.5 * s1;
        double f = 0.55;
        int y = (int) (-0.8 * half);
        while ((double) h + 0.7 * half > (double) y)
        {
            const double rh = half * f;
            const SxStrokePoint size((float) (s1 - gut), (float) (rh - gut));
            int x = 0;
            while (w + s1 > x)
            {
                addLaidOutTile(tiles, settings, counter, x, y, image, size, g);
                x = x + s1;
            }
            y = (int) ((double) y + rh);
            f += 0.05;
        }
    }
}

// ---------------------------------------------------------------------------
// Samplers.

namespace
{
// Each of these three masks is loaded on first use and then shared; C++ makes the initialisation
// of a function static happen once even when threads race for it.
const SxImageAlphaByte* keyshapeFootprint()
{
    static const SxImageAlphaByte* const mask = loadBlokkiaShape("Keyshape_Mask5");
    return mask;
}

const SxImageAlphaByte* keyshapeShade()
{
    static const SxImageAlphaByte* const mask = loadBlokkiaShape("Keyshape_Shade5");
    return mask;
}

const SxImageAlphaByte* keyshapeTop()
{
    static const SxImageAlphaByte* const mask = loadBlokkiaShape("Keyshape-top_Mask5");
    return mask;
}
}

uint8_t Blokkia_Plane::sampleKeyshapeMask(const ShapeTile& tile, float x, float y, bool fullSize)
{
    return sampleShapeMask(keyshapeFootprint(), tile, x, y, fullSize);
}

uint8_t Blokkia_Plane::sampleKeyshapeShade(const ShapeTile& tile, float x, float y, bool fullSize)
{
    return sampleShapeMask(keyshapeShade(), tile, x, y, fullSize);
}

uint8_t Blokkia_Plane::sampleKeyshapeTop(const ShapeTile& tile, float x, float y, bool fullSize)
{
    return sampleShapeMask(keyshapeTop(), tile, x, y, fullSize);
}

// Gives the border's share at an image point, 0 to 1. The point is taken into the tile's own
// coordinates and scaled to the mask, less a few pixels, then moved in by 2. For a mask 100 pixels
// square, a local 0.5 lands at x = 50 and y = 49.5. A missing or tiny mask, or a point outside,
// gives 0.
float Blokkia_Plane::borderWeight(const SxImageAlphaByte& border, const ShapeTile& tile, float px, float py,
                                  bool fullSize)
{
    const int bw = border.width, bh = border.height;
    if (border.data == nullptr || bw < 5 || bh < 5)
        return 0.0f;
    float x = px, y = py;
    tile.imageToLocal(x, y);
    x *= (float) (bw - 4);
    y *= (float) (bh - 5);
    // Written as a negated test so that coordinates that are not numbers are turned away too.
    if (!(x >= 0.0f && y >= 0.0f && x < (float) bw && y < (float) bh))
        return 0.0f;
    x += 2.0f;
    y += 2.0f;
    int value;
    if (fullSize)
    {
        const int x0 = (int) x, y0 = (int) y;
        if (x0 >= bw || y0 >= bh)
            return 0.0f;
        const int x1 = std::min(x0 + 1, bw - 1), y1 = std::min(y0 + 1, bh - 1);
        // Fractions become weights out of 256, and each pair of weights adds up to 256, so a
        // uniform area keeps its value: (255 x 256 + 127) >> 8 is 255. Halfway between 0 and 255
        // the result is 127.
        const int fx = (int) ((x - (float) x0) * 256.0f), fy = (int) ((y - (float) y0) * 256.0f);
        const int top = (border.getPixel(x0, y0) * (256 - fx) + border.getPixel(x1, y0) * fx + 127) >> 8;
        const int bottom = (border.getPixel(x0, y1) * (256 - fx) + border.getPixel(x1, y1) * fx + 127) >> 8;
        value = (top * (256 - fy) + bottom * fy + 127) >> 8;
    }
    else
        value = border.getPixel((int) x, (int) y);
    return (float) value / 255.0f;
}

Blokkia_Plane::TileMasks Blokkia_Plane::keyshapeMasks()
{
    TileMasks masks;
    masks.coverage = keyshapeFootprint();
    masks.keyShade = keyshapeShade();
    masks.keyTop = keyshapeTop();
    return masks;
}

// A tile starts visible, and the last click that hits its shape decides. Erasing and then
// restoring the same tile leaves it on. points holds the clicks moved into tile space, in the same
// order, so index i must mean the same click in both lists.
bool Blokkia_Plane::tileIsOn(const ShapeTile& tile, const std::vector<UserClick>& clicks,
                             const std::vector<SxStrokePoint>& points, const SxImageAlphaByte* coverage, bool fullSize)
{
    bool on = true;
    for (size_t i = 0; i < points.size() && i < clicks.size(); ++i)
        if (sampleShapeMask(coverage, tile, points[i].x, points[i].y, fullSize) != 0)
            on = clicks[i].erase != 1;
    return on;
}

std::vector<char> Blokkia_Plane::visibleTiles(const RenderFrame& frame, const std::vector<SxStrokePoint>& points,
                                              const SxImageAlphaByte* coverage)
{
    std::vector<char> on(frame.tiles.size());
    for (size_t i = 0; i < frame.tiles.size(); ++i)
        on[i] = tileIsOn(frame.tiles[i], frame.inputs.clicks, points, coverage, frame.full) ? 1 : 0;
    return on;
}

// ---------------------------------------------------------------------------
// Render.

void Blokkia_Plane::drawPaper(SxImageRgbaBytes& out, const RenderFrame& frame)
{
    const int w = out.width, h = out.height;
    const SxImageRgbaBytes* customImage = frame.inputs.customPaper.get();
    const SxImageRgbaBytes* paperImage = frame.paper.get();
    if (frame.settings.paperStyle != 0 && customImage != nullptr && customImage->width > 0 && customImage->height > 0)
    {
        // Scales the custom paper to cover the layer and centres it, cropping the excess. A square
        // paper on an 800 x 600 layer becomes 800 x 800 with y0 = -100, losing 100 pixels above
        // and below. Custom paper is not tinted.
        const double a = (double) customImage->width / (double) customImage->height;
        double tw, th;
        if ((double) h > (double) w / a)
        {
            tw = (double) h * a;
            th = (double) h;
        }
        else
        {
            tw = (double) w;
            th = (double) w / a;
        }
        const float x0 = (float) (-(tw - w) / 2.0), y0 = (float) (-(th - h) / 2.0);
        const float dest[4] = { x0, y0, x0 + (float) tw - 1.0f, y0 + (float) th - 1.0f };
        const float src[4] = { 0.0f, 0.0f, (float) (customImage->width - 1), (float) (customImage->height - 1) };
        out.copyScaledRegion(*customImage, src, dest, 1);
        return;
    }
    if (paperImage != nullptr && paperImage->width > 0 && paperImage->height > 0)
    {
        // The built-in paper is stretched to the layer's size whatever its proportions, then
        // tinted. With no usable paper of either kind the layer is cleared.
        const float src[4] = { 0.0f, 0.0f, (float) (paperImage->width - 1), (float) (paperImage->height - 1) };
        const float dest[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
        out.copyScaledRegion(*paperImage, src, dest, 1);
        toneWithColor(out, frame.settings.paperTintColor, nullptr, frame.settings.paperTintStrength);
        return;
    }
    out.clear();
}

// Merges the coverage of the visible tiles into one mask, blurs it and fills black through it with
// an offset. One mask for all tiles keeps overlapping shadows from darkening twice. It must run
// before the tiles are drawn, so that they lie on top.
void Blokkia_Plane::castShadow(SxImageRgbaBytes& target, RenderFrame& frame, const std::vector<char>& on,
                               const SxImageAlphaByte* coverage, float reach, float alphaScale)
{
    const float s = frame.scale;
    const bool full = frame.full;
    const float dropShadowHeight = frame.settings.dropShadowHeight;
    std::vector<ShapeTile>& tiles = frame.tiles;
    const int w = target.width, h = target.height;
    // Padding on every side of the mask, so tiles and blur beyond the layer's edge still count.
    // With scale 1, reach 20 and height 0.5 it is 30 pixels.
    const int q = (int) (20.0f * s + reach * dropShadowHeight * s);
    SxImageAlphaByte mask(w + 2 * q, h + 2 * q);
    std::memset(mask.data, 0, mask.byteCount());
    std::vector<std::array<float, 4>> bounds(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i)
        if (on[i])
        {
            // Corners are refreshed here, before the parallel part, because this changes the tile;
            // the bands then only read the tiles and their bounds.
            tiles[i].updateCorners();
            bounds[i] = transformBounds(tiles[i]);
        }
    // Mask rows in bands, each laying every tile's rows inside it in tile
    // order: a pixel sees the tiles in the order of one pass.
    parallelRows(0, mask.height, 16 * (int64_t) mask.width, [&](int firstRow, int endRow) {
        for (size_t i = 0; i < tiles.size(); ++i)
        {
            if (!on[i])
                continue;
            const ShapeTile& tile = tiles[i];
            const auto& b = bounds[i];
            // Bands count mask rows, which lie q below layer rows, so q is taken off before
            // comparing with the tile's bounds.
            const int yFrom = std::max((int) b[1], firstRow - q), yTo = std::min((int) b[3], endRow - 1 - q);
            for (int y = yFrom; y <= yTo; ++y)
            {
                uint8_t* row = mask.rowPointer(y + q);
                for (int x = (int) b[0]; x <= (int) b[2]; ++x)
                {
                    if (x + q < 0 || x + q >= mask.width)
                        continue;
                    const int m = sampleShapeMask(coverage, tile, (float) x, (float) y, full);
                    const int old = row[x + q];
                    // Screen-like union: 128 over 128 gives 128 + 63 = 191. The sum cannot pass
                    // 255, and a pixel already at 255 stays there.
                    row[x + q] = (uint8_t) (old + (m * (255 - old)) / 255);
                }
            }
        }
    });
    {
        SxImageAlphaByte scratch(mask.width, mask.height);
        // Two box passes give a softer falloff than one, and the second puts the result back into
        // mask.
        blurAlphaBox(mask, scratch, nullptr, 10.0f * s);
        blurAlphaBox(scratch, mask, nullptr, 10.0f * s);
    }
    const int f = (int) (reach * dropShadowHeight * s - (float) q);
    const float maskRect[4] = { (float) -q, (float) -q, (float) (w + 2 * q - 1), (float) (h + 2 * q - 1) };
    // The added 25 leaves a faint shadow even when the strength is 0.
    target.fillColorThroughMaskAt(
        packedFromChannels(0, 0, 0, (int) (frame.settings.dropShadowStrength * alphaScale + 25.0f)), mask, f,
                                  f, maskRect);
}

// A tile's per-tile values, worked out before its rows are drawn.
struct Blokkia_Plane::TileDraw
{
    // Borrowed, not owned: the tile vector must not grow or shrink while a draw refers to it.
    const ShapeTile* tile = nullptr;
    float k = 0.0f, gr = 0.0f, t = 0.0f, rimRadius = 0.0f, sx = 0.0f, sy = 0.0f, cosA = 1.0f, sinA = 0.0f;
    SxStrokePoint c;
    uint32_t tone = 0;
    bool shifted = false;
    int firstRow = 0, endRow = 0;
    // Left, top, right and bottom, cut to the layer. The last two are inclusive, whereas endRow is
    // one past the last row.
    float clipped[4] = {};
};

// Works out everything that is constant across a tile, so the row loops need no random draws or
// trigonometry. It updates the tile's corners, so it must not run for one tile on two threads at
// once.
Blokkia_Plane::TileDraw Blokkia_Plane::prepareTile(ShapeTile& tile, const CubistSettings& settings, int w, int h)
{
    const CubistSettings& s = settings;
    const float imageVariation = s.imageVariation;
    TileDraw draw;
    draw.tile = &tile;
    float* clipped = draw.clipped;
    tile.updateCorners();
    const auto b = transformBounds(tile);
    draw.c = SxStrokePoint((b[0] + b[2]) / 2.0f, (b[1] + b[3]) / 2.0f);
    float cx = 0.0f, cy = 0.0f;
    // Local (0, 0) is a point of the tile's own frame; its distance from the middle of the bounds
    // serves as the unit for the rim light.
    tile.localToImage(cx, cy);
    draw.rimRadius = pointDistance(SxStrokePoint(cx, cy), draw.c);
    clipped[0] = b[0];
    clipped[1] = b[1];
    clipped[2] = b[2];
    clipped[3] = b[3];
    const float bounds[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
    clipRectToBounds(clipped, bounds);

    draw.k = tile.contrastVariation * imageVariation;
    // One draw sets both the gradient and the toning, so tiles with a strong rim are strongly
    // toned as well. A draw of 0.4 gives 0.55 of gradientStrength and 0.4 of sepiaStrength.
    const float r1 = positionRandomFloat(tile.seed * 10, s.seed);
    draw.gr = (r1 * 0.75f + 0.25f) * s.gradientStrength;
    draw.t = r1 * s.sepiaStrength;
    // A separate draw picks the tone: 0.5 gives 2.5, index 2, which is color3. With colorStyle 0
    // the index is ignored and sepiaColor is used.
    const int toneIndex = juce::jlimit(0, 4, (int) (positionRandomFloat(tile.seed * 11, s.seed) * 5.0f));
    const uint32_t tones[5] = { s.color1, s.color2, s.color3, s.color4, s.color5 };
    draw.tone = s.colorStyle == 0 ? s.sepiaColor : tones[toneIndex];

    draw.sx = tile.imageShiftX;
    draw.sy = tile.imageShiftY;
    // The shift and turn apply only if the tile's bounds, moved by the shift, stay inside the
    // image. With w = 1000 and sx = 5 the right edge must be below 995. Otherwise the tile shows
    // the picture straight from its own place.
    draw.shifted = b[0] >= -draw.sx && (float) w - draw.sx > b[2] && b[1] >= -draw.sy && (float) h - draw.sy > b[3];
    draw.cosA = std::cos(tile.angleShift);
    draw.sinA = std::sin(tile.angleShift);
    draw.firstRow = std::max((int) clipped[1], 0);
    draw.endRow = std::min((int) clipped[3] + 1, h);
    return draw;
}

// Rows firstRow .. endRow - 1 of a prepared tile; every pixel of the layer
// depends on its own position only.
void Blokkia_Plane::drawTileRows(const TileDraw& draw, const CubistSettings& settings, const SxImageRgbaBytes& source,
                                 SxImageRgbaBytes& layer, bool fullSize, const TileMasks& masks, int firstRow,
                                 int endRow)
{
    const ShapeTile& tile = *draw.tile;
    const float imageVariation = settings.imageVariation;
    const int w = layer.width;
    const float* clipped = draw.clipped;
    const float k = draw.k, gr = draw.gr, t = draw.t, rimRadius = draw.rimRadius, sx = draw.sx, sy = draw.sy;
    const float cosA = draw.cosA, sinA = draw.sinA;
    const SxStrokePoint c = draw.c;
    const uint32_t tone = draw.tone;
    const bool shifted = draw.shifted;
    const bool keyShading = masks.keyShade != nullptr || masks.keyTop != nullptr;
    // Keeps to the rows shared by the band and the tile, so parallel bands write to separate rows
    // of the layer.
    const int bandFirst = std::max(firstRow, draw.firstRow), bandEnd = std::min(endRow, draw.endRow);
    for (int y = bandFirst; y < bandEnd; ++y)
    {
        uint8_t* row = layer.rowPointer(y);
        for (int x = (int) clipped[0]; x <= (int) clipped[2]; ++x)
        {
            if (x < 0 || x >= w)
                continue;
            const float px = (float) x, py = (float) y;
            const uint8_t cov = sampleShapeMask(masks.coverage, tile, px, py, fullSize);
            if (cov == 0)
                continue;
            // (px, py) is where the pixel is drawn and where the masks are read; (qx, qy) is where
            // the picture is read. The shift is added first and the result is turned about the
            // tile's centre.
            float qx = px, qy = py;
            if (shifted)
            {
                const float dx = px + sx - tile.center.x, dy = py + sy - tile.center.y;
                qx = tile.center.x + (dx * cosA + dy * sinA);
                qy = tile.center.y + (-dx * sinA + dy * cosA);
            }
            const float bw = masks.border != nullptr ? borderWeight(*masks.border, tile, px, py, fullSize) : 0.0f;
            uint8_t pixel[4];
            if (bw >= 1.0f)
            {
                // Inside the band: flat border colour.
                std::memcpy(pixel, &masks.borderColor, 4);
                // Byte 0 is alpha, so coverage fades the pixel at the shape's edge. A full border
                // pixel skips the shading, toning and rim light below.
                pixel[0] = (uint8_t) div255(pixel[0] * cov);
                cubistOver(row + 4 * x, pixel);
                continue;
            }
            uint32_t packed = fullSize ? source.samplePixel(1, qx, qy) : source.getPixel((int) qx, (int) qy);
            std::memcpy(pixel, &packed, 4);
            if (bw > 0.0f)
            {
                uint8_t colour[4];
                std::memcpy(colour, &masks.borderColor, 4);
                for (int ch = 0; ch < 4; ++ch)
                    pixel[ch] = (uint8_t) juce::jlimit(
                        0, 255, (int) ((float) pixel[ch] * (1.0f - bw) + (float) colour[ch] * bw));
            }

            if (keyShading)
            {
                const uint8_t sh = sampleShapeMask(masks.keyShade, tile, px, py, fullSize);
                const uint8_t top = sampleShapeMask(masks.keyTop, tile, px, py, fullSize);
                // The top mask shields the face: at 255 there is no shading, while at 55 the grey
                // is laid over the pixel with alpha 200.
                const int e = 255 - top;
                if (e != 0)
                {
                    const uint8_t grey[4] = { (uint8_t) e, sh, sh, sh };
                    cubistOver(pixel, grey);
                }
            }
            // Brightness works out as (0.4 x contrastVariation - 0.2) x imageVariation, so a
            // contrastVariation of 0.5 leaves it unchanged. With 0.75 and an imageVariation of
            // 0.5, k is 0.375, brightness rises by 0.05 and contrast is 0.1875.
            if (k > 0.0f)
                adjustBrightnessContrastPixel(pixel, 0.4f * k - 0.2f * imageVariation, 0.5f * k);
            if (t > 0.0f)
                tonePixelWithColor(pixel, tone, t);
            const float d = masks.rimLight ? pointDistance(SxStrokePoint(px, py), c) / rimRadius : 0.0f;
            if (d > 0.5f)
            {
                // A smooth step from nothing at half the rim radius to 0.5 x gr at the full
                // radius. At d = 0.75, e2 is 0.5 and the weight 0.25 x gr, mixed towards white.
                const float e2 = (d - 0.5f) * 2.0f;
                const float wgt = (3.0f - 2.0f * e2) * e2 * e2 * 0.5f * gr;
                for (int ch = 0; ch < 4; ++ch)
                    pixel[ch] = (uint8_t) juce::jlimit(0, 255, (int) ((float) pixel[ch] * (1.0f - wgt) + 255.0f * wgt));
            }
            if (masks.overlayShade != nullptr)
            {
                const int sh = sampleShapeMask(masks.overlayShade, tile, px, py, fullSize);
                if (sh != 0)
                {
                    // Squaring darkens the middle greys: 128 becomes 64, while 255 stays. A shade
                    // of 0 skips the overlay and leaves the pixel as it is.
                    const int gv = div255(sh * sh);
                    uint32_t base;
                    std::memcpy(&base, pixel, 4);
                    overlayPixel(pixel, base, packedFromChannels(gv, gv, gv, 255));
                }
            }
            pixel[0] = (uint8_t) div255(pixel[0] * cov);
            cubistOver(row + 4 * x, pixel);
        }
    }
}

// Draws a single tile across parallel row bands and returns its contrast factor k, which
// renderFlat uses for the levels. clipped is filled in even when there is nothing to draw, so the
// caller can recognise an empty area by it.
float Blokkia_Plane::drawTile(ShapeTile& tile, const CubistSettings& settings, const SxImageRgbaBytes& source,
                              SxImageRgbaBytes& layer, bool fullSize, const TileMasks& masks, float* clipped)
{
    const TileDraw draw = prepareTile(tile, settings, layer.width, layer.height);
    std::copy(draw.clipped, draw.clipped + 4, clipped);
    if (draw.endRow <= draw.firstRow)
        return draw.k;
    const int64_t rowWork = 64 * (int64_t) std::max((int) clipped[2] - (int) clipped[0] + 1, 1);
    parallelRows(draw.firstRow, draw.endRow, rowWork, [&](int bandFirst, int bandEnd) {
        drawTileRows(draw, settings, source, layer, fullSize, masks, bandFirst, bandEnd);
    });
    return draw.k;
}

void Blokkia_Plane::drawTiles(std::vector<ShapeTile>& tiles, const std::vector<char>& on,
                              const CubistSettings& settings, const SxImageRgbaBytes& source, SxImageRgbaBytes& layer,
                              bool fullSize, const TileMasks& masks)
{
    // The tiles are prepared on the calling thread, since prepareTile changes them. The bands then
    // share the finished draws read-only.
    std::vector<TileDraw> draws;
    int64_t work = 0;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (on[i])
        {
            draws.push_back(prepareTile(tiles[i], settings, layer.width, layer.height));
            const TileDraw& d = draws.back();
            // An estimate of 64 units per pixel of each tile's clipped box. Divided by the layer's
            // height, it tells parallelRows how much a row costs.
            if (d.endRow > d.firstRow)
                work += 64 * (int64_t) (d.endRow - d.firstRow) * std::max((int) d.clipped[2] - (int) d.clipped[0] + 1, 1);
        }
    if (layer.height <= 0 || work == 0)
        return;
    // Bands of the layer's rows, each drawing the tiles in their order: every
    // pixel receives its tiles in the order a tile-by-tile loop lays them.
    parallelRows(0, layer.height, work / layer.height + 1, [&](int firstRow, int endRow) {
        for (const TileDraw& d : draws)
            if (d.firstRow < endRow && d.endRow > firstRow)
                drawTileRows(d, settings, source, layer, fullSize, masks, firstRow, endRow);
    });
}

// Fills the frame with this render's own copies and returns false when there is nothing to draw
// on, in which case the caller must stop and not call endRender.
bool Blokkia_Plane::beginRender(LayerRenderContext* context, RenderFrame& frame)
{
    Layer::render(context);
    if (context == nullptr || context->inputImage == nullptr || outputImage == nullptr)
        return false;
    {
        // The lock covers only the taking of the snapshots; copying them into the frame happens
        // after it is released.
        const juce::SpinLock::ScopedLockType held(settingsLock);
        snapshots.takeLocked();
    }
    frame.settings = settingsSnapshot.rendering();
    frame.inputs = inputsSnapshot.rendering();
    frame.layoutGeneration = layouts.generation();
    frame.src = context->inputImage;
    frame.out = outputImage;
    frame.scale = context->scale;
    frame.full = context->fullResolution;
    frame.paper = paperImage.paper(frame.inputs.paperName);
    frame.out->copyPixelsFrom(*frame.src);
    if (frame.out->width <= 0 || frame.out->height <= 0)
        return false;
    frame.layerSize = SxStrokePoint((float) frame.out->width, (float) frame.out->height);
    // Clicks are kept in working-image pixels, so a full-resolution render scales its own copy of
    // them to the output size. workingImageSize fills frame.working here; the live clicks are
    // untouched.
    frame.scaledToFull = frame.full && workingImageSize(frame.working);
    if (frame.scaledToFull)
        rescaleClicks(frame.inputs.clicks, frame.layerSize, frame.working);
    return true;
}

void Blokkia_Plane::endRender(RenderFrame& frame)
{
    // keep must come before the move, which empties frame.tiles. A render on another thread leaves
    // the live tiles alone; saveParameters picks up its layout later through takeNewer.
    layouts.keep(frame.tiles, frame.layoutGeneration);
    if (onOwnerThread())
        tiles = std::move(frame.tiles);
}

// Tiles are laid and drawn flat on a transparent layer, and that layer is then put on the plane
// over the paper. Clicks were made on the finished picture, so they go through the inverse mapping
// before they are tested against the flat tiles.
void Blokkia_Plane::render(LayerRenderContext* context)
{
    RenderFrame frame;
    if (!beginRender(context, frame))
        return;
    const SxImageRgbaBytes& src = *frame.src;
    SxImageRgbaBytes& out = *frame.out;
    const bool full = frame.full;
    const int w = out.width, h = out.height;

    const SxQuadTransform quad = planeQuad(w, h);
    layOutTiles(frame.settings, out, frame.tiles);
    drawPaper(out, frame);

    // Brush points in layer pixels, through the plane.
    std::vector<SxStrokePoint> points;
    points.reserve(frame.inputs.clicks.size());
    for (const auto& click : frame.inputs.clicks)
    {
        float u = click.position.x, v = click.position.y;
        quad.imageToLocal(u, v);
        points.emplace_back(u * (float) w, v * (float) h);
    }
    const TileMasks masks = keyshapeMasks();
    const std::vector<char> on = visibleTiles(frame, points, masks.coverage);

    // Starts transparent and takes the shadow first, then the tiles, so the paper shows through
    // the gaps when the sheet is laid down.
    SxImageRgbaBytes layer(w, h);
    layer.clear();
    castShadow(layer, frame, on, masks.coverage);
    drawTiles(frame.tiles, on, frame.settings, src, layer, full, masks);

    // The sheet onto the plane: each pixel reads the layer alone, so rows run in bands.
    parallelRows(0, h, 32 * (int64_t) w, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            uint8_t* row = out.rowPointer(y);
            for (int x = 0; x < w; ++x)
            {
                float u = (float) x, v = (float) y;
                // Runs backwards, from output pixel to sheet position, so each pixel within the
                // plane gets a value with no holes.
                quad.imageToLocal(u, v);
                const float px = u * (float) w, py = v * (float) h;
                // Points off the sheet, or not a number, leave the paper as drawn.
                if (!(px >= 0.0f && px < (float) w && py >= 0.0f && py < (float) h))
                    continue;
                const uint32_t packed = full ? layer.samplePixel(1, px, py) : layer.getPixel((int) px, (int) py);
                uint8_t pixel[4];
                std::memcpy(pixel, &packed, 4);
                cubistOver(row + 4 * x, pixel);
            }
        }
    });

    endRender(frame);
}

// The variant without the plane: shadow and tiles go straight onto the paper, and clicks need no
// mapping. masksFor receives the frame, so a style can choose its masks from the settings of this
// render and not from the live ones.
void Blokkia_Plane::renderFlat(LayerRenderContext* context,
                               const std::function<TileMasks(const RenderFrame&)>& masksFor)
{
    RenderFrame frame;
    if (!beginRender(context, frame))
        return;
    const SxImageRgbaBytes& src = *frame.src;
    SxImageRgbaBytes& out = *frame.out;
    const bool full = frame.full;
    const int w = out.width, h = out.height;

    layOutTiles(frame.settings, out, frame.tiles);
    const TileMasks masks = masksFor(frame);
    drawPaper(out, frame);
    std::vector<SxStrokePoint> points;
    points.reserve(frame.inputs.clicks.size());
    for (const auto& click : frame.inputs.clicks)
        points.push_back(click.position);
    const std::vector<char> on = visibleTiles(frame, points, masks.coverage);
    castShadow(out, frame, on, masks.coverage);

    // One scratch layer serves all tiles in turn. It must be transparent before each of them,
    // since the levels and the composite work on the tile's whole rectangle.
    SxImageRgbaBytes scratch(w, h);
    scratch.clear();
    float clipped[4];
    for (size_t i = 0; i < frame.tiles.size(); ++i)
    {
        if (!on[i])
            continue;
        const float k = drawTile(frame.tiles[i], frame.settings, src, scratch, full, masks, clipped);
        if (clipped[0] > clipped[2] || clipped[1] > clipped[3])
            continue;
        // The levels are set from this tile alone, more strongly the larger its k. That is why
        // tiles are drawn one by one here and not through drawTiles.
        autoLevelsRgba(scratch, clipped, 0.35f * k);
        out.compositeOver(scratch, clipped);
        // Clears just the rectangle that was drawn, which is enough to make the scratch empty
        // again for the next tile.
        scratch.fillRect(clipped, 0u);
    }

    endRender(frame);
    // Applies the source's alpha at the end, after paper and shadow, so areas that are transparent
    // in the source stay transparent in the result.
    out.multiplyAlphaByImage(src, nullptr);
}
