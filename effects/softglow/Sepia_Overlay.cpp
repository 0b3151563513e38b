// The soft-glow photo looks: the kinds, their settings tables, life cycle,
// spotlight ellipses and keys.

#include "effects/softglow/Sepia_Overlay.h"

#include "core/Geometry.h"
#include "core/SxImageAlphaByte.h"
#include "effects/shared/StyleColours.h"
#include "imaging/ColorSpaces.h"
#include "imaging/Palette.h"
#include "imaging/RandomNumbers.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerAppServices.h"
#include "ui/PackedColour.h"

#include <cmath>

using Kind = SoftGlowKind;

namespace
{
// The frame in which ellipses are stored.
const SxStrokePoint savedFrame(1000.0f, 1000.0f);

// An entry's position is also its slot in the value arrays that saveEllipses fills and
// loadEllipses reads: centre x, centre y, radius x, radius y, angle. Reordering the names alone
// would swap values in saved sets.
const char* const ellipseKeys[5] = { "ellipseXValue", "ellipseYValue", "ellipseRadiusXValue", "ellipseRadiusYValue",
                                     "mOrientation" };

// The first ellipse has the bare key names and later ones get their index appended: index 0 gives
// "ellipseXValue" and index 2 gives "ellipseXValue2".
juce::String ellipseKey(int key, int index)
{
    return index == 0 ? juce::String(ellipseKeys[key]) : ellipseKeys[key] + juce::String(index);
}

// True only when all five keys of an ellipse are there. loadEllipses stops at the first later
// index that fails this, so a half-written ellipse ends the list instead of being filled up with
// zeros.
bool hasEllipseKeys(const SxPropertySet& set, int index)
{
    for (int key = 0; key < 5; ++key)
        if (! set.containsKey(ellipseKey(key, index)))
            return false;
    return true;
}

// The largest number of ellipses a preset brings (what the ellipse tool edits).
constexpr int maxStoredEllipses = 4;

// Tone colours (red, green, blue) drawn by int(r x 10).
using ToneTable = uint8_t[10][3];
const ToneTable hdrTintTones = { { 174, 155, 25 }, { 215, 86, 86 },  { 100, 215, 86 },  { 215, 215, 86 },
                                 { 85, 215, 215 }, { 215, 125, 86 }, { 125, 215, 185 }, { 175, 36, 175 },
                                 { 215, 155, 86 }, { 35, 215, 125 } };
const ToneTable hardlightTones = { { 139, 30, 30 }, { 139, 99, 30 }, { 139, 119, 30 }, { 127, 139, 28 },
                                   { 73, 129, 28 }, { 30, 139, 114 }, { 28, 127, 139 }, { 28, 73, 139 },
                                   { 83, 28, 139 }, { 139, 28, 91 } };
const ToneTable softLightTones = { { 139, 30, 30 }, { 139, 99, 30 }, { 139, 119, 30 }, { 129, 25, 25 },
                                   { 129, 89, 25 }, { 119, 22, 76 }, { 149, 33, 98 },  { 109, 48, 81 },
                                   { 129, 40, 40 }, { 139, 28, 91 } };

// What sets the kinds apart besides their look step.
struct LookTraits
{
    // Two rows below carry the same name, so a style name does not identify a kind.
    const char* styleName;
    // Null: the style name.
    const char* longName;
    // Decides what hasSaturationControl answers. The saturation value itself is reset, drawn,
    // saved and loaded for every kind.
    bool saturation;
    const char* strengthTooltip;
    // The strength after a reset (a negative value keeps the random one) and
    // its random rule, base + span r after the base draws (span 0: none).
    float strengthDefault;
    // With base 0.05 and span 0.5, a draw of 0.4 gives a strength of 0.25. A span of 0 makes
    // drawLook keep the strength that drawFrame drew.
    float strengthBase, strengthSpan;
    // The look draws and resets glowSize.
    bool glow;
    // The tone drawn from a table, or null.
    const ToneTable* tones;
};

constexpr const char* plainStrengthTooltip = "Adjust the opacity of the HDR effect.";
constexpr const char* warmToneTooltip = "Adds a light glow to the image then combines it with warm tones for "
                                        "atmosphere. Move slider right to increase tone strength.";

// Rows are picked by the kind's numeric value, so their order has to match the enum's. A row moved
// or left out would give other kinds the wrong name, tooltip and random rules.
const LookTraits& traitsOf(Kind kind)
{
    static const LookTraits traits[] = {
        { "Captured Moments", nullptr, true, plainStrengthTooltip, -1.0f, 0.0f, 0.0f, false, nullptr },
        { "Heavenly Photo", nullptr, false,
          "Renders a dark dreamy black and white effect to the image. Move right to increase effect strength and "
          "left to blend original color with the effect.",
          -1.0f, 0.0f, 0.0f, false, nullptr },
        { "Heavenly Detail", nullptr, false,
          "Renders a soft black and white effect to the image. Move right to increase effect strength and left to "
          "blend original color with the effect.",
          -1.0f, 0.0f, 0.0f, false, nullptr },
        { "Romantic Colors", nullptr, true,
          "Create a mood or add depth using the tone slider. Select a color then move slider right to tone the image.",
          0.2f, 0.0f, 1.0f, false, nullptr },
        { "Dreamy Photo", nullptr, true,
          "Renders a dreamy-like quality to the image. Move slider right to increase effect strength.", -1.0f, 0.0f,
          0.0f, false, nullptr },
        { "Romantic Scene", nullptr, true, plainStrengthTooltip, 0.75f, 0.2f, 0.8f, false, nullptr },
        { "Morning Light", nullptr, false,
          "Renders a sunlit effect to your image. Move slider right to increase effect strength.", -1.0f, 0.0f, 0.0f,
          false, nullptr },
        { "Captured Moments", nullptr, true, "Overlays your image with a Vintage effect using the selected color.",
          0.35f, 0.05f, 0.5f, false, &hdrTintTones },
        { "Golden Memories", nullptr, true, warmToneTooltip, 0.5f, 0.4f, 0.5f, false, &hardlightTones },
        { "Warm Glow", nullptr, true, warmToneTooltip, 0.5f, 0.4f, 0.5f, false, &softLightTones },
        { "Day Dream", "Daydream", false,
          "Enhances softness in light areas and deepens shadows in dark ones for a day lit and dreamy feel.", 0.75f,
          0.2f, 0.8f, true, nullptr },
        { "Soft Touch", nullptr, true, "Combines softness and a touch of light for a soft feel.", 0.75f, 0.2f, 0.8f,
          true, nullptr },
    };
    return traits[(int) kind];
}

// Shadow angles from the rotary control lie in -pi .. pi; the random ones in 0.1 .. 1.6.
constexpr float mostAngle = juce::MathConstants<float>::twoPi;

// The kind changes only the strength tooltip. Keys, defaults and order are the same for all kinds.
stylesettings::Table<SoftGlowSettings> makeFrameTable(Kind kind)
{
    using namespace stylesettings;
    using S = SoftGlowSettings;
    // Ties the frame's colours to one pair of save and load functions, so they are all stored in
    // the same format.
    const auto colourOf = [](const char* key, uint32_t S::*field, uint32_t value) {
        return colour(key, field, value, saveDottedColourKeys, loadDottedColourKeys);
    };
    // Table order is the saved order. The base draws are explicit
    // (drawFrame): several depend on a second draw.
    return Table<S> {
        real("strength", &S::strength, 0.15f).slider("strengthSlider", "Strength", traitsOf(kind).strengthTooltip),
        real("saturation", &S::saturation, 0.0f)
            .slider("saturationSlider", "Enhance Colors",
                    "Move right to enhance the colors in your image and left to turn off enhancing of the colors."),
        real("borderStrength", &S::borderStrength, 0.15f),
        colourOf("borderColor", &S::borderColor, Sepia_Overlay::white),
        real("vignetteStrength", &S::vignetteStrength, 0.5f),
        colourOf("backColor", &S::backColor, Sepia_Overlay::white),
        real("paperColorFade", &S::paperColorFade, 0.0f),
        colourOf("paperColor", &S::paperColor, Sepia_Overlay::black),
        real("shadowStrength", &S::shadowStrength, 0.55f),
        real("shadowDirection", &S::shadowDirection, 0.15f, -mostAngle, mostAngle),
        // The rotary control keeps the distance at 1; larger factors only
        // shrink the picture further.
        real("shadowOffset", &S::shadowOffset, 1.0f, 0.0f, 2.0f),
        colourOf("shadowColor", &S::shadowColor, Sepia_Overlay::black),
        real("focusStrength", &S::focusStrength, 0.15f)
            .slider("focusSlider", "Soft Focus",
                    "Move right to de-focused around the ellipse tool placed on the image. To view the ellipse, "
                    "select the 'Soft Focus' icon found on the grey bar above the image."),
    };
}

// Settings a kind has beyond the frame. Random rules given here are run by drawLook through
// randomize; hueColor and sepiaColor have none, because drawLook sets them by hand.
stylesettings::Table<SoftGlowSettings> makeOwnTable(Kind kind)
{
    using namespace stylesettings;
    using S = SoftGlowSettings;
    // Kinds with a fixed reset strength get this colour back in resetParameters, since the table
    // reset there comes after the draws. A drawn tone therefore survives randomizeParameters but
    // not a reset.
    const auto tone = colour("sepiaColor", &S::sepiaColor, SxImageRgbaBytes::packPixel(255, 170, 130, 0),
                             saveDottedColourKeys, loadDottedColourKeys);
    // The numbers after the random rules order the draws after the look's strength.
    switch (kind)
    {
        // softness is drawn before hueVariance although it is saved after it: their order numbers
        // are 1 and 2.
        case Kind::colorFilter:
            return Table<S> {
                real("hueColor", &S::hueColor, 252.0f / 255.0f),
                real("hueVariance", &S::hueVariance, 0.25f)
                    .randomUniform(0.5f, 0.5f, 2)
                    .slider("hueVarianceSlider", "Color Variance",
                            "Move the slider right to bring out more of the selected color. If you notice too much "
                            "color, move the slider left to reduce the amount."),
                real("softness", &S::softness, 0.125f)
                    .randomUniform(0.0f, 0.5f, 1)
                    .slider("softnessSlider", "Color Strength",
                            "Blend the original color with the selective one. Move slider right to increase the "
                            "original color or left to remove it."),
                tone,
            };
        case Kind::hardGlow:
            return Table<S> { real("softness", &S::softness, 0.65f)
                                  .randomUniform(0.2f, 0.8f, 1)
                                  .slider("softnessSlider", "Softness", "Adds a dreamy softness to the image.") };
        case Kind::hdrTint:
        case Kind::shadowMediumHardlight:
        case Kind::shadowMediumSoftLight:
            return Table<S> { tone };
        default:
            // An empty table lets reset, randomize, save and load be called for a kind with no
            // settings of its own, so callers need no check.
            return Table<S>(std::vector<Setting<S>> {});
    }
}

// Counts up to the last enumerator, so softVibrancy has to stay last: a kind placed after it would
// get no entry in tableOfKind.
constexpr int kindCount = (int) Kind::softVibrancy + 1;
}

