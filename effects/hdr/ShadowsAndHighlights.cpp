/*
 * Selects the shadowsAndHighlights kind of SingleHDR, with two correction strengths of its own,
 * and gives a long name that differs from the short one.
 */
#include "effects/hdr/ShadowsAndHighlights.h"

#include "layers/EffectStyleFactory.h"

VARN_REGISTER_EFFECT_STYLE(ShadowsAndHighlights);

ShadowsAndHighlights::ShadowsAndHighlights() : SingleHDR(HDRKind::shadowsAndHighlights) {}
Layer* ShadowsAndHighlights::newInstance() { return new ShadowsAndHighlights(); }
juce::String ShadowsAndHighlights::getStyleName() const { return "Shadows & Lights"; }
juce::String ShadowsAndHighlights::getStyleLongName() const { return "Shadows and Lights"; }
