/*
 * Turns a picture into toned grey with soft spotlights and film grain, and resets, draws, saves
 * and loads the values behind it. Settings flow one way: the fields are changed and published,
 * render takes a copy, and its steps read that copy through stepSettings. render copies the input
 * into outputImage, renderGrey reworks it in place according to the kind, and finishRender adds
 * the remaining effects. Spotlights and grain do not travel with that copy: they are fetched
 * during the render, the spotlights under the family lock and the grain under grainLock.
 */
#include "effects/blackwhite/BlackWhite.h"

#include "core/Geometry.h"
#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "core/Resampling.h"
#include "core/SxSmartPtr.h"
#include "effects/blackwhite/BlackWhiteOperations.h"
#include "effects/shared/SoftenOrSharpen.h"
#include "effects/shared/StyleColours.h"
#include "imaging/Blurs.h"
#include "imaging/BlendModes.h"
#include "imaging/Grain.h"
#include "imaging/LocalEqualization.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerAppServices.h"
#include "tools/SxEllipseTool.h"
#include "ui/PackedColour.h"
#include "ui/SxToolServices.h"
#include "ui/controls/SxImageButton.h"

#include <cstring>

VARN_REGISTER_EFFECT_STYLE(BlackWhite);

namespace
{
// The frame in which spotlights are stored.
const SxStrokePoint savedFrame(1000.0f, 1000.0f);

// Suffixes of the stored spotlight keys (i = 0 has none).
const char* const spotlightKeys[5] = { "ellipseXValue", "ellipseYValue", "ellipseRadiusXValue",
                                       "ellipseRadiusYValue", "mOrientation" };

// Key 0 gives "ellipseXValue" for the first spotlight and "ellipseXValue1" for the second. Saving
// and loading both build their names here, so a change makes stored spotlights unreadable.
juce::String keyOf(int key, int index)
{
    return index == 0 ? juce::String(spotlightKeys[key]) : spotlightKeys[key] + juce::String(index);
}

// One absent key of the five is enough to reject the spotlight; readSpotlights stops its loop
// there.
bool hasSpotlightKeys(const SxPropertySet& set, int index)
{
    for (int key = 0; key < 5; ++key)
        if (!set.containsKey(keyOf(key, index)))
            return false;
    return true;
}

// Maps the strength to the opacity of the black fill: 0 gives 0.2 x 255 = 51 and 1 gives 255, so
// the area outside a spotlight is darkened even at strength 0.
uint8_t spotlightShadowAlpha(float spotlight)
{
    const float a = (spotlight * 0.8f + 0.2f) * 255.0f;
    // Written as a negated comparison so that NaN also ends here and never reaches the integer
    // cast.
    if (!(a > 0.0f))
        return 0;
    return a >= 255.0f ? (uint8_t) 255 : (uint8_t) (int) a;
}

// The spotlight as the render uses it: its soft edge starts at 0.325 of the
// radii and ends at 1.15 of them.
void widenForRender(EllipseMask& e)
{
    // Meant for a copy of a stored spotlight: the radii are multiplied in place (100 becomes 115),
    // so a list entry passed here would grow with every render. The cache is updated last because
    // the fields before it have changed.
    e.innerFraction = (double) 0.325f;
    e.radii.x *= 1.15f;
    e.radii.y *= 1.15f;
    updateEllipseCache(e);
}

// The kinds differ only in the reset values of contrast and spotlight; keys, order and the other
// resets are common to all three.
stylesettings::Table<BlackWhiteSettings> makeTable(float contrast, float spotlight)
{
    using namespace stylesettings;
    using S = BlackWhiteSettings;
    // Table order is the saved order (after "grainFileName"); the draws are
    // explicit (BlackWhite::drawFrame): the mix weights depend on each other.
    // Without the mix keys the reset mix applies, not an all-black 0, 0, 0.
    return Table<S> {
        real("grainStrength", &S::grainStrength, 0.0f),
        real("redColorOutsideStrength", &S::redColorOutsideStrength, 0.2f).whenMissing(0.2),
        real("greenColorOutsideStrength", &S::greenColorOutsideStrength, 0.2f).whenMissing(0.2),
        real("blueColorOutsideStrength", &S::blueColorOutsideStrength, 0.6f).whenMissing(0.6),
        real("saturationOutsideStrength", &S::saturationOutsideStrength, 1.0f)
            .slider("saturationOutsideSlider", "Black and White Strength",
                    "Move slider right to increase the opacity of the Black and White effect or left to blend the "
                    "original color back in."),
        real("contrastOutsideStrength", &S::contrastOutsideStrength, contrast)
            .slider("contrastOutsideSlider", "Contrast",
                    "Increase highlights in the image and darken shadows. Move slider right to increase contrast "
                    "strength."),
        real("brightnessOutsideStrength", &S::brightnessOutsideStrength, spotlight)
            .slider("brightnessOutsideSlider", "Spotlight",
                    "Fade black in and around the placed spotlight. Move slider right to increase spotlight "
                    "opacity."),
        real("blurOutsideStrength", &S::blurOutsideStrength, 0.0f, -1.0f, 1.0f),
        real("brightnessStrength", &S::brightnessStrength, 0.0f, -1.0f, 1.0f),
        real("toneColorStrength", &S::toneColorStrength, 0.0f),
        colour("toneColor", &S::toneColor, packedFromChannels(103, 91, 26, 255),
               saveCapitalisedColourKeys, loadCapitalisedColourKeys),
    };
}
}
const char* const BlackWhite::grainGroup = "Stormtone_Grains";
const char* const BlackWhite::grainThumbnailGroup = "Stormtone_Thumbnail_Grains";