// ---------------------------------------------------------------------------
// The family's spotlights.

SoftGlowSpotlights::SoftGlowSpotlights() : owner(juce::Thread::getCurrentThreadId()) {}

// The object is made on the first call, and its constructor records the calling thread as owner.
// That first call has to come from the thread that edits the ellipses, or publish will ignore the
// edits.
SoftGlowSpotlights& SoftGlowSpotlights::family()
{
    static SoftGlowSpotlights spotlights;
    return spotlights;
}

// Calls from other threads do nothing, because copying the list from there could catch it in the
// middle of an edit.
void SoftGlowSpotlights::publish()
{
    if (juce::Thread::getCurrentThreadId() != owner)
        return;
    const juce::SpinLock::ScopedLockType held(lock);
    published = list;
}

// The owner gets its live list, with edits not yet published; any other thread gets the last
// published one, copied while the lock is held. Returning by value keeps later edits out of a list
// that a render is using.
std::vector<EllipseMask> SoftGlowSpotlights::forRender() const
{
    if (juce::Thread::getCurrentThreadId() == owner)
        return list;
    const juce::SpinLock::ScopedLockType held(lock);
    return published;
}

// ---------------------------------------------------------------------------
// Tables and life cycle.

namespace
{
// One table of each kind, made once.
template <stylesettings::Table<SoftGlowSettings> (*make)(Kind)>
const stylesettings::Table<SoftGlowSettings>& tableOfKind(Kind kind)
{
    // Each make function has its own static here. The language lets one thread fill it while
    // others wait, and afterwards the tables are only read, so the returned references need no
    // lock.
    static const auto tables = [] {
        std::vector<stylesettings::Table<SoftGlowSettings>> list;
        for (int k = 0; k < kindCount; ++k)
            list.push_back(make((Kind) k));
        return list;
    }();
    return tables[(size_t) kind];
}
}

