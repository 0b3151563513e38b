/*
 * Keeps the woodblock print's settings, its two texture slots and its picker controls in step. One
 * table per style drives reset, random draws, saving and loading of the inherited
 * WoodblockSettings fields. Edits change those fields directly, and publishSettings then hands
 * them to renders; a new texture name also needs its slot dropped, or the old image would stay
 * loaded. The slots, the pending name clears and the stale mark share settingsLock, which one
 * thread must not take twice.
 */
#include "effects/woodblock/GraphicNovel.h"

#include "core/ResourceArchive.h"
#include "effects/oil/OilFamily.h"
#include "effects/shared/CacheSlots.h"
#include "effects/shared/StyleColours.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerAppServices.h"
#include "ui/PackedColour.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/lists/SxLabelImageList.h"

VARN_REGISTER_EFFECT_STYLE(GraphicNovel);

const char* const GraphicNovel::backgroundsGroup = "Carvo_Prent_Backgrounds";
const char* const GraphicNovel::backgroundThumbnailsGroup = "Carvo_Prent_Thumbnail_Backgrounds";
const char* const GraphicNovel::edgesGroup = "Carvo_Prent_Edges";
const char* const GraphicNovel::edgeThumbnailsGroup = "Carvo_Prent_Thumbnail_Edges";

namespace
{
// Paper tints of random settings (R, G, B; alpha 255).
constexpr int kTints[10][3] = { { 174, 155, 25 },  { 215, 86, 86 },   { 100, 215, 86 }, { 215, 215, 86 },
                                { 85, 215, 215 },  { 215, 125, 86 },  { 125, 215, 185 }, { 36, 175, 175 },
                                { 215, 155, 86 },  { 35, 215, 125 } };

// Entry trunc(r x n) of the group's n entries; the name stays when the group is empty.
void pickRandomEntry(juce::String& name, const juce::String& group)
{
    // Drawn before the group is checked, so an empty group still uses up one number and the later
    // draws keep their place in the sequence.
    const float r = randomFloat();
    const int count = resourceEntryCount(group);
    const juce::StringArray entries = resourceEntryNames(group, false);
    // With 6 entries, r = 0.99 gives trunc(5.94) = 5, the last one. The clamp keeps the index
    // valid should r reach 1 or the list be shorter than the count.
    if (count > 0 && !entries.isEmpty())
        name = entries[juce::jlimit(0, entries.size() - 1, (int) (r * (float) count))];
}

// The table takes saving and loading as a pair of functions; both must use the same key form, or a
// saved colour would not be found again.
void saveTint(SxPropertySet& set, const juce::String& key, uint32_t colour)
{
    saveColourKeys(set, key, colour, ColourKeyForm::dotted);
}

uint32_t loadTint(const SxPropertySet& set, const juce::String& key)
{
    return loadColourKeys(set, key, ColourKeyForm::dotted);
}

stylesettings::Table<WoodblockSettings> makeTable(bool fiveColours)
{
    using namespace stylesettings;
    using S = WoodblockSettings;
    // Table order is the saved order. The names and the black boost are drawn
    // beside the table (see randomizeParameters); the numbers give the order
    // of the other draws.
    std::vector<Setting<S>> list {
        text("backgroundFileName", &S::backgroundFileName, "01-Wood1").writtenWhenNotEmpty(),
        text("edgeImagePath", &S::edgeImagePath, "Pictora-01").writtenWhenNotEmpty(),
        integer("seed", &S::seed, 0, 0, 1999).randomTruncated(0.0f, 2000.0f, 0),
        real("saturation", &S::saturation, 0.8f)
            .randomUniform(0.25f, 0.5f, 2)
            .slider("saturationSlider", "Color Vibrancy", "Enriches color in the image making them more vibrant."),
        real("imageStrength", &S::imageStrength, 0.75f)
            .randomUniform(0.35f, 0.5f, 3)
            .slider("imageStrengthSlider", "Color Strength", "Changes the opacity of the color."),
        real("numberColors", &S::numberColors, 0.5f)
            .randomUniform(0.0f, 0.5f, 1)
            .slider("numberColorsSlider", fiveColours ? "Color Smoothing" : "Color Area",
                    fiveColours ? "Blends the five palette colors by increasing colored areas for each one."
                                : "Blends colors by increasing the colored areas."),
        real("outlineSmoothing", &S::outlineSmoothing, 0.5f)
            .randomUniform(0.25f, 0.5f, 4)
            .slider("smoothOutlineSlider", "Outline Smoothing",
                    "Makes the outline more fluid and loose. Move the slider left to make the outline more ragged "
                    "and rough."),
        real("outlineWidth", &S::outlineWidth, 0.5f)
            .randomUniform(0.25f, 0.5f, 5)
            .slider("outlineWidthSlider", "Outline Width", "Change the thickness of the outline."),
        real("outlineStrength", &S::outlineStrength, 1.0f)
            .randomUniform(0.5f, 0.5f, 6)
            .slider("outlineStrengthSlider", "Outline Strength", "Changes the opacity of the outline."),
        integer("blackStyle", &S::blackStyle, 0, 0, 1),
        colour("paperTintColor", &S::paperTintColor, packedFromChannels(128, 128, 50, 255), saveTint, loadTint),
        real("paperTintStrength", &S::paperTintStrength, 0.0f),
    };
    // The palette goes behind the common settings, so their saved order is the same in both
    // styles.
    if (fiveColours)
    {
        const Setting<S> palette[] = {
            colour("color1", &S::paletteColor1, packedFromChannels(0, 0, 255, 255), saveTint, loadTint),
            colour("color2", &S::paletteColor2, packedFromChannels(255, 0, 248, 255), saveTint, loadTint),
            colour("color3", &S::paletteColor3, packedFromChannels(0, 255, 0, 255), saveTint, loadTint),
            colour("color4", &S::paletteColor4, packedFromChannels(255, 127, 0, 255), saveTint, loadTint),
            colour("color5", &S::paletteColor5, packedFromChannels(127, 0, 127, 255), saveTint, loadTint),
        };
        list.insert(list.end(), std::begin(palette), std::end(palette));
    }
    return stylesettings::Table<S>(std::move(list));
}
}

