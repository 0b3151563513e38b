/*
 * Tones a photo, darkens its shadows, lays two coloured grunge textures over it and closes it with
 * an edge, and supplies the steps and control rows that related styles reuse. Controls and loaders
 * write the edited fields and then publish them; a render takes a snapshot under settingsLock and
 * reads only that for its settings. Texture names that a render had to replace travel back through
 * a queue, which is emptied on the thread that built the layer. A change to the fields therefore
 * needs publishSettings before a render can see it.
 */
#include "effects/grunge/Grunge.h"

#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "core/StoredText.h"
#include "effects/grunge/GrungeOperations.h"
#include "effects/shared/StyleColours.h"
#include "effects/shared/StyleControlRows.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/BuiltInArtwork.h"
#include "ui/PackedColour.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"

#include <cmath>

VARN_REGISTER_EFFECT_STYLE(Grunge);

namespace
{
// Entry numbers (1-based) of the overlays and edges that random settings use.
constexpr int kOverlayTable[49] = { 8,  10, 11, 16, 17, 18, 20, 27, 28, 29, 30, 31, 33, 34, 35, 36, 45,
                                    46, 47, 48, 50, 51, 52, 53, 54, 55, 56, 60, 61, 62, 64, 67, 68, 69,
                                    70, 71, 72, 74, 75, 77, 80, 83, 84, 85, 87, 89, 90, 94, 95 };
constexpr int kBorderTable[14] = { 1, 3, 4, 5, 7, 8, 9, 10, 25, 26, 27, 28, 29, 30 };

// Entry (table[trunc(r x size)] - 1) of the group; the name stays when the
// group is empty, and an entry past the group's end gives its last entry.
template <size_t Size>
void pickFromTable(juce::String& name, const juce::String& group, const int (&table)[Size], float r)
{
    // The clamp covers a draw of exactly 1. With the 49 overlays, r = 0.5 gives row 24, whose
    // entry number 54 becomes index 53; in a group of 40 names that is cut to index 39.
    const int row = juce::jlimit(0, (int) Size - 1, (int) (r * (float) Size));
    const juce::StringArray entries = resourceEntryNames(group, false);
    if (!entries.isEmpty())
        name = entries[juce::jmin(table[row] - 1, entries.size() - 1)];
}

// The colour's R, G, B with alpha trunc(strength x 255), held inside 0..255.
uint32_t withStrengthAlpha(uint32_t colour, float strength)
{
    // Alpha sits in the low byte, so the mask clears the old one before the new one is put in. A
    // strength of 0.75 gives 191.25, stored as 191.
    return (colour & 0xFFFFFF00u) | (uint32_t) clampedTrunc(strength * 255.0f, 0, 255);
}
}

// ---------------------------------------------------------------------------
// Shared helpers.

void pickRandomGrungePaper(juce::String& paperName)
{
    // The number is drawn before the group is checked, so an empty group uses up one draw just as
    // a full one does.
    const float r = randomFloat();
    const int count = resourceEntryCount(GrungeGroups::backgrounds);
    const juce::StringArray entries = resourceEntryNames(GrungeGroups::backgrounds, false);
    if (count > 0 && !entries.isEmpty())
        paperName = entries[juce::jlimit(0, entries.size() - 1, (int) (r * (float) count))];
}

void randomizeGrungePaper(juce::String& paperName, float* paperStrength, float strengthScale, float strengthOffset,
                          float& tintStrength, uint32_t& tint)
{
    // A null paperStrength is for styles without that setting, and it also skips that draw. A tint
    // draw of 0.5 gives a strength of 0.275, and the tint's alpha is forced to 255 because its
    // strength is kept apart from the colour.
    pickRandomGrungePaper(paperName);
    if (paperStrength != nullptr)
        *paperStrength = randomFloat() * strengthScale + strengthOffset;
    tintStrength = randomFloat() * 0.35f + 0.1f;
    tint = randomStyleColour(tint, 125.0f, 0.0f) | 0xFFu;
}

void saveGrungePaperKeys(SxPropertySet& set, const float* paperStrength, float tintStrength,
                         const juce::String& paperName, uint32_t tint)
{
    // The null test mirrors the one in loadGrungePaperKeys, so a style without a paper strength
    // neither writes nor reads that key.
    if (paperStrength != nullptr)
        set.setFloat("agedPaperStrength", *paperStrength);
    set.setFloat("agedTintPaperStrength", tintStrength);
    saveGrungeName(set, "papersFileName", paperName);
    saveColourKeys(set, "agedPaperColor", tint);
}

