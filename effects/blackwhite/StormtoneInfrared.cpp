/*
 * Renders an infrared look by letting a blurred grey glow into the channels, blending with the
 * source, and only then reducing the result to grey. Toning, brightness and contrast, and local
 * sharpening work on that grey before finishRender completes the image. Resets and random draws
 * drop the grain image and redraw the variant values.
 */
#include "effects/blackwhite/StormtoneInfrared.h"

#include "effects/blackwhite/BlackWhiteOperations.h"
#include "imaging/BlendModes.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(StormtoneInfrared);

StormtoneInfrared::StormtoneInfrared()
{
    StormtoneInfrared::resetParameters();
}

Layer* StormtoneInfrared::newInstance()
{
    return new StormtoneInfrared();
}

juce::String StormtoneInfrared::getStyleName() const
{
    return "Infrared";
}

juce::String StormtoneInfrared::getStyleLongName() const
{
    return "Infrared Photo";
}

void StormtoneInfrared::resetParameters()
{
    BlackWhite::resetParameters();
    releaseGrainImage();
    setResetValues(0.25f, 0.85f);
    grainStrength = 0.0f;
    brightnessStrength = 0.0f;
    randomizeParameters();
}

void StormtoneInfrared::randomizeParameters()
{
    BlackWhite::randomizeParameters();
    releaseGrainImage();
    redrawVariantValues(true);
}

void StormtoneInfrared::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    BlackWhite::saveParameters(set, options);
    syncControls();
}

void StormtoneInfrared::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    BlackWhite::loadParameters(set, options);
    syncControls();
}

void StormtoneInfrared::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void StormtoneInfrared::render(LayerRenderContext* context)
{
    loadGrainTexture();
    const SxImageRgbaBytes* source = startRender(context);
    if (source == nullptr)
        return;
    SxImageRgbaBytes& out = *outputImage;
    const float red = redColorOutsideStrength, green = greenColorOutsideStrength, blue = blueColorOutsideStrength;
    // The radius grows with the render scale, so the glow covers the same part of the picture at
    // each size: 5.5 at scale 1, 2.75 at 0.5.
    glowChannels(out, red, green, blue, 5.5f * context->scale);
    blendScreen(out, out, *source);
    out.mixWith(*source, nullptr, 0.65f);
    // Weights that add up to 1 still do so afterwards, as 2.5 - 1.5 = 1. A third stays a third,
    // 0.2 becomes 0, 0.6 becomes 1, and 0.1 becomes -0.25.
    mixOutputToGrey(2.5f * red - 0.5f, 2.5f * green - 0.5f, 2.5f * blue - 0.5f);
    toneOutput();
    adjustOutputBrightnessContrast();
    SxRef<SxImageRgbaBytes> scratch(new SxImageRgbaBytes(out.width, out.height));
    sharpenOutputLocally(*scratch, context->scale, contrastOutsideStrength);
    finishRender(context, *source, *scratch);
}
