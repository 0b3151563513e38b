/*
 * Keeps the settings of a near-infrared style in a plain and an extreme kind: how they are reset,
 * drawn at random, edited on the Adjust page, saved and loaded. Controls write straight into the
 * fields, and publishSettings then hands the whole set to the snapshot, so it has to follow a
 * group of edits and come before parametersChanged. The grain's name and image have their own
 * guard, grainLock, and a change of name goes together with releasing the image. A reset ends in a
 * random draw, so a new object starts with a random look.
 */
#include "effects/infrared/NIR.h"

#include "effects/infrared/Infrared.h"

#include "core/ResourceArchive.h"
#include "effects/shared/StyleColours.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerAppServices.h"
#include "ui/BuiltInArtwork.h"
#include "ui/PackedColour.h"
#include "ui/SxComponent.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/GenericImageList.h"

#include <cmath>

VARN_REGISTER_EFFECT_STYLE(NIR);
VARN_REGISTER_EFFECT_STYLE(Infrared);

// An index chosen among the thumbnails picks a name from the first group, so the two groups must
// list their entries in the same order.
const char* const NIR::grainGroup = "Glowchrome_Grains";
const char* const NIR::grainThumbnailGroup = "Glowchrome_Thumbnail_Grains";

// clang-format off
const NIR::TonePair NIR::toneColorPairs[11] = {
    { { 255, 5, 5 },     { 5, 155, 5 } },
    { { 250, 125, 0 },   { 5, 5, 255 } },
    { { 250, 250, 5 },   { 160, 0, 160 } },
    { { 255, 5, 5 },     { 0, 255, 215 } },
    { { 255, 125, 5 },   { 0, 220, 255 } },
    { { 250, 250, 0 },   { 170, 150, 255 } },
    { { 0, 255, 5 },     { 255, 155, 230 } },
    { { 0, 0, 255 },     { 255, 255, 125 } },
    { { 255, 5, 5 },     { 5, 155, 5 } },
    { { 240, 165, 20 },  { 155, 155, 155 } },
    { { 225, 210, 115 }, { 155, 155, 155 } },
};
// clang-format on

