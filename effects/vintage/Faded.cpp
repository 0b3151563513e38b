/*
 * Registers the faded kind of VintageStyle, which holds all settings and rendering code.
 */
#include "effects/vintage/Faded.h"

#include "layers/EffectStyleFactory.h"

VARN_REGISTER_EFFECT_STYLE(Faded);

Faded::Faded() : VintageStyle(vintageparts::Kind::faded) {}
Layer* Faded::newInstance() { return new Faded(); }
juce::String Faded::getStyleName() const { return "Faded Time"; }