// ---------------------------------------------------------------------------
// Life cycle and parameters.

const stylesettings::Table<BlackWhiteSettings>& BlackWhite::settingsTable(BlackWhiteKind kind)
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const auto plain = makeTable(0.25f, 0.0f), stormtone = makeTable(0.45f, 0.75f),
                      infrared = makeTable(0.25f, 0.85f);
    return kind == BlackWhiteKind::stormtone ? stormtone : kind == BlackWhiteKind::infrared ? infrared : plain;
}

// The plain style's part resets (with its own draws only) before a variant's
// reset, as a variant built on it always has; a new object's values depend on it.
BlackWhite::BlackWhite(BlackWhiteKind styleKind)
    : BlackWhiteSettings(), kind(styleKind), settingsSnapshot(*this, settingsLock)
{
    // settingsSnapshot is constructed from settingsLock, so the lock has to stay declared before
    // it. A variant runs the plain reset and draws here and again inside resetParameters; removing
    // the apparent repetition changes how many random numbers are consumed.
    resetFrame();
    drawFrame();
    if (kind != BlackWhiteKind::blackWhite)
        resetParameters();
    // Needed for the plain kind, which does not pass through resetParameters here and so has
    // published nothing yet.
    publishSettings();
}

BlackWhite::~BlackWhite()
{
    deleteSpotlightTool();
    releaseGrainImage();
}

Layer* BlackWhite::newInstance()
{
    // Only the kind carries over. The new object holds the constructor's own resets and draws, not
    // this layer's settings.
    return new BlackWhite(kind);
}

void BlackWhite::releaseGrainImage()
{
    // The name is kept, so loadGrainTexture can fetch the same texture again when it is next
    // needed.
    const juce::ScopedLock lock(grainLock);
    grainImage.reset();
}

void BlackWhite::chooseGrain(const juce::String& name)
{
    // Texture and name change under one lock, so a render cannot pair the old texture with the new
    // name. The reset is also what makes the new name count, because loadGrainTexture returns
    // early while an image is held.
    const juce::ScopedLock lock(grainLock);
    grainImage.reset();
    grainFileName = name;
}

juce::String BlackWhite::currentGrainName()
{
    // Read under the lock because a render may empty the name when loading fails.
    const juce::ScopedLock lock(grainLock);
    return grainFileName;
}

void BlackWhite::publishSettings()
{
    settingsSnapshot.publish();
}

