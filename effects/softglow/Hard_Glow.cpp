/*
 * Overlays the sharp picture on a blurred, contrasted and fully grey version of itself. Strength
 * sets the contrast and softness the blur radius; softness is reset, drawn, shown and stored here,
 * and the shared soft-glow layer handles the remaining values.
 */
#include "effects/softglow/Hard_Glow.h"

#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Tone.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(Hard_Glow);

Hard_Glow::Hard_Glow()
{
    resetParameters();
}

Layer* Hard_Glow::newInstance()
{
    return new Hard_Glow();
}

void Hard_Glow::resetParameters()
{
    Sepia_Overlay::resetParameters();
    strength = 0.75f;
    softness = 0.65f;
}

void Hard_Glow::randomizeParameters()
{
    // The shared draw has to come first, since strength is drawn again below, between 0.2 and 1.
    Sepia_Overlay::randomizeParameters();
    strength = randomFloat() * 0.8f + 0.2f;
    softness = randomFloat() * 0.8f + 0.2f;
    if (! mainTabs.isEmpty())
        syncControls();
}

juce::String Hard_Glow::getStyleName() const
{
    return "Romantic Scene";
}

bool Hard_Glow::hasSaturationControl() const
{
    return true;
}

int Hard_Glow::getMainTabCount() const
{
    return 0;
}

void Hard_Glow::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Hard_Glow::buildControls()
{
    auto* page = beginAdjustPage();
    if (page == nullptr)
        return;
    strengthSlider = addSliderRow(*page, "strengthSlider", "Strength", strength, "Adjust the opacity of the HDR effect.");
    addSliderRow(*page, "softnessSlider", "Softness", softness, "Adds a dreamy softness to the image.");
    addVignetteRow(*page);
    finishAdjustPage(*page);
}

void Hard_Glow::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    set.setFloat("softness", softness);
    Sepia_Overlay::saveParameters(set, options);
}

void Hard_Glow::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    // A set without this key gives softness 0, not the 0.65 of a reset.
    softness = (float) set.getDoubleValue("softness", 0.0);
    Sepia_Overlay::loadParameters(set, options);
}

void Hard_Glow::applyLook(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const float s = context != nullptr ? context->scale : 1.0f;
    SxImageRgbaBytes copy(image);
    // The blur reads copy and writes image, so copy stays sharp for the overlay at the end. At
    // scale 1, softness 0.65 gives a radius of 23.
    blurRgba(copy, image, softness * 20.0f * s + 10.0f);
    adjustBrightnessContrast(image, image, nullptr, 0.0f, strength * 0.35f + 0.1f);
    mixToGrey(image, image, nullptr, 0.33f, 0.34f, 0.33f, 1.0f);
    blendOverlay(image, image, copy);
}
