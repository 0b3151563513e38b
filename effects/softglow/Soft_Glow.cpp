/*
 * Lightens a contrasted blur of the picture with the original, turns the result grey and overlays
 * it with the original again. Reset and randomise let Sepia_Overlay set the shared fields first
 * and then put their own strength and glow size over them, the two settings applyLook reads.
 */
#include "effects/softglow/Soft_Glow.h"

#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Tone.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(Soft_Glow);

Soft_Glow::Soft_Glow()
{
    resetParameters();
}

Layer* Soft_Glow::newInstance()
{
    return new Soft_Glow();
}

void Soft_Glow::resetParameters()
{
    Sepia_Overlay::resetParameters();
    strength = 0.75f;
    glowSize = 0.65f;
}

void Soft_Glow::randomizeParameters()
{
    Sepia_Overlay::randomizeParameters();
    // Draws from 0 to 1 land between 0.2 and 1.0, so neither value is drawn near zero.
    strength = randomFloat() * 0.8f + 0.2f;
    glowSize = randomFloat() * 0.8f + 0.2f;
    if (! mainTabs.isEmpty())
        syncControls();
}

juce::String Soft_Glow::getStyleName() const
{
    return "Day Dream";
}

juce::String Soft_Glow::getStyleLongName() const
{
    return "Daydream";
}

bool Soft_Glow::hasSaturationControl() const
{
    return false;
}

int Soft_Glow::getMainTabCount() const
{
    return 0;
}

void Soft_Glow::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Soft_Glow::buildControls()
{
    buildSimplePage("Enhances softness in light areas and deepens shadows in dark ones for a day lit and dreamy feel.");
}

void Soft_Glow::applyLook(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const float s = context != nullptr ? context->scale : 1.0f;
    // Both blends below need the original after the blur has overwritten image.
    SxImageRgbaBytes copy(image);
    // Scale is damped: with glow size 0.65, scale 1 blurs by 8.25 and scale 4 by 16.5, twice as
    // much rather than four times.
    blurRgba(copy, image, ((s + 2.0f) / 3.0f) * (glowSize * 5.0f + 5.0f));
    adjustBrightnessContrast(image, image, nullptr, 0.0f, 0.6f);
    blendLighten(image, copy, image, strength);
    mixToGrey(image, image, nullptr, 0.33f, 0.34f, 0.33f, 1.0f);
    blendOverlay(image, copy, image);
}