void BlackWhite::resetFrame()
{
    // The grain name is not part of the settings table, so it is reset separately. The plain table
    // is used here for every kind.
    chooseGrain("Grain-01");
    settingsTable(BlackWhiteKind::blackWhite).reset(*this);
}

// The plain reset and its draws; a variant then takes its fixed values (all
// drawn anew) and draws once more.
void BlackWhite::resetParameters()
{
    resetFrame();
    randomizeParameters();
    if (kind != BlackWhiteKind::blackWhite)
    {
        releaseGrainImage();
        // Most of these values are drawn again right afterwards, but toneColor matters:
        // randomStyleColour receives the current colour, so this makes the second draw start from
        // the reset tone rather than from the first draw's result.
        settingsTable(kind).reset(*this);
        randomizeParameters();
    }
    publishSettings();
}

void BlackWhite::drawToneMixAndContrast()
{
    toneColorStrength = randomFloat() * 0.35f;
    toneColor = randomStyleColour(toneColor, 45.0f, 25.0f);
    // Red is drawn first, green takes a share of what red leaves, and blue gets the remainder, so
    // the three add up to 1. With both draws at 0.5, red is 0.3, green 0.7 x 0.5 = 0.35 and blue
    // 0.35.
    redColorOutsideStrength = randomFloat() * 0.6f;
    greenColorOutsideStrength = (1.0f - redColorOutsideStrength) * randomFloat();
    blueColorOutsideStrength = 1.0f - (greenColorOutsideStrength + redColorOutsideStrength);
    saturationOutsideStrength = randomFloat() * 0.25f + 0.75f;
    contrastOutsideStrength = randomFloat() * 0.75f + 0.25f;
}

void BlackWhite::drawFrame()
{
    // Drawn before the group is looked up, so the later values get the same random numbers whether
    // or not any grain exists.
    const float r = randomFloat();
    const juce::StringArray names = resourceEntryNames(grainGroup, false);
    const int count = resourceEntryCount(grainGroup);
    // The limit keeps the index inside the list even if the count and the names disagree or the
    // product reaches the count. With 9 entries and r = 0.5 the index is 4. Without entries the
    // current name stays and only the texture is dropped.
    if (count > 0 && !names.isEmpty())
        chooseGrain(names[juce::jlimit(0, names.size() - 1, (int) (r * (float) count))]);
    else
        releaseGrainImage();
    // The spotlight strength is not drawn in this method, so the plain style keeps its reset value
    // of 0 after a reset.
    grainStrength = randomFloat() * 0.65f;
    drawToneMixAndContrast();
    blurOutsideStrength = randomFloat() - 0.5f;
    brightnessStrength = randomFloat() - 0.5f;
}

void BlackWhite::redrawVariantValues()
{
    drawToneMixAndContrast();
    brightnessOutsideStrength = randomFloat() * 0.5f + 0.5f;
    blurOutsideStrength = randomFloat() - 0.5f;
    // Stormtone skips this draw and keeps the brightness that drawFrame gave it.
    if (kind == BlackWhiteKind::infrared)
        brightnessStrength = randomFloat() - 0.5f;
    grainStrength = randomFloat() * 0.65f;
}

void BlackWhite::randomizeParameters()
{
    drawFrame();
    if (kind != BlackWhiteKind::blackWhite)
    {
        // Drops the texture only; the name drawFrame has just chosen remains in use.
        releaseGrainImage();
        redrawVariantValues();
    }
    publishSettings();
    // No tabs means no controls to refresh, as when the constructor of a variant arrives here.
    if (!mainTabs.isEmpty())
        syncControls();
}

juce::String BlackWhite::getStyleName() const
{
    return kind == BlackWhiteKind::stormtone ? "Stormtone B&W" : kind == BlackWhiteKind::infrared ? "Infrared" : "Black & White";
}

juce::String BlackWhite::getStyleLongName() const
{
    return kind == BlackWhiteKind::stormtone  ? "Stormtone Black & White"
           : kind == BlackWhiteKind::infrared ? "Infrared Photo"
                                              : getStyleName();
}

int BlackWhite::getMainTabCount() const
{
    return 0;
}

