// The snow style's parameters, life cycle, page and keys.

#include "effects/snow/Snow.h"

#include "core/ResourceArchive.h"
#include "core/SxImageAlphaByte.h"
#include "effects/shared/ResourceEntryNames.h"
#include "effects/shared/StyleColours.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"

VARN_REGISTER_EFFECT_STYLE(Snow);

namespace
{
template <typename Image>
void freeImage(Image*& image)
{
    if (image != nullptr)
        image->release();
    image = nullptr;
}

// A stored texture name: without its extension and group folder; an
// unreadable one becomes the group's first entry.
juce::String storedTextureName(const juce::String& stored, const char* folder, const char* group)
{
    juce::String name = resourcenames::withoutImageExtension(stored);
    if (name.startsWith(folder))
        name = name.substring((int) strlen(folder));
    if (name == "a-none" || name.isEmpty())
        name = resourcenames::firstEntry(group);
    return name;
}
}

Snow::Snow()
{
    resetParameters();
}

Snow::~Snow()
{
    freeMist();
    freeSnow();
    freeResults();
}

void Snow::freeMist()
{
    freeImage(mistTexture);
}

void Snow::freeSnow()
{
    freeImage(snowTexture);
    freeImage(fittedSnow);
}

void Snow::freeResults()
{
    freeImage(snowResult);
    freeImage(snowFreeResult);
}

Layer* Snow::newInstance()
{
    return new Snow();
}

juce::String Snow::getStyleName() const
{
    return "Flurrion";
}

int Snow::getMainTabCount() const
{
    return 0;
}

void Snow::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Snow::resetParameters()
{
    freeMist();
    grungeFileName = "cloud-01";
    snowFileName = "1";
    strength = 0.75f;
    rainFade = 0.5f;
    textureStrength = 0.5f;
    saturationStrength = 0.73f;
    brightnessStrength = 0.5f;
    contrastStrength = 0.5f;
    spotlightStrength = 0.7f;
    vingetteColorStrength = 0.25f;
    vingetteColor = 0x000000ffu;
    randomizeParameters();
}

void Snow::randomizeParameters()
{
    freeMist();
    freeSnow();
    // A group without entries leaves its name as it is.
    const auto pick = [](juce::String& name, const char* group) {
        if (const juce::String picked = resourcenames::randomEntry(group); picked.isNotEmpty())
            name = picked;
    };
    pick(grungeFileName, mistGroup);
    pick(snowFileName, snowGroup);
    strength = 0.55f + 0.45f * randomFloat();
    rainFade = 0.45f + 0.45f * randomFloat();
    textureStrength = 0.2f + 0.4f * randomFloat();
    saturationStrength = 0.4f + 0.6f * randomFloat();
    brightnessStrength = 0.5f + 0.4f * randomFloat();
    contrastStrength = 0.2f + 0.5f * randomFloat();
    spotlightStrength = 0.2f + 0.8f * randomFloat();
    vingetteColorStrength = 0.25f + 0.5f * randomFloat();
    if (! mainTabs.isEmpty())
        syncControls();
}

// ---------------------------------------------------------------------------
// Page and tool strip.

SxLabelImageListSlider* Snow::addTextureRow(SxMainTabComponent& page, const char* name, const char* label,
                                            float& value, const char* thumbnails, const char* title,
                                            const char* sliderTooltip, const char* listTooltip)
{
    auto* row = new SxLabelImageListSlider(name, nullptr, label, thumbnails, title, false, false,
                                           "0, 0, left + parent.width, top + parent.height", true, true, false);
    row->setValuePointer(&value);
    row->addLayerListener(this);
    row->imageList->listener = this;
    row->slider->setTooltip(sliderTooltip);
    if (auto* toggle = row->imageList->getToggleButton())
        toggle->setTooltip(listTooltip);
    page.addControl(row);
    return row;
}