namespace
{
// One mix of three channel weights summing to 1: a dominant channel (0 red,
// 1 green, 2 blue) and the rest shared by the other two in channel order.
// Draws: channel, sign, dominant weight, split.
void randomizeMix(float& red, float& green, float& blue, bool positive, bool second)
{
    // The factor just below 3 spreads the draw over 0, 1 and 2: a draw of 0.5 gives 1, and even a
    // draw of exactly 1 gives 2. The limit guards the array index used below.
    const int dominant = juce::jlimit(0, 2, (int) (randomFloat() * 2.99999f));
    // The sign is drawn for positive mixes too, where it goes unused, so each mix takes four draws
    // and later values do not shift with the mode.
    const float sign = randomFloat() <= 0.5f ? -1.0f : 1.0f;
    float d, g;
    if (positive)
    {
        // The dominant weight lies between 0.75 and 1 and leaves 0 to 0.25 for the others, so no
        // weight is negative. With d 0.8 and g 0.25 they get 0.05 and 0.15.
        d = randomFloat() * 0.25f + 0.75f;
        g = randomFloat();
    }
    else if (!second)
    {
        // A negative weight is halved, so -0.8 becomes -0.4 and the other two share 1.4. The split
        // stays between 0.25 and 0.8, which gives both of them a clear part.
        d = (float) ((double) sign * ((double) randomFloat() * 0.25 + 0.75));
        if (d < 0.0f)
            d *= 0.5f;
        g = randomFloat() * 0.55f + 0.25f;
    }
    else
    {
        // Here a negative weight keeps its size. At -1 the other two share 2, and one of them may
        // take it all, hence the -1 to 2 range of the table.
        d = (float) ((double) sign * ((double) randomFloat() * 0.125 + 0.875));
        g = randomFloat();
    }
    // The pointers let one piece of code serve any dominant channel. With green dominant, d -0.4
    // and g 0.5, red and blue get 0.7 each and the sum is 1.
    float* weights[3] = { &red, &green, &blue };
    float* others[2];
    for (int c = 0, k = 0; c < 3; ++c)
        if (c != dominant)
            others[k++] = weights[c];
    *weights[dominant] = d;
    *others[0] = (1.0f - d) * g;
    *others[1] = (1.0f - d) * (1.0f - g);
}

// The keys serve twice, as names in the saved set and as the handle by which buildControls asks
// for a row. The four entries with a slider part are the ones it asks for.
stylesettings::Table<NIRSettings> makeTable()
{
    using namespace stylesettings;
    using S = NIRSettings;
    // The random channel mixes lie in -1 .. 2.
    const auto weight = [](const char* key, float S::*field, float value) { return real(key, field, value, -1.0f, 2.0f); };
    // Table order is the saved order. The draws are explicit (NIR::randomizeParameters):
    // the mixes and the colour pairs depend on each other.
    return Table<S> {
        real("grainStrength", &S::grainStrength, 0.0f),
        real("preSaturateStrength", &S::preSaturateStrength, 0.35f)
            .slider("preSaturateSlider", "Blowout",
                    "Use this to blow out infrared highlights for a stunning and bright effect."),
        weight("redColorOutsideStrength", &S::redColorOutsideStrength, 0.2f),
        weight("greenColorOutsideStrength", &S::greenColorOutsideStrength, 0.2f),
        weight("blueColorOutsideStrength", &S::blueColorOutsideStrength, 0.6f),
        weight("red2", &S::red2, 0.2f),
        weight("green2", &S::green2, 0.2f),
        weight("blue2", &S::blue2, 0.6f),
        real("contrastOutsideStrength", &S::contrastOutsideStrength, 0.25f)
            .slider("contrastOutsideSlider", "Contrast",
                    "Brighten highlights and darken shadows in the image. Move slider right to increase contrast "
                    "strength."),
        real("brightnessStrength", &S::brightnessStrength, 0.0f, -1.0f, 1.0f),
        real("details", &S::details, 0.8f)
            .slider("detailsSlider", "Detail", "Move slider right to bring out more detail in the image."),
        real("dreamy", &S::dreamy, 0.0f).slider("dreamySlider", "Dreamy", "Gives the image a soft dreamy effect."),
        real("toneColorStrength", &S::toneColorStrength, 1.0f),
        real("tone2ColorStrength", &S::tone2ColorStrength, 1.0f),
        colour("toneColor", &S::toneColor, packedFromChannels(225, 85, 65, 255),
               saveCapitalisedColourKeys, loadCapitalisedColourKeys),
        colour("toneColor2", &S::toneColor2, packedFromChannels(55, 155, 25, 255),
               saveCapitalisedColourKeys, loadCapitalisedColourKeys),
    };
}

// A stored grain name without a ".jpg" or ".png" ending, in any letter case.
juce::String grainEntryName(const juce::String& stored)
{
    // Both endings are four characters long: "Grain-01.JPG" becomes "Grain-01". Other endings,
    // such as ".jpeg", stay on the name.
    if (stored.endsWithIgnoreCase(".jpg") || stored.endsWithIgnoreCase(".png"))
        return stored.dropLastCharacters(4);
    return stored;
}
}

// ---------------------------------------------------------------------------
// Life cycle and parameters.

const stylesettings::Table<NIRSettings>& NIR::settingsTable()
{
    // Built on the first call and shared by all objects from then on; C++ makes that first build
    // safe across threads.
    static const auto table = makeTable();
    return table;
}

// Saved after "infraredStyle", which keeps its own number form.
const stylesettings::Table<NIRSettings>& NIR::trailingTable()
{
    using S = NIRSettings;
    static const stylesettings::Table<S> table { stylesettings::real("vignetteStrength", &S::vignetteStrength, 0.25f) };
    return table;
}

// The extreme kind resets once more after the plain one, as a style built on
// it always has; a new object's values depend on it.
NIR::NIR(NIRKind styleKind) : NIRSettings(), kind(styleKind), settingsSnapshot(*this, settingsLock)
{
    toneColor = 0;
    toneColor2 = 0;
    // During construction a virtual call stays in this class, so this reset and the random draw
    // inside it are NIR's own even when a derived object is being made.
    resetParameters();
    // Each reset draws anew, so the second one replaces the values of the first and moves the
    // random sequence on.
    if (kind == NIRKind::extreme)
        resetParameters();
}

