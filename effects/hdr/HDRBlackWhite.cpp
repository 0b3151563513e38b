/*
 * Selects the blackWhite kind of SingleHDR, whose own settings are the three grey weights.
 */
#include "effects/hdr/HDRBlackWhite.h"

#include "layers/EffectStyleFactory.h"

VARN_REGISTER_EFFECT_STYLE(HDRBlackWhite);

HDRBlackWhite::HDRBlackWhite() : SingleHDR(HDRKind::blackWhite) {}
Layer* HDRBlackWhite::newInstance() { return new HDRBlackWhite(); }
juce::String HDRBlackWhite::getStyleName() const { return "Black And White"; }
