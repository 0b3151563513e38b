#include "effects/hdr/ShadowsAndHighlights.h"

#include "imaging/Levels.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"

VARN_REGISTER_EFFECT_STYLE(ShadowsAndHighlights);

ShadowsAndHighlights::ShadowsAndHighlights()
{
    resetParameters();
}

Layer* ShadowsAndHighlights::newInstance()
{
    return new ShadowsAndHighlights();
}

juce::String ShadowsAndHighlights::getStyleName() const
{
    return "Shadows & Lights";
}

juce::String ShadowsAndHighlights::getStyleLongName() const
{
    return "Shadows and Lights";
}

void ShadowsAndHighlights::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void ShadowsAndHighlights::resetParameters()
{
    SingleHDR::resetParameters();
    shadowStrength = 1.0f;
    highlightStrength = 0.7f;
    randomizeParameters();
}

void ShadowsAndHighlights::randomizeParameters()
{
    shadowStrength = 0.65f + 0.35f * randomFloat();
    highlightStrength = 0.35f * randomFloat();
    SingleHDR::randomizeParameters();
}

void ShadowsAndHighlights::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    SingleHDR::saveParameters(set, options);
    set.setFloat("shadowStrength", shadowStrength);
    set.setFloat("highlightStrength", highlightStrength);
}

void ShadowsAndHighlights::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    shadowStrength = (float) set.getDoubleValue("shadowStrength", 0.0);
    highlightStrength = (float) set.getDoubleValue("highlightStrength", 0.0);
    SingleHDR::loadParameters(set, options);
}

void ShadowsAndHighlights::buildControls()
{
    auto* page = buildAdjustPage(
        [this](SxMainTabComponent& p) {
            shadowStrengthSlider = addSliderRow(p, "shadowStrengthSlider", "Shadow Correction", shadowStrength,
                                                "Remove unwanted shadows from the image.");
            highlightStrengthSlider = addSliderRow(p, "highlightStrengthSlider", "Highlight Correction",
                                                   highlightStrength, "Lighten highlights in image.");
        },
        vignetteFadeTooltip);
    if (page != nullptr)
        finishAdjustPage(*page, false);
}

void ShadowsAndHighlights::releaseControls()
{
    releaseControlsKeepingToolFlags();
    shadowStrengthSlider = nullptr;
    highlightStrengthSlider = nullptr;
}

void ShadowsAndHighlights::render(LayerRenderContext* context)
{
    Layer::render(context);
    renderSkeleton(context, [this](SxImageRgbaBytes& picture, const SxImageRgbaBytes& source) {
        if (plainResult != nullptr)
            plainResult->copyPixelsFrom(source);
        picture.copyPixelsFrom(source);
        applyShadowsHighlightsLevels(picture, picture, shadowStrength, highlightStrength * 0.75f, 1.0f);
    });
}
