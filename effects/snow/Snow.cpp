// The snow style's settings, life cycle, page and keys.

#include "effects/snow/Snow.h"

#include "core/SxImageAlphaByte.h"
#include "effects/shared/ResourceEntryNames.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/lists/GenericImageList.h"

VARN_REGISTER_EFFECT_STYLE(Snow);

// The reset comes last because it ends in publishSettings(), and by then the snapshot has been
// added.
Snow::Snow()
    : PrecipitationStyle(EffectBrushState::Family::snow), SnowSettings(), settingsSnapshot(*this, getSettingsLock())
{
    usePictures(snowResult, snowFreeResult);
    addSnapshot(settingsSnapshot);
    resetParameters();
}

Snow::~Snow()
{
    freeMist();
    freeSnow();
    freePictures();
}

// One table serves every Snow object, since its rows refer to fields through member pointers. The
// rows with a slider() entry also supply the name, label and tooltip that buildControls() shows.
const stylesettings::Table<SnowSettings>& Snow::settingsTable()
{
    using namespace stylesettings;
    using namespace precipitation;
    using S = SnowSettings;
    // Table order is the saved order; the numbers after the random rules are
    // the order of the draws, which follow the two texture entries'.
    static const Table<S> table {
        cloudNameSetting<S>(),
        text("snowFileName", &S::snowFileName, "1").writtenWhenNotEmpty(),
        strengthSetting<S>().randomUniform(0.55f, 0.45f, 0),
        fadeSetting<S>()
            .randomUniform(0.45f, 0.45f, 1)
            .slider("fadeStrengthSlider", "Snow Fade",
                    "Choose how much of your image is covered by snow. Move the slider right to bring falling snow "
                    "closer to the ground."),
        cloudStrengthSetting<S>().randomUniform(0.2f, 0.4f, 2),
        saturationSetting<S>()
            .randomUniform(0.4f, 0.6f, 3)
            .slider("saturationSlider", "Image Color",
                    "Move this slider right to add more of the original color back into the image."),
        brightnessSetting<S>()
            .randomUniform(0.5f, 0.4f, 4)
            .slider("brightnessSlider", "Whiten Scene",
                    "Adjust how frosty the picture appears by moving this slider right."),
        contrastSetting<S>()
            .randomUniform(0.2f, 0.5f, 5)
            .slider("contrastSlider", "Contrast", "Deepens the dark areas in the image."),
        spotlightSetting<S>().randomUniform(0.2f, 0.8f, 6),
        vignetteColourSetting<S>(),
        vignetteStrengthSetting<S>().randomUniform(0.25f, 0.5f, 7),
    };
    return table;
}

// An empty mistTexture is the signal for loadSnowTextures() to load the named cloud again, so any
// change of grungeFileName has to pass through here. The render lock keeps the texture from
// vanishing while a step reads it.
void Snow::freeMist()
{
    freeUnderRenderLock(mistTexture);
}

// Both go together. applySnowfall() checks only the size of fittedSnow, so a copy left behind
// would go on showing the former texture at the same picture size.
void Snow::freeSnow()
{
    freeUnderRenderLock(snowTexture);
    freeUnderRenderLock(fittedSnow);
}

Layer* Snow::newInstance()
{
    return new Snow();
}

juce::String Snow::getStyleName() const
{
    return "Flurrion";
}

void Snow::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

// A reset still ends in a random look: the table's defaults are laid down first, then
// randomizeParameters() draws the texture names and the rows with a random rule over them.
void Snow::resetParameters()
{
    freeMist();
    settingsTable().reset(*this);
    randomizeParameters();
}

void Snow::randomizeParameters()
{
    freeMist();
    freeSnow();
    // The two names are drawn before the table's values. Changing this order would change the look
    // that a given run of random numbers produces.
    precipitation::drawEntry(grungeFileName, mistGroup);
    precipitation::drawEntry(snowFileName, snowGroup);
    settingsTable().randomize(*this);
    // Published once all fields are drawn, so the published settings belong to one look.
    publishSettings();
    // With no page built, as during construction, there are no controls to update.
    if (! mainTabs.isEmpty())
        syncControls();
}

// ---------------------------------------------------------------------------
// Page.