void loadGrungePaperKeys(const SxPropertySet& set, float* paperStrength, float& tintStrength, juce::String& paperName,
                         uint32_t& tint)
{
    // A missing strength key gives 0 and not the value held before the load.
    if (paperStrength != nullptr)
        *paperStrength = (float) set.getDoubleValue("agedPaperStrength", 0.0);
    tintStrength = (float) set.getDoubleValue("agedTintPaperStrength", 0.0);
    paperName = loadGrungeName(set, "papersFileName");
    tint = loadColourKeys(set, "agedPaperColor");
}

void saveGrungeName(SxPropertySet& set, const juce::String& key, const juce::String& name)
{
    // No key is written for an empty name, so loadGrungeName later starts from its empty default.
    if (name.isNotEmpty())
        set.setString(key, name);
}

juce::String loadGrungeName(const SxPropertySet& set, const juce::String& key)
{
    return bareTextureName(set.getValue(key, juce::String()));
}

// ---------------------------------------------------------------------------
// Life cycle and parameters.

const stylesettings::Table<GrungeSettings>& Grunge::settingsTable()
{
    using namespace stylesettings;
    using S = GrungeSettings;
    // Binds the same pair of save and load functions to each colour in the table, so that both
    // directions agree on the key names.
    const auto tint = [](const char* key, uint32_t S::*field, uint32_t value)
    { return colour(key, field, value, saveCapitalisedColourKeys, loadCapitalisedColourKeys); };
    // Table order is the saved order. The random draws interleave names and
    // colours, so randomizeParameters makes them itself.
    static const Table<S> table {
        real("imageFadeOut", &S::imageFadeOut, 0.5f).slider("imageFadeOutSlider", "Black Threshold",
                                                             "Darken the shadows in the image."),
        real("enhance", &S::enhance, 0.5f)
            .slider("contrastSlider", "Enhance Contrast",
                    "Increase the ambient light and brightness in the image. Move slider right to increase strength."),
        tint("toneColor", &S::toneColor, packedFromChannels(70, 30, 0, 255)),
        real("toneColorStrength", &S::toneColorStrength, 0.45f),
        tint("agedColor", &S::agedColor, packedFromChannels(170, 130, 0, 255)),
        real("strength", &S::strength, 0.75f),
        tint("grunge2Color", &S::grunge2Color, packedFromChannels(70, 30, 0, 255)),
        real("grunge2Strength", &S::grunge2Strength, 0.75f),
        tint("paperColor", &S::paperColor, packedFromChannels(0, 0, 0, 255)),
        real("borderStrength", &S::borderStrength, 1.0f).whenMissing(1.0),
        text("grungeFileName", &S::grungeFileName, "Overlay_01").writtenWhenNotEmpty(),
        text("grunge2FileName", &S::grunge2FileName, "Overlay_63").writtenWhenNotEmpty(),
        text("borderFileName", &S::borderFileName, "Border_01").writtenWhenNotEmpty(),
    };
    return table;
}

// ownerThread is fixed here, so the layer has to be created on the thread that edits its settings;
// adoptResolvedNames does nothing on another one. The virtual calls made from this constructor
// stay within Grunge, which is why a subclass with its own settings resets again in its own
// constructor.
Grunge::Grunge()
    : GrungeSettings(), settingsSnapshot(*this, settingsLock), ownerThread(juce::Thread::getCurrentThreadId())
{
    // Registered before the reset, because randomizeParameters ends by publishing the registered
    // snapshots.
    addSnapshot(settingsSnapshot);
    resetParameters();
}

Grunge::~Grunge() = default;

Layer* Grunge::newInstance()
{
    return new Grunge();
}

// A subclass registers the snapshot of its own settings here, so that one publish and one take in
// startRender cover them together with the shared ones.
void Grunge::addSnapshot(stylesettings::SnapshotSource& snapshot)
{
    snapshots.add(snapshot);
}

void Grunge::publishSettings()
{
    snapshots.publish();
}

// Reports that a render looked for the name seen and ended up with resolved. The queue stores the
// address of the edited string, so that string must live as long as the layer. Equal names need no
// entry.
void Grunge::keepResolvedName(juce::String& edited, const juce::String& seen, const juce::String& resolved)
{
    if (seen == resolved)
        return;
    {
        const juce::SpinLock::ScopedLockType held(settingsLock);
        resolvedNames.push_back({ &edited, seen, resolved });
    }
    // On the owner thread the name is taken over at once. On another thread this call returns
    // early and the entry waits for the next syncControls or saveParameters on the owner thread.
    adoptResolvedNames();
}

