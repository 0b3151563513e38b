/*
 * Selects the contrastedLight kind of SingleHDR, which adds shadow, contrast and saturation
 * settings of its own.
 */
#include "effects/hdr/ContrastedLight.h"

#include "layers/EffectStyleFactory.h"

VARN_REGISTER_EFFECT_STYLE(ContrastedLight);

ContrastedLight::ContrastedLight() : SingleHDR(HDRKind::contrastedLight) {}
Layer* ContrastedLight::newInstance() { return new ContrastedLight(); }
juce::String ContrastedLight::getStyleName() const { return "Contrasted Light"; }
