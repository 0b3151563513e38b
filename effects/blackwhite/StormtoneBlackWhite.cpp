/*
 * Renders a contrasty black and white: the colour mix becomes grey, local histogram equalisation
 * spreads its tones, then toning and local sharpening follow. startRender supplies the source and
 * finishRender takes it again at the end, so the steps between them change only the output image
 * and scratch.
 */
#include "effects/blackwhite/StormtoneBlackWhite.h"

#include "imaging/LocalEqualization.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(StormtoneBlackWhite);

StormtoneBlackWhite::StormtoneBlackWhite()
{
    StormtoneBlackWhite::resetParameters();
}

Layer* StormtoneBlackWhite::newInstance()
{
    return new StormtoneBlackWhite();
}

juce::String StormtoneBlackWhite::getStyleName() const
{
    return "Stormtone B&W";
}

juce::String StormtoneBlackWhite::getStyleLongName() const
{
    return "Stormtone Black & White";
}

void StormtoneBlackWhite::resetParameters()
{
    BlackWhite::resetParameters();
    releaseGrainImage();
    // Set after the base reset so that its values do not replace these. The closing
    // randomizeParameters call means that a reset also draws new variant values.
    setResetValues(0.45f, 0.75f);
    grainStrength = 0.0f;
    randomizeParameters();
}

void StormtoneBlackWhite::randomizeParameters()
{
    BlackWhite::randomizeParameters();
    releaseGrainImage();
    redrawVariantValues(false);
}

void StormtoneBlackWhite::buildControls()
{
    buildAdjustPage(false);
}

void StormtoneBlackWhite::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    BlackWhite::saveParameters(set, options);
    syncControls();
}

void StormtoneBlackWhite::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    BlackWhite::loadParameters(set, options);
    // Brings the controls up to date with the values just loaded.
    syncControls();
}

void StormtoneBlackWhite::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void StormtoneBlackWhite::render(LayerRenderContext* context)
{
    loadGrainTexture();
    const SxImageRgbaBytes* source = startRender(context);
    if (source == nullptr)
        return;
    SxImageRgbaBytes& out = *outputImage;
    mixOutputToGrey(redColorOutsideStrength, greenColorOutsideStrength, blueColorOutsideStrength);
    // A contrast setting of 0.5 gives 0.65 here, and even 0 leaves 0.4, so the equalisation never
    // depends on the slider alone. The same setting drives the later sharpening at 0.35 of its
    // value.
    equalizeLocalHistogram(out, out, 0.4375f, contrastOutsideStrength * 0.5f + 0.4f, 1.0f, 0.15f, 0.0f);
    toneOutput();
    SxRef<SxImageRgbaBytes> scratch(new SxImageRgbaBytes(out.width, out.height));
    sharpenOutputLocally(*scratch, context->scale, contrastOutsideStrength * 0.35f);
    finishRender(context, *source, *scratch);
}