bool BlackWhite::usesScrollingTabPages() const
{
    return true;
}

bool BlackWhite::handleKeyPress(const juce::KeyPress&)
{
    return false;
}

SxTool* BlackWhite::getDefaultTool()
{
    return spotlightTool.getComponent();
}

juce::String BlackWhite::getTabTitle(int index) const
{
    switch (index)
    {
        case 0: return "Adjust";
        case 1: return "Filter";
        case 2: return "Grain";
        default: return {};
    }
}

void BlackWhite::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

juce::String BlackWhite::grainEntryName(const juce::String& storedName)
{
    // Both endings have four characters, so "Grain-01.JPG" becomes "Grain-01". Only one ending is
    // removed.
    if (storedName.endsWithIgnoreCase(".jpg") || storedName.endsWithIgnoreCase(".png"))
        return storedName.dropLastCharacters(4);
    return storedName;
}

// ---------------------------------------------------------------------------
// Spotlights.

BlackWhiteSpotlights& BlackWhiteSpotlights::family()
{
    // A function-local static: all layers of the family share this one list and its lock, created
    // on first use.
    static BlackWhiteSpotlights spotlights;
    return spotlights;
}

std::vector<EllipseMask>* BlackWhite::getSharedSpotlights()
{
    return &BlackWhiteSpotlights::family().shared;
}

std::vector<EllipseMask>* BlackWhite::getSpotlights()
{
    // Callers hold the family lock for as long as they use the returned list, whichever of the two
    // it is. The flag is set by loadParameters.
    return usesOwnSpotlights ? &ownSpotlights : getSharedSpotlights();
}

std::vector<EllipseMask>* BlackWhite::getEllipses()
{
    // The tool edits the shared list even when this layer works on its own, so this must not be
    // replaced by getSpotlights.
    return getSharedSpotlights();
}

juce::CriticalSection* BlackWhite::getEllipsesLock()
{
    return &BlackWhiteSpotlights::family().lock;
}

void BlackWhite::ellipsesChanged()
{
    notifySpotlightsChanged();
}

void BlackWhite::toolControlChanged(juce::Component* control)
{
    controlChanged(control);
}

void BlackWhite::toolActivationChanged(juce::Component*, bool) {}

void BlackWhite::deselectSpotlights()
{
    const juce::ScopedLock lock(BlackWhiteSpotlights::family().lock);
    for (auto& spotlight : *getSpotlights())
        spotlight.tag = 0;
}

void BlackWhite::notifySpotlightsChanged()
{
    // Published first, so that the render asked for at the end already finds the current settings.
    publishSettings();
    syncControls();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

SxStrokePoint BlackWhite::workingImageSize() const
{
    // The owner's image comes first, then the application's. A missing or zero-sized image yields
    // the saved frame itself, so the mapping on load and save never receives a zero size.
    const SxImageRgbaBytes* image = ownerCallback != nullptr ? ownerCallback->getWorkingImage() : nullptr;
    if (image == nullptr)
        image = LayerAppServices::get().getWorkingImage();
    if (image == nullptr || image->width <= 0 || image->height <= 0)
        return savedFrame;
    return SxStrokePoint((float) image->width, (float) image->height);
}

EllipseMask BlackWhite::makeDefaultSpotlight()
{
    const SxStrokePoint size = workingImageSize();
    // Halved as integers, so a width of 1001 gives 500. The same pair serves as centre and radii,
    // which makes the unturned ellipse reach the image edges.
    const float halfWidth = (float) ((int) size.x / 2), halfHeight = (float) ((int) size.y / 2);
    EllipseMask spotlight;
    spotlight.center = SxStrokePoint(halfWidth, halfHeight);
    spotlight.radii = SxStrokePoint(halfWidth, halfHeight);
    // The turn lies between -0.1 and 0.1 for draws from 0 to 1. In the hosted case no random
    // number is consumed.
    spotlight.angle = LayerAppServices::get().isHostedBy(7) ? 0.0 : (double) (randomFloat() * 0.2f - 0.1f);
    spotlight.tag = 1;
    updateEllipseCache(spotlight);
    return spotlight;
}

void BlackWhite::restartSpotlights()
{
    // Built before the lock is taken, so the image lookup and the random draw do not hold up a
    // render waiting for the list. On the shared list this replaces the spotlights of every layer
    // in the family.
    const EllipseMask spotlight = makeDefaultSpotlight();
    const juce::ScopedLock lock(BlackWhiteSpotlights::family().lock);
    auto* list = getSpotlights();
    list->clear();
    list->push_back(spotlight);
}

void BlackWhite::resetShapes()
{
    restartSpotlights();
    // One spotlight remains, so another may be added but this one may not be deleted. The buttons
    // are null while the controls do not exist.
    if (addSpotlightButton != nullptr)
        addSpotlightButton->setEnabled(true);
    if (deleteSpotlightButton != nullptr)
        deleteSpotlightButton->setEnabled(false);
    notifySpotlightsChanged();
}

void BlackWhite::mapSpotlights(std::vector<EllipseMask>& list, const SxStrokePoint& to, const SxStrokePoint& from)
{
    // The target size comes before the source size. The list is changed in place, so a caller
    // passing a live list must hold the family lock.
    for (auto& spotlight : list)
        fitScalePair(&spotlight.center, to, from, 1);
}

void BlackWhite::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    releaseGrainImage();
    // Placed spotlights are lost here, unlike in sourceImageChanged, which drops only the grain
    // texture.
    restartSpotlights();
    syncControls();
}