const stylesettings::Table<WoodblockSettings>& GraphicNovel::settingsTable(bool fiveColours)
{
    // Both tables are built on the first call, whichever is asked for, and live until the program
    // ends, so callers may keep the reference.
    static const auto multiColour = makeTable(false), fiveColour = makeTable(true);
    return fiveColours ? fiveColour : multiColour;
}

// Removes one ending at most: "01-Wood1.jpg" becomes "01-Wood1", but "a.png.jpg" becomes "a.png".
juce::String woodblockTextureName(const juce::String& storedName)
{
    if (storedName.endsWith(".jpg") || storedName.endsWith(".png"))
        return storedName.dropLastCharacters(4);
    return storedName;
}

// ---------------------------------------------------------------------------
// Life cycle and parameters.

GraphicNovel::GraphicNovel() : GraphicNovel(false) {}

GraphicNovel::GraphicNovel(bool fiveColourPalette)
    : fiveColours(fiveColourPalette), settingsSnapshot(*this, settingsLock),
      ownerThread(juce::Thread::getCurrentThreadId())
{
    // Inside a constructor the call stays with this class's version even when a derived style is
    // being built; fiveColours is set by then and picks the right table.
    resetParameters();
}

GraphicNovel::~GraphicNovel()
{
    releaseHeld();
    dropPaper();
    dropEdge();
}

Layer* GraphicNovel::newInstance()
{
    // The constructor draws random settings, so the new layer does not start as a copy of this
    // one.
    return new GraphicNovel();
}

void GraphicNovel::dropPaper()
{
    // Image and generation go together: a render that took the slot earlier can then tell that it
    // was dropped and does not put its old paper back (see keepPaper).
    cacheslots::drop(settingsLock, paperImage, paperGeneration);
}

void GraphicNovel::dropEdge()
{
    cacheslots::drop(settingsLock, edgeImage, edgeGeneration);
}

// A pending clear applies only while the field still holds the name that failed. If "A" could not
// be loaded but "B" has been chosen since, "B" stays; the pending names are emptied either way.
void GraphicNovel::publishSettings()
{
    {
        const juce::SpinLock::ScopedLockType held(settingsLock);
        if (pendingPaperClear.isNotEmpty() && backgroundFileName == pendingPaperClear)
            backgroundFileName = {};
        if (pendingEdgeClear.isNotEmpty() && edgeImagePath == pendingEdgeClear)
            edgeImagePath = {};
        pendingPaperClear = pendingEdgeClear = {};
    }
    // Called after the block has released the lock: the snapshot was given the same lock, and a
    // juce::SpinLock cannot be taken again by the thread that holds it.
    settingsSnapshot.publish();
}

void GraphicNovel::resetParameters()
{
    dropPaper();
    dropEdge();
    settingsTable(fiveColours).reset(*this);
    publishSettings();
    // A reset ends in random settings. The defaults set above last only where nothing is drawn
    // over them, such as a texture name whose group is empty.
    randomizeParameters();
}

void GraphicNovel::randomizeCommonSettings()
{
    settingsTable(fiveColours).randomize(*this);
    // On only for a draw above 0.5: 0.75 gives 1.5 and so 1, while exactly 0.5 gives 1.0 and so 0.
    blackStyle = 2.0f * randomFloat() > 1.0f ? 1 : 0;
}

