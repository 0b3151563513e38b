#include "effects/hdr/ContrastedLight.h"

#include "imaging/Levels.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"

VARN_REGISTER_EFFECT_STYLE(ContrastedLight);

ContrastedLight::ContrastedLight()
{
    resetParameters();
}

Layer* ContrastedLight::newInstance()
{
    return new ContrastedLight();
}

juce::String ContrastedLight::getStyleName() const
{
    return "Contrasted Light";
}

void ContrastedLight::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void ContrastedLight::resetParameters()
{
    SingleHDR::resetParameters();
    shadowStrength = 0.45f;
    contrastStrength = 0.5f;
    saturation = 0.75f;
    randomizeParameters();
}

void ContrastedLight::randomizeParameters()
{
    shadowStrength = 0.25f + 0.45f * randomFloat();
    contrastStrength = 0.25f + 0.45f * randomFloat();
    saturation = 0.25f + 0.65f * randomFloat();
    SingleHDR::randomizeParameters();
}

void ContrastedLight::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    SingleHDR::saveParameters(set, options);
    set.setFloat("shadowStrength", shadowStrength);
    set.setFloat("contrastStrength", contrastStrength);
    set.setFloat("saturation", saturation);
}

void ContrastedLight::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    shadowStrength = (float) set.getDoubleValue("shadowStrength", 0.0);
    contrastStrength = (float) set.getDoubleValue("contrastStrength", 0.0);
    saturation = (float) set.getDoubleValue("saturation", 0.0);
    SingleHDR::loadParameters(set, options);
}

void ContrastedLight::buildControls()
{
    auto* page = buildAdjustPage(
        [this](SxMainTabComponent& p) {
            shadowStrengthSlider = addSliderRow(p, "shadowStrengthSlider", "Shadow Correction Strength", shadowStrength,
                                                "Remove unwanted shadows from the image.");
            contrastStrengthSlider = addSliderRow(p, "contrastStrengthSlider", "Contrast", contrastStrength,
                                                  "Deepens the dark areas in the image.");
            saturationSlider = addSliderRow(p, "saturationSlider", "Saturation", saturation,
                                            "Move the slider right to add more of the original color back into the "
                                            "scene.");
        },
        "Adds a darkened edge around the image move the slider right to increase the distance it covers.");
    if (page != nullptr)
        finishAdjustPage(*page, false);
}

void ContrastedLight::releaseControls()
{
    releaseControlsKeepingToolFlags();
    shadowStrengthSlider = nullptr;
    contrastStrengthSlider = nullptr;
    saturationSlider = nullptr;
}

void ContrastedLight::render(LayerRenderContext* context)
{
    Layer::render(context);
    renderSkeleton(context, [this](SxImageRgbaBytes& picture, const SxImageRgbaBytes& source) {
        if (plainResult != nullptr)
            plainResult->copyPixelsFrom(source);
        picture.copyPixelsFrom(source);
        applyHdrLocalContrast(picture, picture, shadowStrength, 0.25f, contrastStrength * 0.5f + 0.5f,
                              saturation * 0.5f + 0.5f);
    });
}
