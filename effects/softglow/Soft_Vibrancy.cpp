/*
 * Blends the grey of a box blur with the original in soft light, then lets part of the original
 * back in. Strength and glow size are set after the Sepia_Overlay values on reset and randomise,
 * and applyLook reads both.
 */
#include "effects/softglow/Soft_Vibrancy.h"

#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Tone.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(Soft_Vibrancy);

Soft_Vibrancy::Soft_Vibrancy()
{
    resetParameters();
}

Layer* Soft_Vibrancy::newInstance()
{
    return new Soft_Vibrancy();
}

void Soft_Vibrancy::resetParameters()
{
    Sepia_Overlay::resetParameters();
    strength = 0.75f;
    glowSize = 0.65f;
}

void Soft_Vibrancy::randomizeParameters()
{
    Sepia_Overlay::randomizeParameters();
    strength = randomFloat() * 0.8f + 0.2f;
    glowSize = randomFloat() * 0.8f + 0.2f;
    if (! mainTabs.isEmpty())
        syncControls();
}

juce::String Soft_Vibrancy::getStyleName() const
{
    return "Soft Touch";
}

bool Soft_Vibrancy::hasSaturationControl() const
{
    return true;
}

int Soft_Vibrancy::getMainTabCount() const
{
    return 0;
}

void Soft_Vibrancy::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Soft_Vibrancy::buildControls()
{
    buildSimplePage("Combines softness and a touch of light for a soft feel.");
}

void Soft_Vibrancy::applyLook(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const float s = context != nullptr ? context->scale : 1.0f;
    SxImageRgbaBytes copy(image);
    // With glow size 0.65 the blur is 6.5 at scale 1 and 13 at scale 4.
    blurRgbaBox(copy, image, ((s + 2.0f) / 3.0f) * glowSize * 10.0f);
    // The weights add up to 1, so neutral pixels keep about the same value.
    mixToGrey(image, image, nullptr, 0.33f, 0.34f, 0.33f, 1.0f);
    blendSoftLight(image, copy, image);
    // The original's share falls as strength rises: 0.8 at strength 0, 0.2 at 0.75 and none at 1.
    image.mixWith(copy, nullptr, 1.0f - (strength * 0.8f + 0.2f));
}
