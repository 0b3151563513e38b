/*
 * Raises contrast by overlaying the picture on itself, then blends part of the original back in;
 * the shared soft-glow layer supplies the strength and its slider.
 */
#include "effects/softglow/Hard_Light.h"

#include "imaging/BlendModes.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(Hard_Light);

Hard_Light::Hard_Light()
{
    resetParameters();
}

Layer* Hard_Light::newInstance()
{
    return new Hard_Light();
}

juce::String Hard_Light::getStyleName() const
{
    return "Morning Light";
}

bool Hard_Light::hasSaturationControl() const
{
    return false;
}

int Hard_Light::getMainTabCount() const
{
    return 0;
}

void Hard_Light::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Hard_Light::buildControls()
{
    buildSimplePage("Renders a sunlit effect to your image. Move slider right to increase effect strength.");
}

void Hard_Light::applyLook(SxImageRgbaBytes& image, LayerRenderContext*)
{
    SxImageRgbaBytes copy(image);
    blendOverlay(image, image, copy);
    // The weight is the share of the original: 0.8 at strength 0, 0.4 at 0.5 and none at 1.
    image.mixWith(copy, nullptr, 1.0f - (strength * 0.8f + 0.2f));
}
