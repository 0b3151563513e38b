/*
 * Adds a white bloom over the bright parts of the picture, as one look on top of the shared
 * soft-glow layer, which supplies the strength value, the page and the steps around applyLook.
 */
#include "effects/softglow/Color_Glow.h"

#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(Color_Glow);

Color_Glow::Color_Glow()
{
    resetParameters();
}

Layer* Color_Glow::newInstance()
{
    return new Color_Glow();
}

juce::String Color_Glow::getStyleName() const
{
    return "Dreamy Photo";
}

bool Color_Glow::hasSaturationControl() const
{
    return true;
}

int Color_Glow::getMainTabCount() const
{
    return 0;
}

void Color_Glow::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Color_Glow::buildControls()
{
    buildSimplePage("Renders a dreamy-like quality to the image. Move slider right to increase effect strength.");
}

void Color_Glow::applyLook(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const float s = context != nullptr ? context->scale : 1.0f;
    // Scale 2 gives a glow size of 21, and strength 1 an amount of 0.75.
    addBrightGlow(image, image, white, 0.25f, s * 10.5f, strength * 0.75f);
}
