/*
 * Holds the editing side of the watercolour style: its settings tables, saving and loading,
 * control events, the selective-mask wizard and the dropping of cached images. An edit changes the
 * inherited setting fields, then publishSettings() hands them to later renders, then the caches
 * that depend on them are dropped and the owner is told. Two tables drive reset, save and load,
 * with hueShift and the mask handled by hand beside them. The render reads the published copy, so
 * a field changed without publishing has no effect on it.
 */
#include "effects/inkwash/StylizedWatercolor.h"

#include "core/ResourceArchive.h"
#include "effects/inkwash/PaperChoiceUI.h"
#include "effects/shared/CacheSlots.h"
#include "effects/shared/ResourceEntryNames.h"
#include "effects/shared/StyleColours.h"
#include "imaging/Brushes.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerAppServices.h"
#include "tools/SelectiveMaskOptions.h"
#include "tools/SelectiveMaskWizard.h"
#include "ui/PackedColour.h"
#include "ui/SxMainTabComponent.h"
#include "ui/lists/SxLabelImageList.h"

VARN_REGISTER_EFFECT_STYLE(StylizedWatercolor);

const char* const StylizedWatercolor::backgroundsGroup = "Sumiko_Backgrounds";
// The paper panel lists this group, but the chosen index is looked up in backgroundsGroup. Both
// groups must hold their entries in the same order, or a click picks another paper than the one
// shown.
const char* const StylizedWatercolor::backgroundThumbnailsGroup = "Thumbnail_Sumiko_Backgrounds";
const char* const StylizedWatercolor::bordersGroup = "Sumiko_Borders";
const char* const StylizedWatercolor::borderThumbnailsGroup = "Sumiko_Thumbnail_Borders";
const char* const StylizedWatercolor::generalGroup = "PhotoPictora_Sumiko_General";
const char* const StylizedWatercolor::atlasGroup = "Sumiko_Brush_Atlas";

// Being static, the lock is shared by all instances, so two layers with this style wait for each
// other.
std::mutex StylizedWatercolor::renderLock;

namespace
{

// A name of the group (or the current one when the group has none).
juce::String orCurrent(const juce::String& name, const juce::String& current)
{
    return name.isEmpty() ? current : name;
}

// The ".red" key stands for the whole colour: when it is missing the other channels are not looked
// at and the result is opaque white.
uint32_t colourOrWhite(const SxPropertySet& set, const juce::String& name)
{
    if (set.containsKey(name + ".red"))
        return loadDottedColourKeys(set, name);
    return packedFromChannels(255, 255, 255, 255);
}
}