void BlackWhite::sourceImageChanged()
{
    Layer::sourceImageChanged();
    releaseGrainImage();
}

void BlackWhite::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    if (image == nullptr || settings == nullptr)
        return;
    const juce::ScopedLock lock(BlackWhiteSpotlights::family().lock);
    auto& list = *getSpotlights();
    for (auto& spotlight : list)
        updateEllipseCache(spotlight);
    // From here until endFullResolution the live list is in full-size coordinates. The two calls
    // must come in pairs with the same images, or the spotlights stay displaced.
    mapSpotlights(list, SxStrokePoint((float) settings->width, (float) settings->height),
                  SxStrokePoint((float) image->width, (float) image->height));
}

void BlackWhite::endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    if (image == nullptr || settings == nullptr)
        return;
    const juce::ScopedLock lock(BlackWhiteSpotlights::family().lock);
    // The reverse mapping, with the sizes swapped. The null test matches the one in
    // beginFullResolution, so a skipped start also has a skipped end.
    mapSpotlights(*getSpotlights(), SxStrokePoint((float) image->width, (float) image->height),
                  SxStrokePoint((float) settings->width, (float) settings->height));
}

// ---------------------------------------------------------------------------
// Keys.

void BlackWhite::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    set.setString("grainFileName", currentGrainName());
    settingsTable(kind).save(set, *this);
    writeSpotlights(set);
    if (kind != BlackWhiteKind::blackWhite)
        syncControls();
}

void BlackWhite::writeSpotlights(SxPropertySet& set)
{
    std::vector<EllipseMask> list;
    {
        const juce::ScopedLock lock(BlackWhiteSpotlights::family().lock);
        // Copied under the lock and processed after it is released. An empty list writes no
        // spotlight keys, not even the count.
        list = *getSpotlights();
    }
    if (list.empty())
        return;
    // A copy goes into the saved frame, so the list keeps its exact values.
    mapSpotlights(list, savedFrame, workingImageSize());
    for (int i = 0; i < (int) list.size(); ++i)
    {
        const EllipseMask& spotlight = list[(size_t) i];
        // The order must match spotlightKeys, since the index picks both the key and the value.
        const float values[5] = { spotlight.center.x, spotlight.center.y, spotlight.radii.x, spotlight.radii.y,
                                  (float) spotlight.angle };
        for (int key = 0; key < 5; ++key)
            set.setFloat(keyOf(key, i), values[key]);
        if (i == 0)
            set.setInt("numberEllipses", (int) list.size());
    }
}