void Grunge::adoptResolvedNames()
{
    // Returns before touching the queue, so entries reported on another thread are kept. Writing
    // the edited strings from there would race with the controls.
    if (juce::Thread::getCurrentThreadId() != ownerThread)
        return;
    std::vector<ResolvedName> names;
    {
        const juce::SpinLock::ScopedLockType held(settingsLock);
        // The swap empties the queue in one step, so the lock is not held while names are
        // compared, written and published.
        names.swap(resolvedNames);
    }
    bool changed = false;
    // The replacement is made only while the field still holds the name the render saw. If the
    // user has picked another texture since then, that choice stays. A second report of the same
    // replacement finds the field already changed and is passed over.
    for (const auto& name : names)
        if (*name.edited == name.seen)
        {
            *name.edited = name.resolved;
            changed = true;
        }
    if (changed)
        publishSettings();
}

SxRef<SxImageAlphaByte> Grunge::renderMask(const juce::String& group, const juce::String& renderName,
                                           juce::String& editedName, int width, int height)
{
    // The lookup gets a copy because it may put another name in it; comparing the copy with
    // renderName shows whether it did. The mask can come back null, and the callers test for that.
    juce::String name = renderName;
    SxRef<SxImageAlphaByte> mask = textures.mask(group, name, width, height);
    keepResolvedName(editedName, renderName, name);
    return mask;
}

void Grunge::dropTextures()
{
    textures.clear();
}

void Grunge::resetParameters()
{
    // The reset still matters although random values follow: a name keeps its reset value, such as
    // Overlay_01, when its group is empty, and each random colour is made with the present one as
    // input. The second call is virtual, so a subclass draws its own settings too.
    settingsTable().reset(*this);
    randomizeParameters();
}

void Grunge::randomizeParameters()
{
    pickFromTable(grungeFileName, GrungeGroups::overlays, kOverlayTable, randomFloat());
    pickFromTable(grunge2FileName, GrungeGroups::overlays, kOverlayTable, randomFloat());
    randomizeBorder();
    // A draw of 0.5 gives 0.275 here, 0.425 for enhance and 0.475 for either grunge strength. For
    // draws between 0 and 1 the grunge strengths run from 0.25 to 0.7, which stays under their
    // reset value of 0.75.
    imageFadeOut = (float) ((double) randomFloat() * 0.55);
    enhance = (float) ((double) randomFloat() * 0.55 + 0.15);
    strength = randomFloat() * 0.45f + 0.25f;
    agedColor = randomStyleColour(agedColor, 125.0f, 0.0f);
    grunge2Strength = randomFloat() * 0.45f + 0.25f;
    grunge2Color = randomStyleColour(grunge2Color, 125.0f, 0.0f);
    toneColorStrength = randomFloat() * 0.45f + 0.1f;
    toneColor = randomStyleColour(toneColor, 85.0f, 30.0f);
    publishSettings();
    // The list of tabs is empty while the layer is being constructed, when there are no controls
    // to update.
    if (!mainTabs.isEmpty())
        syncControls();
}

void Grunge::randomizeBorder()
{
    pickFromTable(borderFileName, GrungeGroups::borders, kBorderTable, randomFloat());
    paperColor = packedFromChannels(0, 0, 0, 255);
    // The edge is either fully on or off: a draw above 0.5 turns it on, and 0.5 itself leaves it
    // off. A name is picked in both cases, so raising the slider later has an edge to show.
    borderStrength = randomFloat() > 0.5f ? 1.0f : 0.0f;
}

// Override point within a render. Its place differs by style: Grunge calls it after toning, while
// Bleach calls it before the source is copied into the output, so an override can't rely on what
// outputImage holds.
void Grunge::renderHook() {}

void Grunge::spareHook() {}

juce::String Grunge::getStyleName() const
{
    return "Grunge";
}

juce::String Grunge::getStyleLongName() const
{
    return "Classic";
}

bool Grunge::usesScrollingTabPages() const
{
    return true;
}

int Grunge::getMainTabCount() const
{
    return 1;
}

juce::Component* Grunge::buildToolPanel()
{
    return nullptr;
}

void Grunge::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Grunge::sourceImageChanged()
{
    Layer::sourceImageChanged();
    // Masks are requested for a given width and height, and a new source picture may have other
    // ones.
    dropTextures();
}

// Nothing has to be prepared, since each render asks for its masks by the size of its own output.
void Grunge::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