// Built once, on the first call. The last number of randomUniform is the place in the draw order,
// not the row: mStrength (0) is drawn first, then paintFill (1), paintSize (2) and mEdge (3).
// Renumbering changes which random value each field gets from the same generator state.
const stylesettings::Table<InkWashSettings>& StylizedWatercolor::settingsTable()
{
    using namespace stylesettings;
    using S = InkWashSettings;
    const uint32_t white = packedFromChannels(255, 255, 255, 255);
    // Table order is the saved order, then "hueShift" (stored with an offset),
    // then inkSettingsTable(), then the selective mask. Random draws: the
    // names, this table's in the order of their numbers, then the rest beside
    // it.
    static const Table<S> table {
        real("overallStrength", &S::overallStrength, 1.0f)
            .whenMissing(1.0)
            .slider("overallStrengthSlider", "Overall Strength",
                    "Controls how strong the effect is. A 0 value will be the original image and a value of 100 will "
                    "be the effect. Anything in between will be partial."),
        integer("backgroundStyleMode", &S::backgroundStyleMode, 1, 0, 1).whenMissing(1.0),
        colour("backgroundColor", &S::backgroundColor, white, saveDottedColourKeys, colourOrWhite),
        colour("backgroundPaperColor", &S::backgroundPaperColor, white, saveDottedColourKeys, colourOrWhite),
        real("backgroundPaperTintStrength", &S::backgroundPaperTintStrength, 0.0f),
        real("edgeCanvasTexture", &S::edgeCanvasTexture, 0.125f),
        text("edgeFileName", &S::edgeFileName, "Pictora-01").writtenWhenNotEmpty(),
        text("borderFileName", &S::borderFileName, "border-01").writtenWhenNotEmpty(),
        integer("mInsideColor", &S::mInsideColor, 0, 0, 4),
        real("mWetEdge", &S::mWetEdge, 0.0f)
            .slider("wetEdgeSizeSlider", "Wet Edges",
                    "Change the size of the area around the watercolor effect creating a 'wet' look."),
        real("mEdge", &S::mEdge, 0.25f)
            .randomUniform(0.25f, 0.25f, 3)
            .slider("edgeSizeSlider", "Area Fill", "Change how much of the image is covered in watercolor."),
        real("paintFill", &S::paintFill, 0.25f)
            .randomUniform(0.25f, 0.25f, 1)
            .slider("paintFillSlider", "Paint Fill", "Change how much of the image is covered in watercolor."),
        real("paintSize", &S::paintSize, 0.5f)
            .randomUniform(0.25f, 0.5f, 2)
            .slider("paintSizeSlider", "Paint Size", "How large are the watercolor droplets."),
        real("mVariation", &S::mVariation, 0.125f)
            .randomUniform(0.0f, 1.0f, 4)
            .slider("variationSlider", "Paint Variation", "Change how the paint looks in the selected area."),
        real("mStrength", &S::mStrength, 0.75f)
            .randomUniform(0.75f, 0.25f, 0)
            .slider("strengthSlider", "Paint Strength", "Change the opacity of the watercolor effect."),
        real("mOutline", &S::mOutline, 0.45f)
            .randomUniform(0.125f, 0.5f, 5)
            .slider("outlineSlider", "Ink Outline", "Move slider right to increase outlined areas."),
        real("mOutlineDetail", &S::mOutlineDetail, 0.5f)
            .randomUniform(0.125f, 0.5f, 6)
            .slider("outlineDetailSlider", "Ink Outline Detail", "Use this to increase detail in outlined areas."),
        real("mOutlineThreshold", &S::mOutlineThreshold, 0.5f)
            .randomUniform(0.25f, 0.25f, 7)
            .slider("outlineThresholdSlider", "Ink Fill", "Increases ink amount in darker areas of the image."),
    };
    return table;
}

// Kept apart from settingsTable() because saveParameters() writes "hueShift" between the two.
const stylesettings::Table<InkWashSettings>& StylizedWatercolor::inkSettingsTable()
{
    using namespace stylesettings;
    using S = InkWashSettings;
    const uint32_t white = packedFromChannels(255, 255, 255, 255);
    static const Table<S> table {
        colour("sepiaColor", &S::sepiaColor, packedFromChannels(55, 15, 0, 255), saveDottedColourKeys,
               loadDottedColourKeys),
        real("sepiaStrength", &S::sepiaStrength, 0.9f),
        colour("canvasColor", &S::canvasColor, white, saveDottedColourKeys, loadDottedColourKeys),
        real("saturation", &S::saturation, 0.25f)
            .slider("paintVibrancy", "Paint Vibrancy", "Vibrancy of the watercolor."),
    };
    return table;
}

// The snapshot is given the settings and the lock that guards them; settingsLock is declared
// before it and so already exists. A virtual call made in a constructor stays in this class, so a
// derived style's own reset does not run here.
StylizedWatercolor::StylizedWatercolor() : settingsSnapshot(*this, settingsLock)
{
    resetParameters();
}

// Every path that edits a setting or the mask has to come through here before a render can see the
// change.
void StylizedWatercolor::publishSettings()
{
    settingsSnapshot.publish();
}

StylizedWatercolor::~StylizedWatercolor()
{
    // An open wizard must not report to a deleted style.
    if (maskWizard != nullptr)
        maskWizard->delegate = nullptr;
    releaseInkMask();
    releasePaintLayer();
    releaseTextures();
}

// The new style starts from its own reset and random values; nothing of this one is copied.
Layer* StylizedWatercolor::newInstance()
{
    return new StylizedWatercolor();
}

void StylizedWatercolor::releaseTextures()
{
    cacheslots::drop(settingsLock, paperImage, paperGeneration);
    cacheslots::drop(settingsLock, borderImage, borderGeneration);
}

void StylizedWatercolor::releaseInkMask()
{
    cacheslots::drop(settingsLock, inkMask, inkGeneration);
}

// The paint layer belongs to the render that draws it.
void StylizedWatercolor::releasePaintLayer()
{
    paintLayer.reset();
}

