/*
 * Deepens contrast by a soft-light step of the picture with its own copy, then washes the result
 * with one tone colour. That colour and the strength are what the reset, the random draw and the
 * control page work on, and the colour is stored here before the shared soft-glow layer stores the
 * rest.
 */
#include "effects/softglow/HDR_Tint.h"

#include "effects/shared/StyleColours.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(HDR_Tint);

namespace
{
// Tone colours (red, green, blue) drawn by int(r x 10).
const uint8_t toneColours[10][3] = { { 174, 155, 25 }, { 215, 86, 86 }, { 100, 215, 86 }, { 215, 215, 86 }, { 85, 215, 215 }, { 215, 125, 86 }, { 125, 215, 185 }, { 175, 36, 175 }, { 215, 155, 86 }, { 35, 215, 125 } };
}

HDR_Tint::HDR_Tint()
{
    resetParameters();
}

Layer* HDR_Tint::newInstance()
{
    return new HDR_Tint();
}

void HDR_Tint::resetParameters()
{
    resetToneLook(sepiaColor, 0.35f);
}

void HDR_Tint::randomizeParameters()
{
    randomizeToneLook(sepiaColor, toneColours, 0.5f, 0.05f);
}

juce::String HDR_Tint::getStyleName() const
{
    return "Captured Moments";
}

bool HDR_Tint::hasSaturationControl() const
{
    return true;
}

int HDR_Tint::getMainTabCount() const
{
    return 0;
}

void HDR_Tint::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void HDR_Tint::buildControls()
{
    buildToneLookPage(sepiaColor, "Overlays your image with a Vintage effect using the selected color.");
}

void HDR_Tint::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    saveDottedColourKeys(set, "sepiaColor", sepiaColor);
    Sepia_Overlay::saveParameters(set, options);
}

void HDR_Tint::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    // The key name has to match the one used for saving, or the stored colour is not found.
    sepiaColor = loadDottedColourKeys(set, "sepiaColor");
    Sepia_Overlay::loadParameters(set, options);
}

void HDR_Tint::applyLook(SxImageRgbaBytes& image, LayerRenderContext*)
{
    {
        // The step needs an unaltered second picture, and the block frees it before toning starts.
        SxImageRgbaBytes copy(image);
        applySoftLightContrast(image, copy);
    }
    // Strength 0 still tones by 0.05, and strength 1 by 0.5.
    toneWithColor(image, sepiaColor, nullptr, strength * 0.45f + 0.05f);
}