NIR::~NIR()
{
    releaseGrainImage();
}

Layer* NIR::newInstance()
{
    // The new object shares only the kind; its settings are drawn afresh and not copied.
    return new NIR(kind);
}

void NIR::releaseGrainImage()
{
    // Waits for whoever holds the lock, so the image is not freed while another thread works with
    // it under the same lock.
    const juce::ScopedLock lock(grainLock);
    grainImage.reset();
}

void NIR::publishSettings()
{
    settingsSnapshot.publish();
}

void NIR::resetParameters()
{
    releaseGrainImage();
    {
        const juce::ScopedLock lock(grainLock);
        grainFileName = "Grain-01";
    }
    // The random draw at the end overwrites or fixes each value the two tables set here, so the
    // table defaults do not survive a reset.
    settingsTable().reset(*this);
    trailingTable().reset(*this);
    // Must be set before the draw: randomizeChannelMix reads it, and 1 selects mixes without
    // negative weights.
    infraredStyle = 1;
    randomizeParameters();
}

void NIR::randomizeParameters()
{
    releaseGrainImage();
    // Drawn before the grains are looked up, so a missing group leaves the draws after it
    // unchanged.
    const float r = randomFloat();
    const juce::StringArray names = resourceEntryNames(grainGroup, false);
    const int count = resourceEntryCount(grainGroup);
    if (count > 0 && !names.isEmpty())
    {
        const juce::ScopedLock lock(grainLock);
        // With 4 grains a draw of 0.6 gives 2.4 and so the third name. The limit holds the index
        // inside the list if the draw is 1 or the two lookups disagree in size.
        grainFileName = names[juce::jlimit(0, names.size() - 1, (int) (r * (float) count))];
    }
    // Contrast, grain and vignette stay at or below 0.35 and dreamy at or below 0.75, so a random
    // look is not swamped by them. Brightness is set to 0, not drawn.
    contrastOutsideStrength = randomFloat() * 0.35f;
    brightnessStrength = 0.0f;
    grainStrength = randomFloat() * 0.35f;
    vignetteStrength = randomFloat() * 0.35f;
    dreamy = randomFloat() * 0.75f;
    // The mix is drawn before the colours; swapping the two calls would give other results from
    // the same random sequence.
    randomizeChannelMix();
    randomizeColors();
    // Published once after the last draw, so the snapshot does not receive a half-drawn set.
    publishSettings();
    // Without a built page there is nothing to bring up to date.
    if (!mainTabs.isEmpty())
        syncControls();
}

void NIR::randomizeChannelMix()
{
    // Any value but 0 counts as positive, negative numbers included.
    const bool positive = infraredStyle != 0;
    randomizeMix(redColorOutsideStrength, greenColorOutsideStrength, blueColorOutsideStrength, positive, false);
    randomizeMix(red2, green2, blue2, positive, true);
    // Blowout and detail both land between 0.2 and 0.8. They are drawn here and not in
    // randomizeParameters, so the Randomize Filter button changes them together with the mixes.
    preSaturateStrength = randomFloat() * 0.6f + 0.2f;
    details = randomFloat() * 0.6f + 0.2f;
}

void NIR::randomizeColors()
{
    // Covers the eleven rows 0 to 10: a draw of 0.5 gives 5.4999995 and so row 5.
    const int row = juce::jlimit(0, 10, (int) ((double) randomFloat() * 10.999999));
    const TonePair& pair = toneColorPairs[row];
    toneColor = packedFromChannels(pair.main[0], pair.main[1], pair.main[2], 255);
    toneColor2 = packedFromChannels(pair.secondary[0], pair.secondary[1], pair.secondary[2], 255);
    // Half of the draws trade the two colours, so the table's main colour can end up as the
    // secondary one. The strengths are drawn afterwards, each between 0.5 and 0.85, and do not
    // move with the colours.
    if (randomFloat() > 0.5f)
        std::swap(toneColor, toneColor2);
    toneColorStrength = randomFloat() * 0.35f + 0.5f;
    tone2ColorStrength = randomFloat() * 0.35f + 0.5f;
}