void BlackWhite::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    const bool thumbnailCopy = LayerSaveOptions::of(options).flag1 != 0;
    // Must precede readSpotlights, which asks getSpotlights for its target; otherwise loading a
    // preset thumbnail would overwrite the shared list.
    usesOwnSpotlights = thumbnailCopy;
    settingsTable(kind).load(set, *this);
    // A set without the key gives an empty name, and with it a render without grain.
    chooseGrain(grainEntryName(set.getValue("grainFileName", juce::String())));
    readSpotlights(set);
    publishSettings();
    if (!thumbnailCopy)
        syncControls();
    Layer::loadParameters(set, options);
    if (kind != BlackWhiteKind::blackWhite)
        syncControls();
}

void BlackWhite::readSpotlights(const SxPropertySet& set)
{
    const SxStrokePoint imageSize = workingImageSize();
    const auto read = [&](int index)
    {
        EllipseMask spotlight;
        spotlight.center = SxStrokePoint((float) set.getDoubleValue(keyOf(0, index), 0.0),
                                         (float) set.getDoubleValue(keyOf(1, index), 0.0));
        spotlight.radii = SxStrokePoint((float) set.getDoubleValue(keyOf(2, index), 0.0),
                                        (float) set.getDoubleValue(keyOf(3, index), 0.0));
        spotlight.angle = (double) (float) set.getDoubleValue(keyOf(4, index), 0.0);
        // Brings the centre from the saved frame to the working image before the cache is computed
        // from it.
        fitScalePair(&spotlight.center, imageSize, savedFrame, 1);
        updateEllipseCache(spotlight);
        return spotlight;
    };

    std::vector<EllipseMask> list;
    EllipseMask first = read(0);
    first.tag = 1;
    // Absent keys read as 0, so a set without spotlights adds nothing here. Further spotlights can
    // still follow when this one is left out.
    if (first.radii.x != 0.0f && first.radii.y != 0.0f)
        list.push_back(first);
    // Only the spotlights whose keys are there, and never more than four.
    const double stored = set.getDoubleValue("numberEllipses", 0.0);
    // The range is tested before the cast, so huge values become 4 and NaN becomes 0; 3.7 gives 3.
    // The loop stops at the first gap: with spotlight 2 missing, spotlight 3 is not read.
    const int count = stored >= 4.0 ? 4 : stored >= 1.0 ? (int) stored : 0;
    for (int i = 1; i < count && hasSpotlightKeys(set, i); ++i)
    {
        EllipseMask spotlight = read(i);
        spotlight.tag = 0;
        list.push_back(spotlight);
    }

    // The finished list replaces the old one in a single step, so a render sees either the old or
    // the new set. An empty result clears the list.
    const juce::ScopedLock lock(BlackWhiteSpotlights::family().lock);
    *getSpotlights() = std::move(list);
}

// ---------------------------------------------------------------------------
// Render.

void BlackWhite::takeSettings()
{
    const juce::SpinLock::ScopedLockType held(settingsLock);
    settingsSnapshot.takeLocked();
}

const BlackWhiteSettings& BlackWhite::stepSettings()
{
    // Inside a render the copy is not renewed, so all steps work with the same values even if a
    // slider moves meanwhile.
    if (!insideRender)
        takeSettings();
    return settingsSnapshot.rendering();
}

const SxImageRgbaBytes* BlackWhite::startRender(LayerRenderContext* context)
{
    Layer::render(context);
    // outputImage is tested only after the base class has run. A null result makes render stop
    // before any step touches the output.
    if (context == nullptr || context->inputImage == nullptr || outputImage == nullptr)
        return nullptr;
    outputImage->copyPixelsFrom(*context->inputImage);
    return context->inputImage;
}

void BlackWhite::mixOutputToGrey(float red, float green, float blue)
{
    // The strength passed on runs from 0.85 at a setting of 0 to 1 at a setting of 1, so the
    // slider brings back only a little of the colour.
    mixToGrey(*outputImage, *outputImage, nullptr, red, green, blue,
              stepSettings().saturationOutsideStrength * 0.15f + 0.85f);
}