const stylesettings::Table<SoftGlowSettings>& Sepia_Overlay::frameTable(Kind kind)
{
    return tableOfKind<makeFrameTable>(kind);
}

const stylesettings::Table<SoftGlowSettings>& Sepia_Overlay::ownTable(Kind kind)
{
    return tableOfKind<makeOwnTable>(kind);
}

// The base part resets (with its own draws only) before the kind's reset, as
// a look built on the base always has; a new object's values depend on it.
Sepia_Overlay::Sepia_Overlay(Kind styleKind)
    : SoftGlowSettings(), kind(styleKind), settingsSnapshot(*this, settingsLock)
{
    brushPanel.state.brushSize = 40.0f;
    brushPanel.state.brushStrength = 0.5f;
    // A kind other than bare is reset and drawn twice: here, and again in resetParameters.
    // Dropping this first pass would use up fewer random numbers and so change the values a new
    // object ends up with.
    resetFrame();
    drawFrame();
    // Virtual calls in a constructor stop at this class. An override of resetParameters in a
    // derived class does not run here, so that class has to call it from its own constructor.
    if (kind != Kind::bare)
        resetParameters();
    // The bare kind skips resetParameters, so without this call its drawn values would not be
    // published.
    publishSettings();
}

Sepia_Overlay::~Sepia_Overlay()
{
    // ellipseTool is a SafePointer, which does not delete its component, so destroying the members
    // would not take the tool down.
    destroyEllipseTool();
}