// The defaults are only a base, because the random draw follows. Fields without a draw keep them,
// such as overallStrength at 1, while hueShift leaves here between 0.75 and 1 rather than at 0.5.
void StylizedWatercolor::resetParameters()
{
    releaseTextures();
    settingsTable().reset(*this);
    inkSettingsTable().reset(*this);
    hueShift = 0.5f;
    randomizeParameters();
}

void StylizedWatercolor::randomizeParameters()
{
    // The wait comes before the first field is touched.
    LayerAppServices::get().waitForPreviewRender();
    edgeFileName = orCurrent(resourcenames::randomEntry(backgroundsGroup), edgeFileName);
    // With draws spread evenly over 0 to 1, about one style in eight gets a random border; the
    // others get the "0a-none" entry.
    if (randomFloat() > 0.875f)
        borderFileName = orCurrent(resourcenames::randomEntry(bordersGroup), borderFileName);
    else
        borderFileName = "0a-none";
    settingsTable().randomize(*this);
    hueShift = randomFloat() * 0.25f + 0.75f;
    saturation = randomFloat() * 0.25f + 0.75f;
    edgeCanvasTexture = randomFloat() * 0.25f + 0.125f;
    // Each channel ends between 0 and 54, which keeps the ink dark: a draw of 0.5 gives 27.5, cut
    // to 27.
    const int red = truncToInt(randomFloat() * 55.0f);
    const int green = truncToInt(randomFloat() * 55.0f);
    const int blue = truncToInt(randomFloat() * 55.0f);
    sepiaColor = packedFromChannels(red, green, blue, 255);
    // Area 4 is the selective mask, which needs curves. Without them a second draw limits the area
    // to 0 to 3: a first draw of 0.9 gives 4, a second of 0.9 gives 3. The second draw happens
    // whatever the first one gave, so an empty mask uses up one more random number.
    mInsideColor = truncToInt(randomFloat() * 5.0f);
    if (selectiveMask.curves.empty())
        mInsideColor = truncToInt(randomFloat() * 4.0f);
    // Published before the caches are dropped; the other way round, a render starting in between
    // could fill them again from the old settings.
    publishSettings();
    releaseInkMask();
    releasePaintLayer();
    releaseTextures();
    // The controls are synced only once their pages have been built, so the draw also works on a
    // style without any UI.
    if (! mainTabs.isEmpty())
        syncControls();
}

juce::String StylizedWatercolor::getStyleName() const
{
    return "Stylized";
}

juce::String StylizedWatercolor::getStyleLongName() const
{
    return "Stylized Watercolor";
}

bool StylizedWatercolor::usesScrollingTabPages() const
{
    return true;
}

int StylizedWatercolor::getMainTabCount() const
{
    return 0;
}

juce::Component* StylizedWatercolor::buildToolPanel()
{
    return nullptr;
}

void StylizedWatercolor::reservedHook1() {}

void StylizedWatercolor::reservedHook2() {}

void StylizedWatercolor::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

// ---- Controls ----