juce::String NIR::getStyleName() const
{
    return kind == NIRKind::extreme ? "Extreme NIR" : "Glowchrome";
}

bool NIR::usesScrollingTabPages() const
{
    return true;
}

int NIR::getMainTabCount() const
{
    return 0;
}

juce::Component* NIR::buildToolPanel()
{
    return nullptr;
}

Infrared::Infrared() : NIR(NIRKind::extreme) {}
Layer* Infrared::newInstance() { return new Infrared(); }

void NIR::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void NIR::sourceImageChanged()
{
    Layer::sourceImageChanged();
    releaseGrainImage();
}

void NIR::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void NIR::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void NIR::spareHook() {}

// ---------------------------------------------------------------------------
// Controls.

SxThreeImageButton* NIR::addRandomButton(SxMainTabComponent* page, const juce::String& caption,
                                         const juce::String& tooltip)
{
    // The row spans the page's layout column; the button keeps 5 pixels
    // clear on either side.
    const int width = juce::jmax(page->getController()->getWidth(), 230);
    // A plain component carries the button so that the row can fill the column while the button
    // sits inset. At the least width of 230 the button starts at 5 and is 220 wide.
    auto* row = new SxComponent();
    sxSetSize(*row, width, 27);
    auto* button = new SxThreeImageButton("TwoToneRandomButton", caption, true);
    button->setBounds(5, 0, width - 10, 27);
    button->setTooltip(tooltip);
    button->addListener(this);
    row->addAndMakeVisible(button);
    page->addControl(row);
    // The caller has to keep this pointer, since controlChanged recognises the button by comparing
    // against it.
    return button;
}