void Sepia_Overlay::releaseWorkImages()
{
    effectImage.reset();
    restoreImage.reset();
}

// Gives a new object of the same kind with freshly drawn settings, not a copy of this one. Its
// constructor also clears the ellipse list, which the whole family shares.
Layer* Sepia_Overlay::newInstance()
{
    return new Sepia_Overlay(kind);
}

juce::String Sepia_Overlay::getStyleName() const
{
    return traitsOf(kind).styleName;
}

juce::String Sepia_Overlay::getStyleLongName() const
{
    const char* longName = traitsOf(kind).longName;
    return longName != nullptr ? juce::String(longName) : getStyleName();
}

bool Sepia_Overlay::usesScrollingTabPages() const
{
    return kind == Kind::colorFilter || Layer::usesScrollingTabPages();
}

int Sepia_Overlay::getMainTabCount() const
{
    return 0;
}

void Sepia_Overlay::installFactoryPresets()
{
    if (kind != Kind::bare)
        FactoryPresets::install(*this);
}

void Sepia_Overlay::loadLegacyParameters(const juce::StringArray&) {}

bool Sepia_Overlay::hasSaturationControl() const
{
    return traitsOf(kind).saturation;
}

void Sepia_Overlay::renderStarting() {}

// Renders work from published copies, so a changed setting or ellipse stays unseen until this
// runs. Both are published here to keep them in step.
void Sepia_Overlay::publishSettings()
{
    settingsSnapshot.publish();
    SoftGlowSpotlights::family().publish();
}

// Clears the spotlights of the whole family, not just this object's, then puts the frame fields
// back to their table defaults. Nothing is published here; the callers do that after their draws.
void Sepia_Overlay::resetFrame()
{
    SoftGlowSpotlights::family().edited().clear();
    frameTable(kind).reset(*this);
}

// Draws everything first, then lays fixed values over part of it. Romantic Scene, for example,
// draws a strength between 0.2 and 1.0 and ends at 0.75, while its vignette, border and shadow
// stay random. A kind with a negative default keeps all its draws.
void Sepia_Overlay::resetParameters()
{
    resetFrame();
    randomizeParameters();
    if (traitsOf(kind).strengthDefault >= 0.0f)
    {
        strength = traitsOf(kind).strengthDefault;
        ownTable(kind).reset(*this);
        if (traitsOf(kind).glow)
            glowSize = 0.65f;
    }
    // randomizeParameters has already published, but before the fixed values went in, so they need
    // a publish of their own.
    publishSettings();
}

