#include "effects/infrared/NIR.h"

#include "core/ResourceArchive.h"
#include "effects/shared/StyleColours.h"
#include "effects/shared/StyleControlRows.h"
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
    const int dominant = juce::jlimit(0, 2, (int) (randomFloat() * 2.99999f));
    const float sign = randomFloat() <= 0.5f ? -1.0f : 1.0f;
    float d, g;
    if (positive)
    {
        d = randomFloat() * 0.25f + 0.75f;
        g = randomFloat();
    }
    else if (!second)
    {
        d = (float) ((double) sign * ((double) randomFloat() * 0.25 + 0.75));
        if (d < 0.0f)
            d *= 0.5f;
        g = randomFloat() * 0.55f + 0.25f;
    }
    else
    {
        d = (float) ((double) sign * ((double) randomFloat() * 0.125 + 0.875));
        g = randomFloat();
    }
    float* weights[3] = { &red, &green, &blue };
    float* others[2];
    for (int c = 0, k = 0; c < 3; ++c)
        if (c != dominant)
            others[k++] = weights[c];
    *weights[dominant] = d;
    *others[0] = (1.0f - d) * g;
    *others[1] = (1.0f - d) * (1.0f - g);
}

// A stored grain name without a ".jpg" or ".png" ending, in any letter case.
juce::String grainEntryName(const juce::String& stored)
{
    if (stored.endsWithIgnoreCase(".jpg") || stored.endsWithIgnoreCase(".png"))
        return stored.dropLastCharacters(4);
    return stored;
}
}

// ---------------------------------------------------------------------------
// Life cycle and parameters.

NIR::NIR()
{
    grainFileName = {};
    grainImage = nullptr;
    toneColor = 0;
    toneColor2 = 0;
    grainList = nullptr;
    resetParameters();
}

NIR::~NIR()
{
    releaseGrainImage();
}

Layer* NIR::newInstance()
{
    return new NIR();
}

void NIR::releaseGrainImage()
{
    if (grainImage != nullptr)
        grainImage->release();
    grainImage = nullptr;
}

void NIR::resetParameters()
{
    releaseGrainImage();
    grainFileName = "Grain-01";
    grainStrength = 0.0f;
    preSaturateStrength = 0.35f;
    redColorOutsideStrength = 0.2f;
    greenColorOutsideStrength = 0.2f;
    blueColorOutsideStrength = 0.6f;
    red2 = 0.2f;
    green2 = 0.2f;
    blue2 = 0.6f;
    contrastOutsideStrength = 0.25f;
    brightnessStrength = 0.0f;
    details = 0.8f;
    dreamy = 0.0f;
    toneColorStrength = 1.0f;
    tone2ColorStrength = 1.0f;
    toneColor = packedFromChannels(225, 85, 65, 255);
    toneColor2 = packedFromChannels(55, 155, 25, 255);
    infraredStyle = 1;
    vignetteStrength = 0.25f;
    randomizeParameters();
}

void NIR::randomizeParameters()
{
    releaseGrainImage();
    const float r = randomFloat();
    const juce::StringArray names = resourceEntryNames(grainGroup, false);
    const int count = resourceEntryCount(grainGroup);
    if (count > 0 && !names.isEmpty())
        grainFileName = names[juce::jlimit(0, names.size() - 1, (int) (r * (float) count))];
    contrastOutsideStrength = randomFloat() * 0.35f;
    brightnessStrength = 0.0f;
    grainStrength = randomFloat() * 0.35f;
    vignetteStrength = randomFloat() * 0.35f;
    dreamy = randomFloat() * 0.75f;
    randomizeChannelMix();
    randomizeColors();
    if (!mainTabs.isEmpty())
        syncControls();
}

void NIR::randomizeChannelMix()
{
    const bool positive = infraredStyle != 0;
    randomizeMix(redColorOutsideStrength, greenColorOutsideStrength, blueColorOutsideStrength, positive, false);
    randomizeMix(red2, green2, blue2, positive, true);
    preSaturateStrength = randomFloat() * 0.6f + 0.2f;
    details = randomFloat() * 0.6f + 0.2f;
}

void NIR::randomizeColors()
{
    const int row = juce::jlimit(0, 10, (int) ((double) randomFloat() * 10.999999));
    const TonePair& pair = toneColorPairs[row];
    toneColor = packedFromChannels(pair.main[0], pair.main[1], pair.main[2], 255);
    toneColor2 = packedFromChannels(pair.secondary[0], pair.secondary[1], pair.secondary[2], 255);
    if (randomFloat() > 0.5f)
        std::swap(toneColor, toneColor2);
    toneColorStrength = randomFloat() * 0.35f + 0.5f;
    tone2ColorStrength = randomFloat() * 0.35f + 0.5f;
}

juce::String NIR::getStyleName() const
{
    return "Glowchrome";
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
    auto* row = new SxComponent();
    sxSetSize(*row, width, 27);
    auto* button = new SxThreeImageButton("TwoToneRandomButton", caption, true);
    button->setBounds(5, 0, width - 10, 27);
    button->setTooltip(tooltip);
    button->addListener(this);
    row->addAndMakeVisible(button);
    page->addControl(row);
    return button;
}