void Snow::buildControls()
{
    Layer::buildControls();
    auto* page = mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image pressed = BuiltInArtwork::getImage("flurrionAdjustTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("flurrionAdjustTab"), pressed, pressed);

    const auto addSlider = [this, page](const char* name, const char* label, float& value, const char* tooltip) {
        auto* row = new SxLabelSlider(name, nullptr, label, 0);
        row->setValuePointer(&value);
        row->addLayerListener(this);
        row->slider->setTooltip(tooltip);
        page->addControl(row);
    };
    addSlider("saturationSlider", "Image Color", saturationStrength,
              "Move this slider right to add more of the original color back into the image.");
    addSlider("brightnessSlider", "Whiten Scene", brightnessStrength,
              "Adjust how frosty the picture appears by moving this slider right.");
    addSlider("contrastSlider", "Contrast", contrastStrength, "Deepens the dark areas in the image.");
    snowList = addTextureRow(*page, "snowStrengthImageListSlider", "Snow Strength", strength, "Thumbnail_Snow", "Snow",
                             "Adjusts the opacity of the snow.",
                             "Choose a snow style varying from light to heavy snow fall.");
    addSlider("fadeStrengthSlider", "Snow Fade", rainFade,
              "Choose how much of your image is covered by snow. Move the slider right to bring falling snow closer "
              "to the ground.");
    cloudList = addTextureRow(*page, "cloudStrengthImageListSlider", "Cloud Strength", textureStrength,
                              "Thumbnail_Mist", "Cloud", "Adjusts the opacity of the clouds.",
                              "Choose a cloud style to use on your image.");
    page->layoutControls();
    syncControls();
}

juce::Component* Snow::buildToolPanel()
{
    return brushPanel.build(*this, *this);
}

void Snow::releaseControls()
{
    Layer::releaseControls();
    brushPanel.rememberCurrentTool();
    brushPanel.destroyTools();
    brushPanel.forget();
    snowList = nullptr;
    cloudList = nullptr;
}

void Snow::syncControls()
{
    Layer::syncControls();
    if (snowList != nullptr)
        snowList->selectImageByName(snowFileName);
    if (cloudList != nullptr)
        cloudList->selectImageByName(grungeFileName);
}

void Snow::controlChanged(juce::Component* control)
{
    if (brushPanel.handleControl(control))
        return;
    syncControls();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

bool Snow::handleKeyPress(const juce::KeyPress& key)
{
    return brushPanel.handleKey(key, *this);
}

void Snow::imageListItemChosen(GenericImageList* list, int index)
{
    if (list == nullptr)
        return;
    const bool snow = snowList != nullptr && list == snowList->imageList;
    const bool cloud = cloudList != nullptr && list == cloudList->imageList;
    const juce::String name = resourcenames::entryAt(snow ? snowGroup : mistGroup, index);
    // A pick outside its group is ignored.
    if ((! snow && ! cloud) || name.isEmpty())
        return;
    if (snow)
    {
        freeSnow();
        snowFileName = name;
    }
    else
    {
        freeMist();
        grungeFileName = name;
    }
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

// ---------------------------------------------------------------------------
// Keys.

void Snow::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    if (grungeFileName.isNotEmpty())
        set.setString("grungeFileName", grungeFileName);
    if (snowFileName.isNotEmpty())
        set.setString("snowFileName", snowFileName);
    set.setFloat("strength", strength);
    set.setFloat("rainFade", rainFade);
    set.setFloat("textureStrength", textureStrength);
    set.setFloat("saturationStrength", saturationStrength);
    set.setFloat("brightnessStrength", brightnessStrength);
    set.setFloat("contrastStrength", contrastStrength);
    set.setFloat("spotlightStrength", spotlightStrength);
    saveColourKeys(set, "vingetteColor", vingetteColor);
    set.setFloat("vingetteColorStrength", vingetteColorStrength);
}

void Snow::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    freeMist();
    freeSnow();
    grungeFileName = storedTextureName(set.getValue("grungeFileName", {}), "Mist/", mistGroup);
    snowFileName = storedTextureName(set.getValue("snowFileName", {}), "Snow/", snowGroup);
    const auto number = [&set](const char* key) { return (float) set.getDoubleValue(key, 0.0); };
    strength = number("strength");
    rainFade = number("rainFade");
    textureStrength = number("textureStrength");
    saturationStrength = number("saturationStrength");
    brightnessStrength = number("brightnessStrength");
    contrastStrength = number("contrastStrength");
    spotlightStrength = number("spotlightStrength");
    vingetteColor = loadColourKeys(set, "vingetteColor");
    vingetteColorStrength = number("vingetteColorStrength");
    syncControls();
    Layer::loadParameters(set, options);
}

// ---------------------------------------------------------------------------
// Caches and the brush mask.

void Snow::releaseRenderCaches(SxImageRgbaBytes* image, bool)
{
    freeResults();
    freeMist();
    freeSnow();
    brushPanel.state.replaceMask(image != nullptr ? image->width : 0, image != nullptr ? image->height : 0);
}

void Snow::sourceImageChanged()
{
    freeMist();
    freeSnow();
    freeResults();
}

void Snow::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::beginFullResolution(image, settings);
    if (settings != nullptr)
        brushPanel.state.resizeMask(settings->width, settings->height);
}

void Snow::endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::endFullResolution(image, settings);
    if (image != nullptr)
        brushPanel.state.resizeMask(image->width, image->height);
}

SxImageAlphaByte* Snow::brushMask()
{
    return brushPanel.state.brushMask;
}

SxImageAlphaByte* Snow::getBrushMask()
{
    return brushMask();
}
