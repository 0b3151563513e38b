/*
 * Registers a variant of the NIR style that starts from NIR's freshly drawn settings, renders by
 * calling renderNearInfrared with true as its second argument, and brings the controls up to date
 * after saving its parameters.
 */
#include "effects/infrared/Infrared.h"

#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(Infrared);

Infrared::Infrared()
{
    NIR::resetParameters();
}

Infrared::~Infrared() = default;

Layer* Infrared::newInstance()
{
    return new Infrared();
}

juce::String Infrared::getStyleName() const
{
    return "Extreme NIR";
}

void Infrared::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Infrared::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    NIR::saveParameters(set, options);
    syncControls();
}

void Infrared::render(LayerRenderContext* context)
{
    renderNearInfrared(context, true);
}

void Infrared::spareHook() {}