void NIR::buildControls()
{
    Layer::buildControls();
    // The base call above comes first because the page is taken from mainTabs; a first tab of
    // another type leaves the style without rows.
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image selected = BuiltInArtwork::getImage("glowchromeTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("glowchromeTabNormal"), selected, selected);
    page->reset(5, 5);

    // Looks only in settingsTable, so the vignette strength of trailingTable cannot get a row this
    // way.
    const auto addSlider = [this, page](const char* key) {
        page->addControl(stylesettings::sliderRow(*this, settingsTable(), key, static_cast<NIRSettings&>(*this)));
    };
    const auto addColourSlider = [this, page](const char* name, const char* label, uint32_t* colour, float* value,
                                              const char* tooltip)
    {
        // The row holds the addresses of two fields of this object, the colour for the picker and
        // the strength for the slider, so it must not be used after the style is gone.
        auto* row = new SxColorChipSelectionSlider(name, nullptr, label, colour, false, false);
        row->setValuePointer(value);
        row->addLayerListener(this);
        row->controlCallback = this;
        row->slider->setTooltip(tooltip);
        row->colourPicker->setTooltip("Select a new color.");
        page->addControl(row);
    };

    // Rows are added from top to bottom, each button just above the sliders it changes.
    randomizeFilterButton =
        addRandomButton(page, "Randomize Filter",
                        "Randomizes the Blowout and Detail sliders for quick light changes. Use this filter to vary "
                        "light reflecting from textures, plants, skin and other objects in your image.");
    addSlider("preSaturateStrength");
    addSlider("details");
    randomizeColorsButton =
        addRandomButton(page, "Randomize Colors",
                        "This automatically creates a duel color palette by choosing a Main and Secondary Color then "
                        "randomizes the combination for a surreal and unnatural appearance.");
    addColourSlider("toneStrengthColorSlider", "Main Color", &toneColor, &toneColorStrength,
                    "First color in the duel color palette. Move slider right to increase the strength of this "
                    "color.");
    addColourSlider("tone2StrengthColorSlider", "Secondary Color", &toneColor2, &tone2ColorStrength,
                    "Second color in the duel color palette. Move slider right to increase the strength of this "
                    "color.");
    addSlider("dreamy");
    addSlider("contrastOutsideStrength");

    grainList = new SxLabelImageListSlider("grainSlider", page, "Grain Strength", grainThumbnailGroup, "Grain", false,
                                           false, "0, 0, left + parent.width, top + parent.height", true, true, false);
    grainList->setValuePointer(&grainStrength);
    grainList->addLayerListener(this);
    // A chosen thumbnail arrives at imageListItemChosen, while the strength slider reports through
    // the layer listener.
    grainList->imageList->listener = this;
    grainList->slider->setTooltip("Add interest to the image by choosing a darkroom style grain. Move slider right to "
                                  "increase grain opacity.");
    if (auto* button = grainList->imageList->getToggleButton())
        button->setTooltip("Choose a darkroom style grain.");
    page->addControl(grainList);

    // Layout waits until the last row is added; the sync after it selects the stored grain in the
    // list.
    page->layoutControls();
    syncControls();
}

void NIR::releaseControls()
{
    Layer::releaseControls();
    // The three pointers are cleared after the base has released the page, so syncControls and
    // controlChanged do not act on controls that are gone.
    grainList = nullptr;
    randomizeFilterButton = nullptr;
    randomizeColorsButton = nullptr;
}

void NIR::controlChanged(juce::Component* control)
{
    // While the page is not built the button pointers are null, and without the first test a null
    // control would match them and start a random draw.
    if (control != nullptr && control == randomizeFilterButton)
        randomizeChannelMix();
    else if (control != nullptr && control == randomizeColorsButton)
        randomizeColors();
    // Published after the draw and before parametersChanged, so whatever that call sets off finds
    // the new values. The sync then moves the sliders to values a random button has drawn.
    publishSettings();
    syncControls();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void NIR::syncControls()
{
    Layer::syncControls();
    if (grainList != nullptr)
    {
        // Keeps the name from changing while it is read. A juce::CriticalSection can be entered
        // again by the same thread, so a callback that takes the lock during the selection does
        // not hang.
        const juce::ScopedLock lock(grainLock);
        grainList->selectImageByName(grainFileName);
    }
}

void NIR::imageListItemChosen(GenericImageList*, int index)
{
    // The render may be using the grain that a choice releases.
    LayerAppServices::get().waitForPreviewRender();
    // The image goes before the index is checked, so an index out of range drops it too but leaves
    // the name as it was.
    releaseGrainImage();
    const juce::StringArray names = resourceEntryNames(grainGroup, false);
    if (index >= 0 && index < names.size())
    {
        const juce::ScopedLock lock(grainLock);
        grainFileName = names[index];
    }
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

// ---------------------------------------------------------------------------
// Keys.

void NIR::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    {
        const juce::ScopedLock lock(grainLock);
        // An empty name is not written; loadParameters treats the missing key as no grain.
        if (grainFileName.isNotEmpty())
            set.setString("grainFileName", grainFileName);
    }
    // The calls from here on fix the saved order: the main table, then infraredStyle, then the
    // vignette strength.
    settingsTable().save(set, *this);
    set.setFloat("infraredStyle", (float) infraredStyle);
    trailingTable().save(set, *this);
    if (kind == NIRKind::extreme)
        syncControls();
}

void NIR::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    releaseGrainImage();
    settingsTable().load(set, *this);
    trailingTable().load(set, *this);
    // A set without this key gives 0, and the next random draw may then produce negative weights.
    const double style = set.getDoubleValue("infraredStyle", 0.0);
    // The limit keeps the value within the range of an int, since converting a larger double is
    // undefined. A stored 5e12 becomes 1000000000, and NaN or infinity becomes 0.
    infraredStyle = std::isfinite(style) ? (int) juce::jlimit(-1.0e9, 1.0e9, style) : 0;
    {
        const juce::ScopedLock lock(grainLock);
        grainFileName = grainEntryName(set.getValue("grainFileName", juce::String()));
        // A set without a grain still gets a real name, the first in the group, so the list has
        // something to select. The strength of 0 stands for the missing grain.
        if (grainFileName.isEmpty() || grainFileName == "a-none")
        {
            const juce::StringArray names = resourceEntryNames(grainGroup, false);
            grainFileName = names.isEmpty() ? juce::String() : names[0];
            // Has to follow the table load above, which would otherwise put the stored strength
            // back.
            grainStrength = 0.0f;
        }
    }
    // Comes after the grain strength is settled, so the snapshot gets the corrected value.
    publishSettings();
    syncControls();
    Layer::loadParameters(set, options);
}
