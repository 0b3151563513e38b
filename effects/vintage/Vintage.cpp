/*
 * Registers the plain vintage kind of VintageStyle, the one whose settings table has no paper tint
 * entries.
 */
#include "effects/vintage/Vintage.h"

#include "layers/EffectStyleFactory.h"

VARN_REGISTER_EFFECT_STYLE(Vintage);

Vintage::Vintage() : VintageStyle(vintageparts::Kind::vintage) {}
Layer* Vintage::newInstance() { return new Vintage(); }
juce::String Vintage::getStyleName() const { return "Yesterview"; }
juce::String Vintage::getStyleLongName() const { return "Yesterview"; }