void BlackWhite::toneOutput()
{
    const BlackWhiteSettings& s = stepSettings();
    toneWithColor(*outputImage, s.toneColor, nullptr, s.toneColorStrength * 0.875f);
}

void BlackWhite::adjustOutputBrightnessContrast()
{
    const BlackWhiteSettings& s = stepSettings();
    // Contrast also scales the brightness: with brightness 1 and contrast 0.5, k is 0.35 and the
    // amount is 0.105 + 0.1225 = 0.2275. At contrast 0 only 30 percent of k remains.
    const float k = s.brightnessStrength * 0.35f;
    adjustBrightnessContrast(*outputImage, *outputImage, nullptr, k * 0.3f + 0.7f * k * s.contrastOutsideStrength,
                             s.contrastOutsideStrength * 0.15f);
}

void BlackWhite::sharpenOutputLocally(SxImageRgbaBytes& scratch, float scale, float amount)
{
    // The sharpening reads the untouched copy while it writes the output, so scratch must be as
    // large as the output.
    scratch.copyPixelsFrom(*outputImage);
    sharpenRgba(*outputImage, scratch, (double) (80.0f * scale), (double) amount);
}

void BlackWhite::finishRender(LayerRenderContext* context, const SxImageRgbaBytes& source, SxImageRgbaBytes& scratch)
{
    // The order matters: the spotlight darkening is softened or sharpened together with the
    // picture, whereas the grain comes afterwards and keeps its own texture. The source's alpha is
    // applied last, over everything drawn before.
    applySpotlights(context);
    softenOrSharpen(*outputImage, scratch, stepSettings().blurOutsideStrength, context->scale, 0.5f, 0.95f);
    applyGrain(context);
    outputImage->multiplyAlphaByImage(source);
}

SxRef<SxImageRgbaBytes> BlackWhite::renderGrey(const SxImageRgbaBytes& source, float scale)
{
    const BlackWhiteSettings& s = stepSettings();
    SxImageRgbaBytes& out = *outputImage;
    const float red = s.redColorOutsideStrength, green = s.greenColorOutsideStrength, blue = s.blueColorOutsideStrength;
    const double radius = (double) (80.0f * scale);
    switch (kind)
    {
        case BlackWhiteKind::stormtone:
        {
            mixOutputToGrey(red, green, blue);
            equalizeLocalHistogram(out, out, 0.4375f, s.contrastOutsideStrength * 0.5f + 0.4f, 1.0f, 0.15f, 0.0f);
            toneOutput();
            SxRef<SxImageRgbaBytes> scratch(new SxImageRgbaBytes(out.width, out.height));
            sharpenOutputLocally(*scratch, scale, s.contrastOutsideStrength * 0.35f);
            return scratch;
        }
        case BlackWhiteKind::infrared:
        {
            // The glow is built in the output while source stays unchanged, because the screen
            // blend and the mix after it both need the original picture.
            glowChannels(out, red, green, blue, 5.5f * scale);
            blendScreen(out, out, source);
            out.mixWith(source, nullptr, 0.65f);
            // Spreads the weights apart while keeping their sum: three weights totalling 1 give
            // 2.5 - 1.5 = 1. The mix 0.2, 0.2, 0.6 becomes 0, 0, 1, and weights below 0.2 turn
            // negative.
            mixOutputToGrey(2.5f * red - 0.5f, 2.5f * green - 0.5f, 2.5f * blue - 0.5f);
            toneOutput();
            adjustOutputBrightnessContrast();
            SxRef<SxImageRgbaBytes> scratch(new SxImageRgbaBytes(out.width, out.height));
            sharpenOutputLocally(*scratch, scale, s.contrastOutsideStrength);
            return scratch;
        }
        case BlackWhiteKind::blackWhite:
            break;
    }
    mixOutputToGrey(red, green, blue);
    toneOutput();
    adjustOutputBrightnessContrast();
    // Local contrast: twice an unsharp mask against a box of 140 x scale.
    SxRef<SxImageRgbaBytes> scratch(out.clone());
    // The first pass writes into scratch and the second, at 0.3 of the strength, writes back into
    // the output, so no further copy is needed between them.
    sharpenRgba(*scratch, out, radius, (double) s.contrastOutsideStrength);
    sharpenRgba(out, *scratch, radius, (double) (0.3f * s.contrastOutsideStrength));
    return scratch;
}