// The full-size textures go; the preview's are made again once.
void Grunge::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*)
{
    dropTextures();
}

// ---------------------------------------------------------------------------
// Keys.

void Grunge::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    // Taken over first, so that the saved keys hold the names the last render really used.
    adoptResolvedNames();
    Layer::saveParameters(set, options);
    settingsTable().save(set, *this);
}

void Grunge::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    settingsTable().load(set, *this);
    // Has to come before publishing, or a render could still use the strength of a texture that
    // means none. A subclass loads its own fields before calling this method, so the same publish
    // covers them.
    applyNoTextureNames();
    publishSettings();
    syncControls();
    Layer::loadParameters(set, options);
}

void Grunge::applyNoTextureNames()
{
    // The names are reduced to their bare form first, because the comparisons below are with bare
    // names.
    grungeFileName = bareTextureName(grungeFileName);
    grunge2FileName = bareTextureName(grunge2FileName);
    borderFileName = bareTextureName(borderFileName);
    // This entry means no texture, so its strength goes to 0 whatever was loaded: a saved 0.75 is
    // dropped. The name itself stays, so the list can still show the choice. The edge group uses a
    // different name for the same purpose.
    if (grungeFileName == "a-none")
        strength = 0.0f;
    if (grunge2FileName == "a-none")
        grunge2Strength = 0.0f;
    if (borderFileName == "0a-none")
        borderStrength = 0.0f;
}

void Grunge::loadLegacyFields(const juce::StringArray& tokens, std::initializer_list<LegacyField> fields)
{
    // A position past the end of the tokens leaves its field as it was, so short lists from older
    // layouts still load.
    const auto has = [&tokens](int position) { return position >= 0 && position < tokens.size(); };
    for (const auto& field : fields)
    {
        if (field.number != nullptr && has(field.position))
            *field.number = (float) StoredText::parseDouble(tokens[field.position].toRawUTF8());
        if (field.name != nullptr && has(field.position))
            *field.name = tokens[field.position].trim();
        if (field.colour != nullptr)
        {
            // Starts from the present channels, so a colour cut off by the end of the list changes
            // only in part. With 9 tokens, a colour at position 7 takes red and green from tokens
            // 7 and 8 and keeps its blue and alpha.
            int channels[4] = { packedRed(*field.colour), packedGreen(*field.colour), packedBlue(*field.colour),
                                packedAlpha(*field.colour) };
            for (int c = 0; c < 4; ++c)
                if (has(field.position + c))
                    channels[c] = lowByteOfTruncated(StoredText::parseDouble(tokens[field.position + c].toRawUTF8()));
            *field.colour = packedFromChannels(channels[0], channels[1], channels[2], channels[3]);
        }
    }
    // The same closing steps as in loadParameters: strengths are corrected before publishing, and
    // the base class comes last with the whole list.
    applyNoTextureNames();
    publishSettings();
    Layer::loadLegacyParameters(tokens);
}

void Grunge::loadLegacyParameters(const juce::StringArray& tokens)
{
    // A colour takes four tokens, so agedColor covers 7 to 10 and paperColor 11 to 14. Positions
    // 1, 3, 4 and 25 are not read here. No position holds enhance or borderStrength; they keep
    // their values, except that the edge name for none sets borderStrength to 0.
    loadLegacyFields(tokens, { legacyNumber(0, strength), legacyNumber(2, imageFadeOut),
                               legacyName(5, grungeFileName), legacyName(6, grunge2FileName),
                               legacyColour(7, agedColor), legacyColour(11, paperColor),
                               legacyNumber(15, grunge2Strength), legacyColour(16, grunge2Color),
                               legacyNumber(20, toneColorStrength), legacyColour(21, toneColor),
                               legacyName(26, borderFileName) });
}

void Grunge::loadWashLegacyLayout(const juce::StringArray& tokens, float& wash)
{
    // The wash value sits at position 5 and pushes what follows it up by one: the first texture
    // name moves from 5 to 6 and the edge name from 26 to 27. Because wash refers to the
    // subclass's field, it is filled before loadLegacyFields publishes.
    loadLegacyFields(tokens, { legacyNumber(0, strength), legacyNumber(2, imageFadeOut), legacyNumber(5, wash),
                               legacyName(6, grungeFileName), legacyName(7, grunge2FileName),
                               legacyColour(8, agedColor), legacyColour(12, paperColor),
                               legacyNumber(16, grunge2Strength), legacyColour(17, grunge2Color),
                               legacyNumber(21, toneColorStrength), legacyColour(22, toneColor),
                               legacyName(27, borderFileName) });
}