void NIR::buildControls()
{
    Layer::buildControls();
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image selected = BuiltInArtwork::getImage("glowchromeTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("glowchromeTabNormal"), selected, selected);
    page->reset(5, 5);

    const auto addSlider = [this, page](const char* name, const char* label, float* value, const char* tooltip)
    { page->addControl(makeLabelSlider(*this, name, label, value, tooltip)); };
    const auto addColourSlider = [this, page](const char* name, const char* label, uint32_t* colour, float* value,
                                              const char* tooltip)
    {
        auto* row = new SxColorChipSelectionSlider(name, nullptr, label, colour, false, false);
        row->setValuePointer(value);
        row->addLayerListener(this);
        row->controlCallback = this;
        row->slider->setTooltip(tooltip);
        row->colourPicker->setTooltip("Select a new color.");
        page->addControl(row);
    };

    randomizeFilterButton =
        addRandomButton(page, "Randomize Filter",
                        "Randomizes the Blowout and Detail sliders for quick light changes. Use this filter to vary "
                        "light reflecting from textures, plants, skin and other objects in your image.");
    addSlider("preSaturateSlider", "Blowout", &preSaturateStrength,
              "Use this to blow out infrared highlights for a stunning and bright effect.");
    addSlider("detailsSlider", "Detail", &details, "Move slider right to bring out more detail in the image.");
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
    addSlider("dreamySlider", "Dreamy", &dreamy, "Gives the image a soft dreamy effect.");
    addSlider("contrastOutsideSlider", "Contrast", &contrastOutsideStrength,
              "Brighten highlights and darken shadows in the image. Move slider right to increase contrast "
              "strength.");

    grainList = new SxLabelImageListSlider("grainSlider", page, "Grain Strength", grainThumbnailGroup, "Grain", false,
                                           false, "0, 0, left + parent.width, top + parent.height", true, true, false);
    grainList->setValuePointer(&grainStrength);
    grainList->addLayerListener(this);
    grainList->imageList->listener = this;
    grainList->slider->setTooltip("Add interest to the image by choosing a darkroom style grain. Move slider right to "
                                  "increase grain opacity.");
    if (auto* button = grainList->imageList->getToggleButton())
        button->setTooltip("Choose a darkroom style grain.");
    page->addControl(grainList);

    page->layoutControls();
    syncControls();
}

void NIR::releaseControls()
{
    Layer::releaseControls();
    grainList = nullptr;
    randomizeFilterButton = nullptr;
    randomizeColorsButton = nullptr;
}

void NIR::controlChanged(juce::Component* control)
{
    if (control != nullptr && control == randomizeFilterButton)
        randomizeChannelMix();
    else if (control != nullptr && control == randomizeColorsButton)
        randomizeColors();
    syncControls();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void NIR::syncControls()
{
    Layer::syncControls();
    if (grainList != nullptr)
        grainList->selectImageByName(grainFileName);
}

void NIR::imageListItemChosen(GenericImageList*, int index)
{
    // The render may be using the grain that a choice releases.
    LayerAppServices::get().waitForPreviewRender();
    releaseGrainImage();
    const juce::StringArray names = resourceEntryNames(grainGroup, false);
    if (index >= 0 && index < names.size())
        grainFileName = names[index];
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

// ---------------------------------------------------------------------------
// Keys.

void NIR::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    if (grainFileName.isNotEmpty())
        set.setString("grainFileName", grainFileName);
    set.setFloat("grainStrength", grainStrength);
    set.setFloat("preSaturateStrength", preSaturateStrength);
    set.setFloat("redColorOutsideStrength", redColorOutsideStrength);
    set.setFloat("greenColorOutsideStrength", greenColorOutsideStrength);
    set.setFloat("blueColorOutsideStrength", blueColorOutsideStrength);
    set.setFloat("red2", red2);
    set.setFloat("green2", green2);
    set.setFloat("blue2", blue2);
    set.setFloat("contrastOutsideStrength", contrastOutsideStrength);
    set.setFloat("brightnessStrength", brightnessStrength);
    set.setFloat("details", details);
    set.setFloat("dreamy", dreamy);
    set.setFloat("toneColorStrength", toneColorStrength);
    set.setFloat("tone2ColorStrength", tone2ColorStrength);
    saveColourKeys(set, "toneColor", toneColor);
    saveColourKeys(set, "toneColor2", toneColor2);
    set.setFloat("infraredStyle", (float) infraredStyle);
    set.setFloat("vignetteStrength", vignetteStrength);
}

void NIR::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    releaseGrainImage();
    const auto number = [&set](const char* key) { return (float) set.getDoubleValue(key, 0.0); };
    grainStrength = number("grainStrength");
    grainFileName = grainEntryName(set.getValue("grainFileName", juce::String()));
    if (grainFileName.isEmpty() || grainFileName == "a-none")
    {
        const juce::StringArray names = resourceEntryNames(grainGroup, false);
        grainFileName = names.isEmpty() ? juce::String() : names[0];
        grainStrength = 0.0f;
    }
    preSaturateStrength = number("preSaturateStrength");
    redColorOutsideStrength = number("redColorOutsideStrength");
    greenColorOutsideStrength = number("greenColorOutsideStrength");
    blueColorOutsideStrength = number("blueColorOutsideStrength");
    red2 = number("red2");
    green2 = number("green2");
    blue2 = number("blue2");
    contrastOutsideStrength = number("contrastOutsideStrength");
    brightnessStrength = number("brightnessStrength");
    details = number("details");
    dreamy = number("dreamy");
    toneColorStrength = number("toneColorStrength");
    tone2ColorStrength = number("tone2ColorStrength");
    toneColor = loadColourKeys(set, "toneColor");
    toneColor2 = loadColourKeys(set, "toneColor2");
    const double style = set.getDoubleValue("infraredStyle", 0.0);
    infraredStyle = std::isfinite(style) ? (int) juce::jlimit(-1.0e9, 1.0e9, style) : 0;
    vignetteStrength = number("vignetteStrength");
    if (grainList != nullptr)
        grainList->selectImageByName(grainFileName);
    syncControls();
    Layer::loadParameters(set, options);
}