// The base draws in their fixed order.
void Sepia_Overlay::drawFrame()
{
    // A draw below 0.25 gives white, the rest black.
    paperColor = (int) (randomFloat() * 100.0f) < 25 ? white : black;
    // A draw above 0.35 turns the vignette off; otherwise a second draw sets it between 0.15 and
    // 0.8. That second draw is taken only when needed, so the number of draws varies from run to
    // run.
    vignetteStrength = randomFloat() > 0.35f ? 0.0f : randomFloat() * 0.65f + 0.15f;
    strength = randomFloat() * 0.55f + 0.4f;
    saturation = randomFloat() * 0.25f;
    // The strength, 0.125 to 0.475, is drawn before the test that may set it to 0, so both draws
    // are used up either way. The shadow strength below works likewise. Changing this order would
    // alter the values drawn later.
    borderStrength = randomFloat() * 0.35f + 0.125f;
    if (randomFloat() <= 0.6f)
        borderStrength = 0.0f;
    paperColorFade = randomFloat() > 0.4f ? 0.0f : randomFloat() * 0.75f + 0.15f;
    shadowColor = black;
    shadowStrength = randomFloat() * 0.55f + 0.35f;
    shadowDirection = randomFloat() * 1.5f + 0.85f - 0.75f;
    shadowOffset = 1.0f;
    if (randomFloat() <= 0.5f)
        shadowStrength = 0.0f;
    focusStrength = randomFloat() * 0.5f;
}

// The kind's draws after the base ones: its strength, its own table, then
// the glow size, the palette hue and colour or the table tone.
void Sepia_Overlay::drawLook()
{
    const LookTraits& traits = traitsOf(kind);
    if (traits.strengthSpan > 0.0f)
        strength = randomFloat() * traits.strengthSpan + traits.strengthBase;
    ownTable(kind).randomize(*this);
    if (traits.glow)
        glowSize = randomFloat() * 0.8f + 0.2f;
    if (kind == Kind::colorFilter)
    {
        // A draw of exactly 1 would give 6, past the last of six colours, so the index is held at
        // 5. The size test covers an empty or short palette and falls back to a random hue.
        const int i = juce::jmin((int) (randomFloat() * 6.0f), 5);
        if ((int) palette.size() > i)
        {
            const uint32_t colour = palette[(size_t) i];
            int r = packedRed(colour), g = packedGreen(colour), b = packedBlue(colour);
            // Works in place: afterwards r holds the hue in degrees, so 120 becomes a hueColor of
            // about 0.333. The saturation and value left in g and b are not used.
            rgbToHsv(r, g, b);
            hueColor = (float) r / 360.0f;
        }
        else
            hueColor = randomFloat();
        sepiaColor = randomStyleColour(SxImageRgbaBytes::packPixel(255, 0, 0, 0), 55.0f, 25.0f);
    }
    if (traits.tones != nullptr)
    {
        // A draw of 0.37 picks row 3. The limit keeps a draw of 1 from reading past the tenth row.
        const int row = juce::jlimit(0, 9, (int) (randomFloat() * 10.0f));
        const uint8_t* tone = (*traits.tones)[row];
        sepiaColor = SxImageRgbaBytes::packPixel(255, tone[0], tone[1], tone[2]);
    }
}

// The frame has to be drawn before the look, because drawLook may replace the strength that
// drawFrame sets.
void Sepia_Overlay::randomizeParameters()
{
    drawFrame();
    drawLook();
    publishSettings();
    // The constructor also gets here, before any page has been built, and then there are no
    // controls to update.
    if (! mainTabs.isEmpty())
        syncControls();
}

