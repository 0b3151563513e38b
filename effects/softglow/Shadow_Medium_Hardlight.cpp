/*
 * Blends the picture with a blurred copy of itself in hard light and then tones it with one
 * colour, as a look step within Sepia_Overlay's frame. That colour, sepiaColor, links the methods:
 * reset, random draws and controls are all handed it, and applyLook tones with it. Saving and
 * loading deal with its keys first and leave the rest to the base class.
 */
#include "effects/softglow/Shadow_Medium_Hardlight.h"

#include "effects/shared/StyleColours.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(Shadow_Medium_Hardlight);

namespace
{
// Tone colours (red, green, blue) drawn by int(r x 10).
const uint8_t toneColours[10][3] = { { 139, 30, 30 }, { 139, 99, 30 }, { 139, 119, 30 }, { 127, 139, 28 }, { 73, 129, 28 }, { 30, 139, 114 }, { 28, 127, 139 }, { 28, 73, 139 }, { 83, 28, 139 }, { 139, 28, 91 } };
}

Shadow_Medium_Hardlight::Shadow_Medium_Hardlight()
{
    // The base constructor cannot reach this class's override, so the reset has to be called here.
    resetParameters();
}

Layer* Shadow_Medium_Hardlight::newInstance()
{
    return new Shadow_Medium_Hardlight();
}

void Shadow_Medium_Hardlight::resetParameters()
{
    resetToneLook(sepiaColor, 0.5f);
}

void Shadow_Medium_Hardlight::randomizeParameters()
{
    randomizeToneLook(sepiaColor, toneColours, 0.5f, 0.4f);
}

juce::String Shadow_Medium_Hardlight::getStyleName() const
{
    return "Golden Memories";
}

bool Shadow_Medium_Hardlight::hasSaturationControl() const
{
    return true;
}

int Shadow_Medium_Hardlight::getMainTabCount() const
{
    return 0;
}

void Shadow_Medium_Hardlight::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Shadow_Medium_Hardlight::buildControls()
{
    buildToneLookPage(sepiaColor, "Adds a light glow to the image then combines it with warm tones for atmosphere. Move slider right to increase tone strength.");
}

void Shadow_Medium_Hardlight::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    saveDottedColourKeys(set, "sepiaColor", sepiaColor);
    Sepia_Overlay::saveParameters(set, options);
}

void Shadow_Medium_Hardlight::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    // Has to come before the base call, which publishes the settings for renders.
    sepiaColor = loadDottedColourKeys(set, "sepiaColor");
    Sepia_Overlay::loadParameters(set, options);
}

void Shadow_Medium_Hardlight::applyLook(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const float s = context != nullptr ? context->scale : 1.0f;
    {
        SxImageRgbaBytes copy(image);
        applySoftLightContrast(image, copy);
    }
    SxImageRgbaBytes blurred(image);
    const bool fullSize = context != nullptr && context->fullResolution;
    // The radius grows with the render's scale: at scale 2 it is 20 in full resolution and 28
    // otherwise.
    blurRgba(image, blurred, fullSize ? s * 10.0f : s * 14.0f);
    blendHardLight(image, image, blurred);
    // Strength 0 still tones by 0.2; 0.5 gives 0.475 and 1 gives 0.75.
    toneWithColor(image, sepiaColor, nullptr, strength * 0.55f + 0.2f);
}