// The variants load the grain before anything else.
void BlackWhite::render(LayerRenderContext* context)
{
    // Taken before insideRender is set, as stepSettings no longer takes a copy after that. The
    // scoped setter restores the flag on the early return too.
    takeSettings();
    const juce::ScopedValueSetter<bool> rendering(insideRender, true);
    if (kind != BlackWhiteKind::blackWhite)
        loadGrainTexture();
    const SxImageRgbaBytes* source = startRender(context);
    if (source == nullptr)
        return;
    SxRef<SxImageRgbaBytes> scratch = renderGrey(*source, context->scale);
    finishRender(context, *source, *scratch);
}

void BlackWhite::applySpotlights(LayerRenderContext*)
{
    std::vector<EllipseMask> spotlights;
    {
        const juce::ScopedLock lock(BlackWhiteSpotlights::family().lock);
        spotlights = *getSpotlights();
    }
    if (spotlights.empty() || outputImage == nullptr)
        return;
    SxImageRgbaBytes& out = *outputImage;

    SxImageAlphaByte shadow(out.width, out.height);
    if (spotlights.size() == 1)
    {
        // The fill needs a mask that is strong outside the spotlight. One spotlight is rendered
        // that way directly; several are rendered as lit areas, merged and inverted at the end.
        workSpotlight = spotlights.front();
        widenForRender(workSpotlight);
        renderEllipseMask(workSpotlight, shadow, false, false);
    }
    else
    {
        SxImageAlphaByte lit(out.width, out.height);
        for (size_t i = 0; i < spotlights.size(); ++i)
        {
            EllipseMask spotlight = spotlights[i];
            widenForRender(spotlight);
            renderEllipseMask(spotlight, lit, true, false);
            // The first lit mask initialises shadow, giving the later merges a base. Both masks
            // have the output's size, so the byte count fits.
            if (i == 0)
                std::memcpy(shadow.data, lit.data, shadow.byteCount());
            else
                mergeLitMask(shadow, lit);
        }
        invertMask(shadow);
    }
    out.fillColorThroughMask(packedFromChannels(0, 0, 0, spotlightShadowAlpha(stepSettings().brightnessOutsideStrength)),
                             shadow);
}

void BlackWhite::loadGrainTexture()
{
    const juce::ScopedLock lock(grainLock);
    // Nothing to do without a name or with a texture already held. After a failed load the name is
    // emptied, so later renders do not try it again.
    if (grainFileName.isEmpty() || grainImage)
        return;
    grainImage.reset(loadResourceAlphaImage(grainGroup, grainFileName));
    if (!grainImage)
        grainFileName = {};
}

void BlackWhite::applyGrain(LayerRenderContext* context)
{
    SxRef<SxImageAlphaByte> grain;
    {
        // loadGrainTexture takes the same lock again, which works because juce::CriticalSection is
        // re-entrant. The reference taken here keeps the texture alive after the lock is released,
        // even if the message thread picks another grain meanwhile.
        const juce::ScopedLock lock(grainLock);
        loadGrainTexture();
        grain = shareRef(grainImage.get());
    }
    if (!grain || outputImage == nullptr)
        return;
    SxImageRgbaBytes& out = *outputImage;
    SxImageAlphaByte mask(out.width, out.height);
    // The whole texture is stretched over the whole output, whatever their proportions.
    float from[4] = { 0.0f, 0.0f, (float) grain->width, (float) grain->height };
    float to[4] = { 0.0f, 0.0f, (float) out.width, (float) out.height };
    resampleAlphaImage(mask, *grain, from, to, context != nullptr && context->fullResolution ? 1 : 3);
    addFilmGrain(out, &mask, 0, nullptr, 0.0f, 0.0f, stepSettings().grainStrength * 0.75f);
}