// The order of the draws is part of the result: edge, paper, the common settings, tint strength,
// then tint. Moving one would give the same random sequence a different look.
void GraphicNovel::randomizeParameters()
{
    dropPaper();
    dropEdge();
    pickRandomEntry(edgeImagePath, edgesGroup);
    pickRandomEntry(backgroundFileName, backgroundsGroup);
    randomizeCommonSettings();
    paperTintStrength = randomFloat() * 0.4f;
    // A draw of 0.37 gives row 3, the tint 215, 215, 86; the clamp keeps a draw of 1 on the last
    // row.
    const int* tint = kTints[juce::jlimit(0, 9, (int) (randomFloat() * 10.0f))];
    paperTintColor = packedFromChannels(tint[0], tint[1], tint[2], 255);
    publishSettings();
    // The constructor comes through here too, before there are controls to update.
    if (!mainTabs.isEmpty())
        syncControls();
}

juce::String GraphicNovel::getStyleName() const
{
    return "Multi-Color";
}

bool GraphicNovel::usesScrollingTabPages() const
{
    return true;
}

int GraphicNovel::getMainTabCount() const
{
    return 0;
}

juce::Component* GraphicNovel::buildToolPanel()
{
    return nullptr;
}

void GraphicNovel::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void GraphicNovel::sourceImageChanged()
{
    Layer::sourceImageChanged();
    dropPaper();
    dropEdge();
    // Taken only after the two drops, which use this lock themselves. The print cache belongs to
    // the render thread, so it is marked here and not emptied.
    const juce::SpinLock::ScopedLockType held(settingsLock);
    printCacheStale = true;
}

void GraphicNovel::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    // Handled like a new source, so the kept print steps are marked stale as well.
    sourceImageChanged();
    releaseTextures();
    OilFamily::get().strokes.clear();
}

void GraphicNovel::releaseTextures()
{
    dropPaper();
    dropEdge();
}

void GraphicNovel::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void GraphicNovel::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

// ---------------------------------------------------------------------------
// Choices of the controls.

void GraphicNovel::imageListItemChosen(GenericImageList* list, int index)
{
    // The render may be using the image that a choice drops.
    LayerAppServices::get().waitForPreviewRender();
    // An index outside the group, such as -1 or 6 of 6 entries, leaves the name as it was.
    const auto entryAt = [index](const juce::String& group, juce::String& name)
    {
        const juce::StringArray entries = resourceEntryNames(group, false);
        if (index >= 0 && index < entries.size())
            name = entries[index];
    };
    if (list != nullptr && paperPicker != nullptr && list == paperPicker->imageList)
    {
        entryAt(backgroundsGroup, backgroundFileName);
        publishSettings();
        // Dropped after the new name is published, so a render that starts from the empty slot
        // loads the new paper and not the previous one.
        dropPaper();
    }
    else if (list != nullptr && edgeList != nullptr && list == edgeList->imageList)
    {
        entryAt(edgesGroup, edgeImagePath);
        publishSettings();
        dropEdge();
    }
    // Reached for a list that is neither picker as well; the change is then reported with the
    // names untouched.
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void GraphicNovel::reportChange()
{
    // Published before anyone is told, so a render started by the calls below already takes the
    // new values.
    publishSettings();
    syncControls();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void GraphicNovel::controlChanged(juce::Component*)
{
    reportChange();
}

void GraphicNovel::syncControls()
{
    Layer::syncControls();
    // The pickers are null before the controls are built and again after releaseControls, so each
    // is checked on its own.
    if (paperPicker != nullptr)
        paperPicker->selectImageByName(backgroundFileName);
    if (edgeList != nullptr)
        edgeList->setSelectedName(edgeImagePath);
}

void GraphicNovel::releaseControls()
{
    Layer::releaseControls();
    // The pickers are not deleted here, only forgotten, so that later syncs and list choices do
    // not reach controls that are gone.
    paperPicker = nullptr;
    edgeList = nullptr;
}

// ---------------------------------------------------------------------------
// Keys.

void GraphicNovel::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    // Applies the pending clears first. A name that a render could not load is then empty, and the
    // table leaves its key out.
    publishSettings();
    settingsTable(fiveColours).save(set, *this);
}

void GraphicNovel::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    settingsTable(fiveColours).load(set, *this);
    backgroundFileName = woodblockTextureName(backgroundFileName);
    // A paper is always wanted: no name or "a-none" becomes the group's first entry, and the name
    // stays empty only if the group has none.
    if (backgroundFileName.isEmpty() || backgroundFileName == "a-none")
    {
        const juce::StringArray papers = resourceEntryNames(backgroundsGroup, false);
        backgroundFileName = papers.isEmpty() ? juce::String() : papers[0];
    }
    // No fallback as for the paper: an empty edge name is valid and prints without a mask.
    edgeImagePath = woodblockTextureName(edgeImagePath);
    publishSettings();
    // Dropped even if the loaded names equal the old ones; the next render then loads both images
    // again.
    dropPaper();
    dropEdge();
    if (paperPicker != nullptr)
        paperPicker->selectImageByName(backgroundFileName);
    if (edgeList != nullptr)
        edgeList->setSelectedName(edgeImagePath);
    syncControls();
    Layer::loadParameters(set, options);
}
