/*
 * Gives the picture a soft-light glow and then a warm tone. Reset and randomise hand the tone
 * colour to shared tone-look helpers, while save and load handle its keys here and pass the rest
 * to Sepia_Overlay. At render time applyLook works in place: it blurs the picture into a second
 * buffer, blends that with the picture and tones the result by colour and strength.
 */
#include "effects/softglow/Shadow_Medium_SoftLight.h"

#include "effects/shared/StyleColours.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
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
    // During construction this call reaches this class's version, never an override in a further
    // derived class.
    resetParameters();
}

Layer* Shadow_Medium_SoftLight::newInstance()
{
    return new Shadow_Medium_SoftLight();
}

void Shadow_Medium_SoftLight::resetParameters()
{
    resetToneLook(sepiaColor, 0.5f);
}

void Shadow_Medium_SoftLight::randomizeParameters()
{
    randomizeToneLook(sepiaColor, toneColours, 0.5f, 0.4f);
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
    buildToneLookPage(sepiaColor, "Adds a light glow to the image then combines it with warm tones for atmosphere. Move slider right to increase tone strength.");
}

void Shadow_Medium_SoftLight::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    saveDottedColourKeys(set, "sepiaColor", sepiaColor);
    Sepia_Overlay::saveParameters(set, options);
}

void Shadow_Medium_SoftLight::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    sepiaColor = loadDottedColourKeys(set, "sepiaColor");
    Sepia_Overlay::loadParameters(set, options);
}

void Shadow_Medium_SoftLight::applyLook(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const float s = context != nullptr ? context->scale : 1.0f;
    {
        SxImageRgbaBytes blurred(image.width, image.height);
        // The blur follows the render scale, so scale 1 gives 6 and scale 0.5 gives 3; without a
        // context the scale counts as 1.
        blurRgbaBox(image, blurred, s * 6.0f);
        blendSoftLight(image, image, blurred);
    }
    // The tone does not drop out at the low end: strength 0 still gives 0.2, 0.5 gives 0.425 and 1
    // gives 0.65.
    toneWithColor(image, sepiaColor, nullptr, strength * 0.45f + 0.2f);
}