void StylizedWatercolor::controlChanged(juce::Component* control)
{
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    // The button changes no setting by itself, so nothing is published or rendered until the
    // wizard reports back.
    if (name == "selectiveMaskButton")
    {
        openMaskWizard();
        return;
    }
    publishSettings();
    // These three sliders shape the ink mask, which has to be built again. The ink colour is
    // multiplied in later, so changing it keeps the mask.
    if (name == "outlineSlider" || name == "outlineDetailSlider" || name == "outlineThresholdSlider")
        releaseInkMask();
    // The selective area was chosen but no mask is drawn yet. The wizard opens and
    // parametersChanged() is held back; selectiveMaskApplied() calls it once there is a mask.
    if (name == "insideColorSegmentControl" && mInsideColor == 4 && selectiveMask.curves.empty())
    {
        openMaskWizard();
        syncControls();
        if (ownerCallback != nullptr)
            ownerCallback->layerStackChanged();
        return;
    }
    syncControls();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void StylizedWatercolor::imageListItemChosen(GenericImageList* list, int index)
{
    // Both lists report here, so the sender is told apart by pointer. A list whose panel has been
    // released matches neither, and both names stay as they are.
    const bool border = list != nullptr && borderList != nullptr && list == borderList->imageList;
    const bool paper = list != nullptr && paperChoicePanel != nullptr && list == paperChoicePanel->paperList;
    if (border)
        borderFileName = orCurrent(resourcenames::entryAt(bordersGroup, index), borderFileName);
    if (paper)
        edgeFileName = orCurrent(resourcenames::entryAt(backgroundsGroup, index), edgeFileName);
    publishSettings();
    // Only the slot whose name changed is dropped, so picking a border does not load the paper
    // again.
    if (border)
        cacheslots::drop(settingsLock, borderImage, borderGeneration);
    if (paper)
        cacheslots::drop(settingsLock, paperImage, paperGeneration);
    // The border's outline is part of the ink mask, so a new border needs a new mask. It is
    // dropped for a paper choice too.
    releaseInkMask();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void StylizedWatercolor::releaseControls()
{
    // After the base has released the controls these two pointers would dangle; the null values
    // make imageListItemChosen() and the loaders skip them.
    Layer::releaseControls();
    paperChoicePanel = nullptr;
    borderList = nullptr;
}

// ---- Selective mask ----

void StylizedWatercolor::openMaskWizard()
{
    if (ownerCallback != nullptr)
        ownerCallback->setActiveTool(nullptr);
    SxImageRgbaBytes* working = ownerCallback != nullptr ? ownerCallback->getWorkingImage() : nullptr;
    // The wizard needs a photograph to select from.
    if (working == nullptr || mainTabs.isEmpty())
        return;
    auto* wizard = new SelectiveMaskWizard(this);
    // Remembered before it opens, so the destructor can cut the wizard off if the style goes
    // first. The pointer turns null by itself when the wizard is deleted.
    maskWizard = wizard;
    // The wizard is given a copy, so closing it without applying leaves selectiveMask as it was.
    const SelectMaskData copy(selectiveMask);
    const SelectiveMaskOptions options;
    wizard->open(mainTabs[0], working, copy, options);
}

void StylizedWatercolor::selectiveMaskApplied(const SelectMaskData& data)
{
    // The panel deletes the wizard once it has reported.
    maskWizard = nullptr;
    if (ownerCallback != nullptr)
        ownerCallback->setActiveTool(nullptr);
    // The style's own mask may be passed in, in which case there is nothing to copy but the
    // publishing and the new render still follow. Otherwise just the strokes and curves are taken
    // over.
    if (&data != &selectiveMask)
    {
        selectiveMask.strokes = data.strokes;
        selectiveMask.curves = data.curves;
    }
    publishSettings();
    parametersChanged(nullptr);
}

void StylizedWatercolor::selectiveMaskOptionsApplied(const SelectiveMaskOptions&) {}

void StylizedWatercolor::selectiveMaskClosed()
{
    // Closing changes no setting, so unlike applying it neither publishes nor asks for a render.
    maskWizard = nullptr;
    if (ownerCallback != nullptr)
        ownerCallback->setActiveTool(nullptr);
}

void StylizedWatercolor::selectiveMaskControlChanged(juce::Component* control)
{
    controlChanged(control);
}

void StylizedWatercolor::applySelectiveMask(const SelectMaskData& data)
{
    selectiveMaskApplied(data);
}

void StylizedWatercolor::closeSelectiveMask()
{
    selectiveMaskClosed();
}

// ---- Keys ----

void StylizedWatercolor::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    settingsTable().save(set, *this);
    // Stored 0.5 higher, which loadParameters() takes off again: 0.25 is written as 0.75 and read
    // back as 0.25.
    set.setFloat("hueShift", hueShift + 0.5f);
    inkSettingsTable().save(set, *this);
    selectiveMask.save(set, "SelectiveMaskData");
}

void StylizedWatercolor::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    // A key that is missing keeps the paint fill and size as they are.
    const float fill = paintFill, size = paintSize;
    settingsTable().load(set, *this);
    inkSettingsTable().load(set, *this);
    if (! set.containsKey("paintFill"))
        paintFill = fill;
    if (! set.containsKey("paintSize"))
        paintSize = size;
    // Entry names are used without an extension, as in the default "Pictora-01", so a name saved
    // with one is cut to match.
    edgeFileName = resourcenames::withoutImageExtension(edgeFileName);
    borderFileName = resourcenames::withoutImageExtension(borderFileName);
    // The slider's range -50 .. 50, stored 0.5 higher; a missing key gives -0.5.
    hueShift = (float) stylesettings::checkedNumber(set.getDoubleValue("hueShift", 0.0), 1.0, -49.5, 50.5) - 0.5f;
    selectiveMask.load(set, "SelectiveMaskData");
    // The new names and values are published first, then the images made from the old ones are
    // dropped, and the controls follow last.
    publishSettings();
    releaseTextures();
    releaseInkMask();
    if (borderList != nullptr)
        borderList->setSelectedName(borderFileName);
    syncControls();
    Layer::loadParameters(set, options);
}

