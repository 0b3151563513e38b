#include "effects/softglow/Shadow_Medium_SoftLight.h"

#include "effects/shared/StyleColours.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(Shadow_Medium_SoftLight);

namespace
{
// Tone colours (red, green, blue) drawn by int(r x 10).
const uint8_t toneColours[10][3] = { { 139, 30, 30 }, { 139, 99, 30 }, { 139, 119, 30 }, { 129, 25, 25 }, { 129, 89, 25 }, { 119, 22, 76 }, { 149, 33, 98 }, { 109, 48, 81 }, { 129, 40, 40 }, { 139, 28, 91 } };
}

Shadow_Medium_SoftLight::Shadow_Medium_SoftLight()
{
    resetParameters();
}

Layer* Shadow_Medium_SoftLight::newInstance()
{
    return new Shadow_Medium_SoftLight();
}

void Shadow_Medium_SoftLight::resetParameters()
{
    Sepia_Overlay::resetParameters();
    strength = 0.5f;
    sepiaColor = SxImageRgbaBytes::packPixel(255, 170, 130, 0);
}

void Shadow_Medium_SoftLight::randomizeParameters()
{
    Sepia_Overlay::randomizeParameters();
    strength = randomFloat() * 0.5f + 0.4f;
    const int row = juce::jlimit(0, 9, (int) (randomFloat() * 10.0f));
    sepiaColor = SxImageRgbaBytes::packPixel(255, toneColours[row][0], toneColours[row][1], toneColours[row][2]);
    if (! mainTabs.isEmpty())
        syncControls();
}

juce::String Shadow_Medium_SoftLight::getStyleName() const
{
    return "Warm Glow";
}

bool Shadow_Medium_SoftLight::hasSaturationControl() const
{
    return true;
}

int Shadow_Medium_SoftLight::getMainTabCount() const
{
    return 0;
}

void Shadow_Medium_SoftLight::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Shadow_Medium_SoftLight::buildControls()
{
    auto* page = beginAdjustPage();
    if (page == nullptr)
        return;
    strengthSlider = addChipRow(*page, "strengthSlider", "Strength", sepiaColor, strength,
                                "Adds a light glow to the image then combines it with warm tones for atmosphere. Move slider right to increase tone strength.",
                                "Select a tone color");
    addVignetteRow(*page);
    finishAdjustPage(*page);
}

void Shadow_Medium_SoftLight::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    saveDotColourKeys(set, "sepiaColor", sepiaColor);
    Sepia_Overlay::saveParameters(set, options);
}

void Shadow_Medium_SoftLight::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    sepiaColor = loadDotColourKeys(set, "sepiaColor");
    Sepia_Overlay::loadParameters(set, options);
}

void Shadow_Medium_SoftLight::applyLook(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const float s = context != nullptr ? context->scale : 1.0f;
    {
        SxImageRgbaBytes blurred(image.width, image.height);
        blurRgbaBox(image, blurred, s * 6.0f);
        blendSoftLight(image, image, blurred);
    }
    toneWithColor(image, sepiaColor, nullptr, strength * 0.45f + 0.2f);
}