void Snow::buildControls()
{
    SxMainTabComponent* page = beginAdjustPage("flurrionAdjustTab", "flurrionAdjustTabSelected");
    if (page == nullptr)
        return;
    // Finds the table row by its field, so the texts live in one place; a field passed here needs
    // a slider() entry in settingsTable(). The slider is bound to the live field of this object,
    // not to the copy a render reads.
    const auto addSlider = [this, page](float SnowSettings::*field) {
        const stylesettings::Row& row = precipitation::rowOf(settingsTable(), field);
        page->addControl(stylesettings::makeSliderRow(*this, row.name, row.label, &(this->*field), row.tooltip));
    };
    addSlider(&SnowSettings::saturationStrength);
    addSlider(&SnowSettings::brightnessStrength);
    addSlider(&SnowSettings::contrastStrength);
    // The row joins two settings: its slider edits strength, and a pick in its list reaches
    // imageListItemChosen(), which changes snowFileName.
    snowList = textureRow("snowStrengthImageListSlider", "Snow Strength", strength, "Thumbnail_Snow", "Snow",
                          "Adjusts the opacity of the snow.",
                          "Choose a snow style varying from light to heavy snow fall.");
    page->addControl(snowList);
    addSlider(&SnowSettings::rainFade);
    cloudList = textureRow("cloudStrengthImageListSlider", "Cloud Strength", textureStrength, "Thumbnail_Mist",
                           "Cloud", "Adjusts the opacity of the clouds.", "Choose a cloud style to use on your image.");
    page->addControl(cloudList);
    page->layoutControls();
    // Comes after both list pointers are set, because syncControls() skips a list that is still
    // null.
    syncControls();
}

// The list pointers are cleared with the page, since syncControls() and imageListItemChosen() take
// a non-null pointer as a list they may use.
void Snow::releaseControls()
{
    PrecipitationStyle::releaseControls();
    snowList = nullptr;
    cloudList = nullptr;
}

// May run without a page, as loadParameters() calls it unconditionally; hence the null checks.
void Snow::syncControls()
{
    Layer::syncControls();
    if (snowList != nullptr)
        snowList->selectImageByName(snowFileName);
    if (cloudList != nullptr)
        cloudList->selectImageByName(grungeFileName);
}

void Snow::imageListItemChosen(GenericImageList* list, int index)
{
    if (list == nullptr)
        return;
    const bool snow = snowList != nullptr && list == snowList->imageList;
    const bool cloud = cloudList != nullptr && list == cloudList->imageList;
    // For a list that is neither of the two, this looks in the mist group, but the test below
    // drops the result before anything changes.
    const juce::String name = resourcenames::entryAt(snow ? snowGroup : mistGroup, index);
    // A pick outside its group is ignored.
    if ((! snow && ! cloud) || name.isEmpty())
        return;
    (snow ? snowFileName : grungeFileName) = name;
    // The new name is published before the old texture is freed. The other way round, a render
    // starting in between could load the old texture again and keep it, because loadSnowTextures()
    // loads only into an empty slot.
    publishSettings();
    // Only the texture whose name changed is dropped; the other stays loaded for the next render.
    if (snow)
        freeSnow();
    else
        freeMist();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

// ---------------------------------------------------------------------------
// Keys.

void Snow::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    settingsTable().save(set, *this);
}

void Snow::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    freeMist();
    freeSnow();
    settingsTable().load(set, *this);
    // The table delivers the names as they were stored. Each is converted with its own group
    // before publishSettings(), so the published settings hold the converted names.
    grungeFileName = precipitation::storedTextureName(grungeFileName, "Mist/", mistGroup, false);
    snowFileName = precipitation::storedTextureName(snowFileName, "Snow/", snowGroup, false);
    publishSettings();
    syncControls();
    Layer::loadParameters(set, options);
}

// ---------------------------------------------------------------------------
// Caches.

void Snow::releaseRenderCaches(SxImageRgbaBytes* image, bool)
{
    // The next render builds all of this again: remakePictures() the two results,
    // loadSnowTextures() the textures, and applySnowfall() the fitted copy. The image is used only
    // for the brush mask.
    freePictures();
    freeMist();
    freeSnow();
    replaceBrushMask(image);
}

// Drops the same caches as releaseRenderCaches() but leaves the brush mask alone.
void Snow::sourceImageChanged()
{
    freeMist();
    freeSnow();
    freePictures();
}
