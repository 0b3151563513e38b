#include "effects/grunge/Bleach.h"

#include "effects/grunge/GrungeOperations.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"

VARN_REGISTER_EFFECT_STYLE(Bleach);

Bleach::Bleach()
{
    Grunge::resetParameters();
}

Layer* Bleach::newInstance()
{
    return new Bleach();
}

void Bleach::randomizeParameters()
{
    bleach = randomFloat() * 0.35f + 0.65f;
    Grunge::randomizeParameters();
}

juce::String Bleach::getStyleName() const
{
    return "Bleached";
}

juce::String Bleach::getStyleLongName() const
{
    return "Bleached";
}

void Bleach::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Bleach::buildControls()
{
    auto* page = setUpAdjustPage();
    addToneRow(page, "Move slider right to increase tone strength.", "Choose a color to tone the image.");
    addSliderRow(page, "imageFadeOutSlider", "Black Threshold", &imageFadeOut, "Darken the shadows in the image.");
    addSliderRow(page, "bleachSlider", "Bleach", &bleach, "Wash the color out of the image.");
    addGrungeRows(page);
    addBorderRow(page);
    finishAdjustPage(page);
}

void Bleach::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    set.setFloat("bleach", bleach);
    Grunge::saveParameters(set, options);
}

void Bleach::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    bleach = (float) set.getDoubleValue("bleach", 0.0);
    Grunge::loadParameters(set, options);
}

void Bleach::loadLegacyParameters(const juce::StringArray& tokens)
{
    loadWashLegacyLayout(tokens, bleach);
}

void Bleach::render(LayerRenderContext* context)
{
    const SxImageRgbaBytes* found = startRender(context);
    if (found == nullptr)
        return;
    const SxImageRgbaBytes& source = *found;
    SxImageRgbaBytes& out = *outputImage;
    renderHook();
    out.copyPixelsFrom(source);
    washTowardsHardLightGrey(out, 0.35f + 0.45f * bleach);
    pushShadowsToBlack(out);
    toneOutput(out);
    applyTextures(context);
    out.multiplyAlphaByImage(source);
}