void Sepia_Overlay::imageListItemChosen(GenericImageList*, int)
{
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

// ---------------------------------------------------------------------------
// Ellipses.

SxStrokePoint Sepia_Overlay::workingImageSize(bool& known) const
{
    // The application's image is asked for only when the owner has none. If the image is missing
    // or empty, known is false and the size falls back to the 1000 by 1000 saved frame.
    const SxImageRgbaBytes* image = ownerCallback != nullptr ? ownerCallback->getWorkingImage() : nullptr;
    if (image == nullptr)
        image = LayerAppServices::get().getWorkingImage();
    known = image != nullptr && image->width > 0 && image->height > 0;
    return known ? SxStrokePoint((float) image->width, (float) image->height) : savedFrame;
}

EllipseMask Sepia_Overlay::makeDefaultEllipse() const
{
    bool known = false;
    const SxStrokePoint size = workingImageSize(known);
    // Halves are cut to whole pixels: an 801 by 600 image gives a centre and radii of 400 and 300.
    // With no known image each is 500.
    const float halfWidth = (float) ((int) size.x / 2), halfHeight = (float) ((int) size.y / 2);
    EllipseMask ellipse;
    ellipse.center = SxStrokePoint(halfWidth, halfHeight);
    ellipse.radii = SxStrokePoint(halfWidth, halfHeight);
    ellipse.angle = 0.0;
    ellipse.innerFraction = 0.4;
    ellipse.tag = 1;
    updateEllipseCache(ellipse);
    return ellipse;
}

// Hands out the live family list. Edits made through it reach other threads only after a publish,
// which ellipsesChanged does.
std::vector<EllipseMask>* Sepia_Overlay::getEllipses()
{
    return &SoftGlowSpotlights::family().edited();
}

// Tag 0 means not selected. Only the selection changes, so this publishes without the undo step
// and render that notifySettingsChanged brings.
void Sepia_Overlay::deselectAllEllipses()
{
    for (auto& ellipse : SoftGlowSpotlights::family().edited())
        ellipse.tag = 0;
    SoftGlowSpotlights::family().publish();
}

// Publishing comes first so that the render asked for at the end takes the new values and not the
// previous copy.
void Sepia_Overlay::notifySettingsChanged()
{
    publishSettings();
    syncControls();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void Sepia_Overlay::ellipsesChanged()
{
    notifySettingsChanged();
}

// Rewrites the shared list in place. A null image or an empty from size leaves it untouched, as no
// scale can be formed. Each cache is updated before the publish, so a render does not get moved
// ellipses with old caches.
void Sepia_Overlay::scaleEllipses(const SxImageRgbaBytes* to, const SxImageRgbaBytes* from)
{
    if (to == nullptr || from == nullptr || from->width <= 0 || from->height <= 0)
        return;
    const SxStrokePoint toSize((float) to->width, (float) to->height), fromSize((float) from->width, (float) from->height);
    for (auto& ellipse : SoftGlowSpotlights::family().edited())
    {
        fitScalePair(&ellipse.center, toSize, fromSize, 1);
        updateEllipseCache(ellipse);
    }
    SoftGlowSpotlights::family().publish();
}

// ---------------------------------------------------------------------------
// Caches and the brush mask.

void Sepia_Overlay::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    releaseWorkImages();
    // The brush state belongs to the family, so this replaces the mask for the other soft-glow
    // looks too. A null image asks for a 0 by 0 mask.
    brushPanel.state.replaceMask(image != nullptr ? image->width : 0, image != nullptr ? image->height : 0);
    auto& ellipses = SoftGlowSpotlights::family().edited();
    ellipses.clear();
    // One default ellipse takes the place of the whole list. It is sized from the working image,
    // not from the image passed in.
    ellipses.push_back(makeDefaultEllipse());
    SoftGlowSpotlights::family().publish();
    if (kind == Kind::colorFilter)
    {
        // Cleared even when there is no picture, so drawLook cannot take a hue from the previous
        // one and draws a random hue instead.
        palette.clear();
        if (image != nullptr && image->data != nullptr)
            extractPalette(palette, *image, 6, false, 3);
    }
}

// Of its own state this class drops only the work images; mask, ellipses and palette stay, unlike
// in releaseRenderCaches.
void Sepia_Overlay::sourceImageChanged()
{
    Layer::sourceImageChanged();
    releaseWorkImages();
}

// Takes the ellipses from image's size to that of settings, and endFullResolution takes them back.
// The calls have to come in pairs, or the shared ellipses and mask stay at the other size.
void Sepia_Overlay::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::beginFullResolution(image, settings);
    if (settings != nullptr)
        brushPanel.state.resizeMask(settings->width, settings->height);
    scaleEllipses(settings, image);
}

void Sepia_Overlay::endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::endFullResolution(image, settings);
    if (image != nullptr)
        brushPanel.state.resizeMask(image->width, image->height);
    scaleEllipses(image, settings);
}

SxImageAlphaByte* Sepia_Overlay::brushMask()
{
    return brushPanel.state.brushMask.get();
}

