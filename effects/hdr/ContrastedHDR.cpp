/*
 * Selects the contrastedHDR kind of SingleHDR, which adds no settings to the shared table.
 */
#include "effects/hdr/ContrastedHDR.h"

#include "layers/EffectStyleFactory.h"

VARN_REGISTER_EFFECT_STYLE(ContrastedHDR);

ContrastedHDR::ContrastedHDR() : SingleHDR(HDRKind::contrastedHDR) {}
Layer* ContrastedHDR::newInstance() { return new ContrastedHDR(); }
juce::String ContrastedHDR::getStyleName() const { return "Contrasted HDR"; }
