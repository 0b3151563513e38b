// The rain style's parameters, life cycle and keys.

#include "effects/rain/RainScreen.h"

#include "core/ResourceArchive.h"
#include "core/SxImageAlphaByte.h"
#include "effects/shared/StyleColours.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/PackedColour.h"
#include "ui/controls/SxLabelImageListSlider.h"

#include <cmath>

VARN_REGISTER_EFFECT_STYLE(RainScreen);

namespace
{
template <typename Image>
void freeImage(Image*& image)
{
    if (image != nullptr)
        image->release();
    image = nullptr;
}

juce::String firstCloudName()
{
    const juce::StringArray names = resourceEntryNames(RainScreen::cloudGroup, false);
    return names.isEmpty() ? juce::String() : names[0];
}
}

RainScreen::RainScreen()
{
    brushPanel.state.brushSize = 40.0f;
    brushPanel.state.brushStrength = 0.5f;
    resetParameters();
}

RainScreen::~RainScreen()
{
    freeImage(cloudTexture);
    freeImage(rainStreakImage);
    freeImage(dryResult);
    freeImage(rainResult);
}

Layer* RainScreen::newInstance()
{
    return new RainScreen();
}

juce::String RainScreen::getStyleName() const
{
    return "Rain Showers";
}

int RainScreen::getMainTabCount() const
{
    return 0;
}

void RainScreen::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void RainScreen::freeCloudTexture()
{
    freeImage(cloudTexture);
}

void RainScreen::freeResults()
{
    freeImage(dryResult);
    freeImage(rainResult);
}

void RainScreen::freeStreaks()
{
    freeImage(rainStreakImage);
}

void RainScreen::resetParameters()
{
    freeCloudTexture();
    grungeFileName = "cloud-01";
    strength = 0.75f;
    rainThickness = 0.5f;
    rainLength = 0.5f;
    rainAngle = 0.0f;
    rainFade = 0.5f;
    textureStrength = 0.5f;
    saturationStrength = 0.73f;
    brightnessStrength = 0.5f;
    contrastStrength = 0.5f;
    spotlightStrength = 0.7f;
    toneColor = packedFromChannels(70, 30, 0, 255);
    toneColorStrength = 0.25f;
    rainColor = packedFromChannels(127, 127, 127, 255);
    vingetteColor = packedFromChannels(0, 0, 0, 255);
    vingetteColorStrength = 0.25f;
    randomizeParameters();
}

void RainScreen::randomizeParameters()
{
    freeCloudTexture();
    {
        const float r = randomFloat();
        const juce::StringArray names = resourceEntryNames(cloudGroup, false);
        if (! names.isEmpty())
            grungeFileName = names[juce::jlimit(0, names.size() - 1, (int) (r * (float) names.size()))];
    }
    strength = 0.4f + 0.45f * randomFloat();
    rainThickness = randomFloat();
    rainLength = randomFloat();
    rainAngle = -0.25f + 0.5f * randomFloat();
    rainFade = 0.35f + 0.45f * randomFloat();
    textureStrength = 0.2f + 0.45f * randomFloat();
    saturationStrength = 0.4f + 0.6f * randomFloat();
    brightnessStrength = 0.25f + 0.5f * randomFloat();
    contrastStrength = 0.2f + 0.8f * randomFloat();
    spotlightStrength = 0.55f + 0.45f * randomFloat();
    toneColorStrength = 0.25f + 0.5f * randomFloat();
    toneColor = randomStyleColour(toneColor, 85.0f, 30.0f);
    rainColor = randomStyleColour(rainColor, 15.0f, 120.0f);
    vingetteColor = packedFromChannels(0, 0, 0, 255);
    vingetteColorStrength = 0.25f + 0.5f * randomFloat();
    freeStreaks();
    if (! mainTabs.isEmpty())
        syncControls();
}

// ---------------------------------------------------------------------------
// Keys.

juce::String RainScreen::normalisedCloudName(const juce::String& stored)
{
    juce::String name = stored;
    if (name.isNotEmpty() && (name.endsWithIgnoreCase(".jpg") || name.endsWithIgnoreCase(".png")))
        name = name.dropLastCharacters(4);
    if (name.contains("RainBackground/"))
        name = name.replace("RainBackground/", "");
    if (name == "a-none" || name.isEmpty())
        name = firstCloudName();
    return name;
}

void RainScreen::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    if (grungeFileName.isNotEmpty())
        set.setString("grungeFileName", grungeFileName);
    set.setFloat("strength", strength);
    set.setFloat("rainThickness", rainThickness);
    set.setFloat("rainLength", rainLength);
    set.setFloat("rainAngle", rainAngle);
    set.setFloat("rainFade", rainFade);
    set.setFloat("textureStrength", textureStrength);
    set.setFloat("saturationStrength", saturationStrength);
    set.setFloat("brightnessStrength", brightnessStrength);
    set.setFloat("contrastStrength", contrastStrength);
    set.setFloat("spotlightStrength", spotlightStrength);
    saveColourKeys(set, "toneColor", toneColor);
    set.setFloat("toneColorStrength", toneColorStrength);
    saveColourKeys(set, "rainColor", rainColor);
    saveColourKeys(set, "vingetteColor", vingetteColor);
    set.setFloat("vingetteColorStrength", vingetteColorStrength);
}

void RainScreen::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    freeStreaks();
    freeCloudTexture();
    freeResults();
    grungeFileName = normalisedCloudName(set.getValue("grungeFileName", juce::String()));
    const auto number = [&set](const char* key) {
        const double v = set.getDoubleValue(key, 0.0);
        return std::isfinite(v) ? (float) v : 0.0f;
    };
    strength = number("strength");
    rainThickness = number("rainThickness");
    rainLength = number("rainLength");
    rainAngle = number("rainAngle");
    rainFade = number("rainFade");
    textureStrength = number("textureStrength");
    saturationStrength = number("saturationStrength");
    brightnessStrength = number("brightnessStrength");
    contrastStrength = number("contrastStrength");
    spotlightStrength = number("spotlightStrength");
    toneColor = loadColourKeys(set, "toneColor");
    toneColorStrength = number("toneColorStrength");
    rainColor = loadColourKeys(set, "rainColor");
    vingetteColor = loadColourKeys(set, "vingetteColor");
    vingetteColorStrength = number("vingetteColorStrength");
    if (cloudImageListSlider != nullptr)
        cloudImageListSlider->selectImageByName(grungeFileName);
    syncControls();
    Layer::loadParameters(set, options);
}

// ---------------------------------------------------------------------------
// Caches and the brush mask.

void RainScreen::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    freeResults();
    brushPanel.state.replaceMask(image != nullptr ? image->width : 0, image != nullptr ? image->height : 0);
    freeStreaks();
}

void RainScreen::sourceImageChanged()
{
    Layer::sourceImageChanged();
    freeCloudTexture();
    freeResults();
    freeStreaks();
}

void RainScreen::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::beginFullResolution(image, settings);
    if (settings != nullptr)
        brushPanel.state.resizeMask(settings->width, settings->height);
}

void RainScreen::endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::endFullResolution(image, settings);
    if (image != nullptr)
        brushPanel.state.resizeMask(image->width, image->height);
}

SxImageAlphaByte* RainScreen::getBrushMask()
{
    return brushMask();
}

SxImageAlphaByte* RainScreen::brushMask()
{
    return brushPanel.state.brushMask;
}