SxImageAlphaByte* Sepia_Overlay::getBrushMask()
{
    return brushMask();
}

// ---------------------------------------------------------------------------
// Keys: the kind's own, the Layer's, the frame's, then the ellipses.

void Sepia_Overlay::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    ownTable(kind).save(set, *this);
    Layer::saveParameters(set, options);
    frameTable(kind).save(set, *this);
    saveEllipses(set);
}

void Sepia_Overlay::saveEllipses(SxPropertySet& set) const
{
    // A copy goes into the stored frame, so the list keeps its exact values.
    std::vector<EllipseMask> list = SoftGlowSpotlights::family().edited();
    // With no ellipses not even the count is written. On load the missing keys then read as 0, the
    // zero radii reject the first ellipse and the list comes back empty.
    if (list.empty())
        return;
    bool known = false;
    const SxStrokePoint imageSize = workingImageSize(known);
    for (int i = 0; i < (int) list.size(); ++i)
    {
        EllipseMask& ellipse = list[(size_t) i];
        // With no known image size the coordinates are written as they stand; loadEllipses leaves
        // them unscaled in the same case.
        if (known)
            fitScalePair(&ellipse.center, savedFrame, imageSize, 1);
        // The inner fraction and the selection are not saved, so loadEllipses sets both itself.
        const float values[5] = { ellipse.center.x, ellipse.center.y, ellipse.radii.x, ellipse.radii.y,
                                  (float) ellipse.angle };
        for (int key = 0; key < 5; ++key)
            set.setFloat(ellipseKey(key, i), values[key]);
        if (i == 0)
            set.setFloat("numberEllipses", (float) list.size());
    }
}

void Sepia_Overlay::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    ownTable(kind).load(set, *this);
    releaseWorkImages();
    frameTable(kind).load(set, *this);
    loadEllipses(set);
    // Publishing waits until both tables and the ellipses are loaded, so a render cannot take a
    // mix of old and new settings.
    publishSettings();
    syncControls();
    Layer::loadParameters(set, options);
}

void Sepia_Overlay::loadEllipses(const SxPropertySet& set)
{
    bool known = false;
    const SxStrokePoint imageSize = workingImageSize(known);
    // An ellipse of the stored frame in working-image pixels; false for a
    // value that is not a finite number.
    const auto read = [&](int index, EllipseMask& ellipse) {
        // A missing key reads as 0, which passes the finite test. Missing data is turned away by
        // the radius test for the first ellipse and by hasEllipseKeys for the later ones.
        double values[5];
        for (int key = 0; key < 5; ++key)
        {
            values[key] = set.getDoubleValue(ellipseKey(key, index), 0.0);
            if (! std::isfinite(values[key]))
                return false;
        }
        ellipse.center = SxStrokePoint((float) values[0], (float) values[1]);
        ellipse.radii = SxStrokePoint((float) values[2], (float) values[3]);
        ellipse.angle = (double) (float) values[4];
        ellipse.innerFraction = 0.0;
        if (known)
            fitScalePair(&ellipse.center, imageSize, savedFrame, 1);
        updateEllipseCache(ellipse);
        return true;
    };

    auto& ellipses = SoftGlowSpotlights::family().edited();
    ellipses.clear();
    EllipseMask first;
    // The first ellipse is read whatever the count says, so a set without numberEllipses can still
    // give one. A radius of 0 counts as no ellipse.
    if (read(0, first) && first.radii.x != 0.0f && first.radii.y != 0.0f)
    {
        first.tag = 1;
        ellipses.push_back(first);
    }
    const double stored = set.getDoubleValue("numberEllipses", 0.0);
    // Limiting before the cast keeps huge or negative counts in range: 9 becomes 4, so indexes 1
    // to 3 are tried, and -2 becomes 0. A count that is not finite is taken as 0.
    const int count = std::isfinite(stored) ? (int) juce::jlimit(0.0, (double) maxStoredEllipses, stored) : 0;
    for (int i = 1; i < count && hasEllipseKeys(set, i); ++i)
    {
        EllipseMask ellipse;
        // An ellipse with an unusable number is skipped and the loop goes on, whereas a missing
        // key ends it.
        if (! read(i, ellipse))
            continue;
        ellipse.tag = 0;
        ellipses.push_back(ellipse);
    }
}
