#include "effects/rain/DreamRain.h"

#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerRenderContext.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"

#include <cmath>

VARN_REGISTER_EFFECT_STYLE(DreamRain);

DreamRain::DreamRain()
{
    // The base constructor ran the base reset while this object was still a
    // RainScreen; the glow share and its draw come now.
    RainScreen::resetParameters();
    romanticStrength = 0.75f;
    randomizeParameters();
}

Layer* DreamRain::newInstance()
{
    return new DreamRain();
}

void DreamRain::resetParameters()
{
    RainScreen::resetParameters();
    romanticStrength = 0.75f;
    randomizeParameters();
}

void DreamRain::randomizeParameters()
{
    RainScreen::randomizeParameters();
    romanticStrength = 0.4f + 0.6f * randomFloat();
    if (! mainTabs.isEmpty())
        syncControls();
}

juce::String DreamRain::getStyleName() const
{
    return "Romantic Rain";
}

void DreamRain::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void DreamRain::buildControls()
{
    buildAdjustPage([this](SxMainTabComponent& page) {
        auto* row = new SxLabelSlider("romanticStrengthSlider", nullptr, "Romantic Strength", 0);
        row->setValuePointer(&romanticStrength);
        row->addLayerListener(this);
        row->slider->setTooltip("Adds a soft romantic feel to your picture.");
        page.addControl(row);
    });
}

void DreamRain::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    set.setFloat("romanticStrength", romanticStrength);
    RainScreen::saveParameters(set, options);
}

void DreamRain::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    const double v = set.getDoubleValue("romanticStrength", 0.0);
    romanticStrength = std::isfinite(v) ? (float) v : 0.0f;
    RainScreen::loadParameters(set, options);
}

void DreamRain::render(LayerRenderContext* context)
{
    if (! beginRender(context))
        return;
    const SxImageRgbaBytes& source = *context->inputImage;
    rainResult->copyPixelsFrom(source);
    blurRgba(source, *rainResult, 20.0f * context->scale + 10.0f);
    blendOverlay(*rainResult, *rainResult, source);
    rainResult->mixWith(source, nullptr, 1.0f - (romanticStrength * 0.75f + 0.25f));
    toneDown();
    sharpenRgba(*rainResult, *rainResult, 120.0 * context->scale, contrastStrength * 0.65f + 0.35f);
    finishRender(context);
}

void DreamRain::applyVignette(SxImageRgbaBytes& image, LayerRenderContext*)
{
    shadeEdges(image, image.width, image.height, 0.0, (int) ((spotlightStrength * 0.75f + 0.25f) * 255.0f));
}