// ---------------------------------------------------------------------------
// Controls.

bool Grunge::isListOf(const GenericImageList* list, const SxColorChipImageListSlider* picker)
{
    // The row pointers are null before the controls are built and after they are released; a null
    // row matches no list.
    return list != nullptr && picker != nullptr && picker->imageList == list;
}

bool Grunge::isListOf(const GenericImageList* list, const SxLabelImageListSlider* picker)
{
    return list != nullptr && picker != nullptr && picker->imageList == list;
}

void Grunge::imageListItemChosen(GenericImageList* list, int index)
{
    const auto choose = [index](const juce::String& group, juce::String& name)
    {
        // The index comes from a list of thumbnails but is looked up in the full-size group, so
        // both groups must hold their entries in the same order. An index without an entry leaves
        // the name alone.
        if (const auto entry = grungeEntryAt(group, index); entry.isNotEmpty())
            name = entry;
    };
    if (isListOf(list, grungePicker))
        choose(GrungeGroups::overlays, grungeFileName);
    else if (isListOf(list, grunge2Picker))
        choose(GrungeGroups::overlays, grunge2FileName);
    else if (isListOf(list, borderPicker))
    {
        choose(GrungeGroups::borders, borderFileName);
        // Picking an edge while its strength is 0 would show nothing, so the strength goes to
        // full. The exact comparison works because switching the edge off stores exactly 0. The
        // sync then moves the slider to the new value.
        if (borderStrength == 0.0f)
            borderStrength = 1.0f;
        syncControls();
    }
    // Published before the callbacks, so that a render they start already sees the new choice.
    publishSettings();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void Grunge::pickPaper(int index, juce::String& paperName, SxRef<SxImageRgbaBytes>& paperSlot)
{
    // The held paper picture is released even when the index has no entry and the name stays the
    // same.
    paperSlot.reset();
    if (const auto name = grungeEntryAt(GrungeGroups::backgrounds, index); name.isNotEmpty())
        paperName = name;
}

void Grunge::chooseWornTexture(GenericImageList* list, int index, SxLabelImageListSlider* grungeRow,
                               SxLabelImageListSlider* grunge2Row, SxColorChipImageListSlider* paperRow,
                               juce::String& paperName, SxRef<SxImageRgbaBytes>& paperSlot)
{
    const auto choose = [index](const juce::String& group, juce::String& name)
    {
        if (const auto entry = grungeEntryAt(group, index); entry.isNotEmpty())
            name = entry;
    };
    // Only the names change here; the caller still has to publish them and report the change. A
    // list that belongs to none of the three rows is ignored.
    if (isListOf(list, paperRow))
        pickPaper(index, paperName, paperSlot);
    else if (isListOf(list, grungeRow))
        choose(GrungeGroups::overlays, grungeFileName);
    else if (isListOf(list, grunge2Row))
        choose(GrungeGroups::overlays, grunge2FileName);
}

void Grunge::showWornTextures(SxLabelImageListSlider* grungeRow, SxLabelImageListSlider* grunge2Row,
                              SxColorChipImageListSlider* paperRow, const juce::String& paperName)
{
    // Rows that a style doesn't have, or hasn't built yet, are passed as null and skipped.
    if (grungeRow != nullptr)
        grungeRow->selectImageByName(grungeFileName);
    if (grunge2Row != nullptr)
        grunge2Row->selectImageByName(grunge2FileName);
    if (paperRow != nullptr)
        paperRow->selectImageByName(paperName);
}

void Grunge::controlChanged(juce::Component*)
{
    // The rows hold pointers to the fields, so the new value is already in place and it doesn't
    // matter which control reported. Publishing comes before the callbacks for the same reason as
    // in imageListItemChosen.
    publishSettings();
    syncControls();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void Grunge::syncControls()
{
    // Replaced names are taken over first, so the lists select the textures really in use.
    adoptResolvedNames();
    Layer::syncControls();
    if (grungePicker != nullptr)
        grungePicker->selectImageByName(grungeFileName);
    if (grunge2Picker != nullptr)
        grunge2Picker->selectImageByName(grunge2FileName);
    if (borderPicker != nullptr)
        borderPicker->selectImageByName(borderFileName);
}

void Grunge::releaseControls()
{
    Layer::releaseControls();
    // The row pointers don't own their rows. Clearing them makes later calls of syncControls and
    // isListOf skip rows that are no longer in use.
    grungePicker = nullptr;
    grunge2Picker = nullptr;
    borderPicker = nullptr;
}

SxMainTabComponent* Grunge::setUpAdjustPage()
{
    // Has to run first: it must leave an SxMainTabComponent as the first tab, which the lines
    // below fill. Rows are added after this method, and finishAdjustPage closes the page.
    Layer::buildControls();
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    page->setTabImages(BuiltInArtwork::getImage("grungeTabNormal"), BuiltInArtwork::getImage("grungeTabSelected"),
                       BuiltInArtwork::getImage("grungeTabSelected"));
    return page;
}

void Grunge::finishAdjustPage(SxMainTabComponent* page)
{
    // Called once the rows are all on the page, so that the layout includes each of them and the
    // sync finds the pickers set.
    page->layoutControls();
    syncControls();
}

void Grunge::addToneRow(SxMainTabComponent* page, const juce::String& sliderTooltip, const juce::String& chipTooltip)
{
    // The row works directly on toneColor and toneColorStrength through their addresses, so both
    // must outlive it. Being its callback, the layer then has only to publish the change.
    auto* row = new SxColorChipSelectionSlider("toneStrengthSlider", nullptr, "Tone", &toneColor, false, false);
    row->setValuePointer(&toneColorStrength);
    row->addLayerListener(this);
    row->controlCallback = this;
    row->slider->setTooltip(sliderTooltip);
    row->colourPicker->setTooltip(chipTooltip);
    page->addControl(row);
}

void Grunge::addTableRow(SxMainTabComponent* page, const char* key)
{
    // The key must be one that settingsTable gives a slider, which holds for imageFadeOut and
    // enhance.
    page->addControl(stylesettings::sliderRow(*this, settingsTable(), key, static_cast<GrungeSettings&>(*this)));
}

SxSlider* Grunge::addSliderRow(SxMainTabComponent* page, const juce::String& name, const juce::String& label,
                               float* value, const juce::String& tooltip)
{
    auto* row = makeLabelSlider(*this, name, label, value, tooltip);
    page->addControl(row);
    return row;
}

namespace
{
// Binds an image-list row's slider, reports its slider and list to the layer,
// gives it its tooltips and adds it to the page.
template <typename Row>
Row* addImageListRow(Layer& layer, SxMainTabComponent* page, Row* row, float* value, const juce::String& sliderTooltip,
                     const juce::String& listTooltip)
{
    row->setValuePointer(value);
    row->addLayerListener(&layer);
    // Makes the layer the receiver of list choices; imageListItemChosen then finds the row by
    // comparing list pointers.
    row->imageList->listener = &layer;
    row->slider->setTooltip(sliderTooltip);
    // Some lists may have no toggle button, so the tooltip is set only when there is one.
    if (auto* button = row->imageList->getToggleButton())
        button->setTooltip(listTooltip);
    page->addControl(row);
    return row;
}
}

SxColorChipImageListSlider* Grunge::addColourImageRow(SxMainTabComponent* page, const juce::String& name,
                                                      const juce::String& label, uint32_t* colour, float* value,
                                                      const juce::String& group, const juce::String& title,
                                                      const juce::String& sliderTooltip,
                                                      const juce::String& listTooltip)
{
    auto* row = new SxColorChipImageListSlider(name, page, label, colour, group, title, false);
    row->controlCallback = this;
    return addImageListRow(*this, page, row, value, sliderTooltip, listTooltip);
}

SxLabelImageListSlider* Grunge::addImageRow(SxMainTabComponent* page, const juce::String& name,
                                            const juce::String& label, float* value, juce::String* selectedName,
                                            const juce::String& group, const juce::String& title,
                                            const juce::String& sliderTooltip, const juce::String& listTooltip)
{
    auto* row = new SxLabelImageListSlider(name, page, label, group, title, false, false,
                                           "0, 0, left + parent.width, top + parent.height", true, true, false);
    row->selectedNamePointer = selectedName;
    return addImageListRow(*this, page, row, value, sliderTooltip, listTooltip);
}

void Grunge::addGrungeRows(SxMainTabComponent* page)
{
    // The first texture is coloured by agedColor, in spite of that field's name; no paper is
    // involved.
    grungePicker = addColourImageRow(page, "grungeStrengthImageSlider", "Grunge 1 Strength", &agedColor, &strength,
                                     GrungeGroups::overlayThumbnails, "Grunge 1 Texture",
                                     "Choose a color and texture for Grunge 1. Use slider to adjust color strength.",
                                     "Choose a texture for Grunge 1");
    grunge2Picker = addColourImageRow(page, "grunge2StrengthColorImageSlider", "Grunge 2 Strength", &grunge2Color,
                                      &grunge2Strength, GrungeGroups::overlayThumbnails, "Grunge 2 Texture",
                                      "Choose a color and texture for Grunge 2. Use slider to adjust color strength.",
                                      "Choose a texture for Grunge 2");
}

void Grunge::addBorderRow(SxMainTabComponent* page)
{
    // The colour of the edge is kept in paperColor, which applyEdge hands to the compositing step.
    borderPicker = addColourImageRow(page, "borderStrengthImageSlider", "Edge Strength", &paperColor, &borderStrength,
                                     GrungeGroups::borderThumbnails, "Edge",
                                     "Choose a color and edge. Use slider to adjust edge strength.", "Choose an Edge");
}

SxLabelImageListSlider* Grunge::addAgedPaperRows(SxMainTabComponent* page, uint32_t* tint, float* tintStrength,
                                                 float* paperStrength, juce::String* paperName,
                                                 const juce::String& chipTooltip)
{
    auto* tintRow = new SxColorChipSelectionSlider("agedTintStrengthSlider", nullptr, "Paper Tint", tint, false, false);
    tintRow->setValuePointer(tintStrength);
    tintRow->addLayerListener(this);
    tintRow->controlCallback = this;
    tintRow->slider->setTooltip("Use slider to increase tint strength.");
    tintRow->colourPicker->setTooltip(chipTooltip);
    page->addControl(tintRow);
    // Only the paper row is returned, since the caller needs it to recognise its list when an item
    // is chosen; the tint row reports through controlChanged.
    return addImageRow(page, "paperStrengthImageSlider", "Paper Strength", paperStrength, paperName,
                       GrungeGroups::backgroundThumbnails, "Paper",
                       "Increase the amount of paper seen through the grunge texture and edge.", "Choose a Paper");
}

void Grunge::addWearRows(SxMainTabComponent* page, SxLabelImageListSlider*& grungeRow,
                         SxLabelImageListSlider*& grunge2Row)
{
    // These rows have no colour chip because wearAway uses the textures only to cut into the
    // alpha. Both pointers go back to the caller, which passes them to chooseWornTexture and
    // showWornTextures.
    grungeRow = addImageRow(page, "grungeStrengthImageSlider", "Grunge 1 Strength", &strength, &grungeFileName,
                            GrungeGroups::overlayThumbnails, "Grunge 1 Texture",
                            "Choose a color and texture for Grunge 1. Use slider to adjust color strength.",
                            "Choose a texture for Grunge 1");
    grunge2Row = addImageRow(page, "grungeStrengthImageSlider", "Grunge 2 Strength", &grunge2Strength,
                             &grunge2FileName, GrungeGroups::overlayThumbnails, "Grunge 2 Texture",
                             "Choose a color and texture for Grunge 2. Use slider to adjust color strength.",
                             "Choose a texture for Grunge 2");
}

SxColorChipImageListSlider* Grunge::addWornPaperRow(SxMainTabComponent* page, uint32_t* tint, float* tintStrength)
{
    // The slider sets the strength of the tint, not of the paper as the component name suggests.
    return addColourImageRow(page, "paperStrengthImageSlider", "Worn Tint", tint, tintStrength,
                             GrungeGroups::backgroundThumbnails, "Paper",
                             "Choose a color to tint worn pattern and a paper for worn texture. Move slider right to "
                             "increase color tint strength.",
                             "Choose a Paper");
}

void Grunge::buildControls()
{
    auto* page = setUpAdjustPage();
    addToneRow(page, "Choose a color to tone the image. Move slider right to increase tone strength.", "");
    addTableRow(page, "imageFadeOut");
    addTableRow(page, "enhance");
    addGrungeRows(page);
    addBorderRow(page);
    finishAdjustPage(page);
}

// ---------------------------------------------------------------------------
// Render.

const SxImageRgbaBytes* Grunge::startRender(LayerRenderContext* context)
{
    // The base class runs first, and outputImage is tested only after it. A null result tells the
    // caller to leave without drawing.
    Layer::render(context);
    if (context == nullptr || context->inputImage == nullptr || outputImage == nullptr)
        return nullptr;
    {
        // All registered snapshots are taken under one hold of the lock, so the shared settings
        // and a subclass's own belong together. Edits made during the render wait for the next
        // one.
        const juce::SpinLock::ScopedLockType held(settingsLock);
        snapshots.takeLocked();
    }
    return context->inputImage;
}

void Grunge::pushShadowsToBlack(SxImageRgbaBytes& out)
{
    SxImageAlphaByte mask;
    // The mask is built from the output as it stands, so the contrast or wash applied before it
    // affects which pixels count as shadow. Toning follows, and so it also reaches the blackened
    // areas.
    buildGrungeShadowMask(mask, out, rendered().imageFadeOut);
    out.fillColorThroughMask(packedFromChannels(0, 0, 0, 255), mask);
}

void Grunge::toneOutput(SxImageRgbaBytes& out)
{
    // The tone keeps a floor of 0.125 at slider 0, reaches 0.51875 at the reset value of 0.45 and
    // is 1 at full.
    toneWithColor(out, rendered().toneColor, nullptr, rendered().toneColorStrength * 0.875f + 0.125f);
}

void Grunge::render(LayerRenderContext* context)
{
    const SxImageRgbaBytes* source = startRender(context);
    if (source == nullptr)
        return;
    SxImageRgbaBytes& out = *outputImage;
    // The 80 follows the scale of the context, so a scale of 0.25 gives 20 and the contrast keeps
    // its size relative to the picture. An enhance of 0.5 gives an amount of 0.475. The result is
    // written from the source into out, so no copy is needed beforehand.
    sharpenRgba(out, *source, (double) (80.0f * context->scale), (double) (0.95f * rendered().enhance));
    pushShadowsToBlack(out);
    toneOutput(out);
    renderHook();
    applyTextures(context);
    // Comes last, so that textures and edge laid over transparent parts of the source are cut back
    // to its shape.
    out.multiplyAlphaByImage(*source);
}

void Grunge::applyTextures(LayerRenderContext*)
{
    // The textures go on before the edge, so the edge covers them.
    paintGrungeColours(*outputImage);
    applyEdge(*outputImage);
}

void Grunge::layGrungeTextures(SxImageRgbaBytes& out,
                               void (*lay)(SxImageRgbaBytes& out, const SxImageAlphaByte& mask, uint32_t colour))
{
    const GrungeSettings& settings = rendered();
    const auto layOne = [&](const juce::String& name, juce::String& edited, uint32_t colour, float amount)
    {
        // The name to look up comes from the snapshot, while edited is the live field and serves
        // only to report a replacement. Without a mask the texture is left out and the render goes
        // on.
        if (const auto mask = renderMask(GrungeGroups::overlays, name, edited, out.width, out.height))
            lay(out, *mask, withStrengthAlpha(colour, amount));
    };
    // The order matters, as the second texture is laid over the result of the first. The lay step
    // is a plain function pointer, so the lambdas passed in can't capture anything.
    layOne(settings.grungeFileName, grungeFileName, settings.agedColor, settings.strength);
    layOne(settings.grunge2FileName, grunge2FileName, settings.grunge2Color, settings.grunge2Strength);
}

void Grunge::paintGrungeColours(SxImageRgbaBytes& out)
{
    layGrungeTextures(out, [](SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour)
                      { image.fillColorThroughMask(colour, mask); });
}

void Grunge::softLightGrungeColours(SxImageRgbaBytes& out)
{
    layGrungeTextures(out, [](SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour)
                      { softLightColourInBands(image, mask, colour); });
}

void Grunge::applyEdge(SxImageRgbaBytes& out)
{
    const GrungeSettings& settings = rendered();
    // Unlike the grunge colours, the edge gets its strength as a separate argument and not through
    // the colour's alpha. Without a mask the picture stays as it is.
    if (const auto edge = renderMask(GrungeGroups::borders, settings.borderFileName, borderFileName, out.width,
                                     out.height))
        compositeEdgeTexture(out, *edge, settings.paperColor, settings.borderStrength);
}

void Grunge::wearAway(SxImageRgbaBytes& picture)
{
    const GrungeSettings& settings = rendered();
    const auto wear = [&](const juce::String& name, juce::String& edited, float amount)
    {
        const auto texture = renderMask(GrungeGroups::overlays, name, edited, picture.width, picture.height);
        if (!texture)
            return;
        // Inverts a copy, because the texture is shared with the store that renderMask draws from,
        // and later renders would otherwise get it inverted.
        SxImageAlphaByte mask(*texture);
        invertWearMask(mask, amount);
        picture.multiplyAlphaByMask(mask);
    };
    // Both passes multiply the same alpha, so their wear adds up: where each mask leaves half, a
    // quarter of the alpha remains.
    wear(settings.grungeFileName, grungeFileName, settings.strength);
    wear(settings.grunge2FileName, grunge2FileName, settings.grunge2Strength);
}