void StylizedWatercolor::loadLegacyParameters(const juce::StringArray& lines)
{
    // Cleared up front because the border line is optional: a list of fewer than 23 lines ends
    // with no border name instead of keeping the previous one.
    borderFileName = {};
    const auto text = [&lines](int i) { return i < lines.size() ? lines[i].trim() : juce::String(); };
    const auto value = [&text](int i) { return text(i).getDoubleValue(); };
    const auto number = [&value](int i) { return (float) value(i); };
    const auto colour = [&value](int first)
    {
        return packedFromChannels(lowByteOfTruncated(value(first)), lowByteOfTruncated(value(first + 1)),
                                  lowByteOfTruncated(value(first + 2)), lowByteOfTruncated(value(first + 3)));
    };
    mInsideColor = truncToInt(value(0));
    mWetEdge = number(1);
    mEdge = number(2);
    mVariation = number(3);
    mStrength = number(4);
    mOutline = number(5);
    mOutlineDetail = number(6);
    mOutlineThreshold = number(7);
    // This format holds the shift as it is, without the 0.5 offset of the "hueShift" key.
    hueShift = number(8);
    sepiaColor = colour(10);
    sepiaStrength = number(14);
    canvasColor = colour(16);
    edgeFileName = resourcenames::withoutImageExtension(text(20));
    if (lines.size() >= 22)
        saturation = number(21);
    if (lines.size() >= 23)
        borderFileName = resourcenames::withoutImageExtension(text(22));
    if (lines.size() >= 24)
        edgeCanvasTexture = number(23);
    publishSettings();
    releaseTextures();
    releaseInkMask();
    if (borderList != nullptr)
        borderList->setSelectedName(borderFileName);
    syncControls();
    Layer::loadLegacyParameters(lines);
}

// ---- Caches and the full-size switch ----

void StylizedWatercolor::sourceImageChanged()
{
    // After the base has reacted, the paint layer, ink mask, paper and border are all dropped, so
    // the next render makes them anew for the new picture.
    Layer::sourceImageChanged();
    releasePaintLayer();
    releaseInkMask();
    releaseTextures();
}

void StylizedWatercolor::releaseRenderCaches(SxImageRgbaBytes*, bool)
{
    // Goes further than a changed source: the selective mask is emptied as well, so area 4 has no
    // curves until a new mask is applied. Both arguments are ignored.
    sourceImageChanged();
    selectiveMask.clear();
    publishSettings();
}

// Moves the mask from preview to full-size coordinates. With a preview of 1000 x 750 and a full
// image of 4000 x 3000, a point at (100, 50) goes to (400, 200). The preview size is the divisor,
// hence the test for values above zero. The caches are dropped even when an image is null.
void StylizedWatercolor::beginFullResolution(SxImageRgbaBytes* preview, SxImageRgbaBytes* full)
{
    sourceImageChanged();
    if (preview != nullptr && full != nullptr && preview->width > 0 && preview->height > 0)
        selectiveMask.scaleToSize({ (float) full->width, (float) full->height },
                                  { (float) preview->width, (float) preview->height });
    publishSettings();
}

// The reverse step, with the full size as the divisor: (400, 200) returns to (100, 50). Each begin
// needs exactly one end with the same two images, or the mask stays at the wrong scale.
void StylizedWatercolor::endFullResolution(SxImageRgbaBytes* preview, SxImageRgbaBytes* full)
{
    sourceImageChanged();
    if (preview != nullptr && full != nullptr && full->width > 0 && full->height > 0)
        selectiveMask.scaleToSize({ (float) preview->width, (float) preview->height },
                                  { (float) full->width, (float) full->height });
    // The scaled mask is among the edited settings, so it reaches the renders only after this
    // call.
    publishSettings();
}
