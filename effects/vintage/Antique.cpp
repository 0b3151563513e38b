/*
 * Registers the antique kind of VintageStyle, which does the rendering; only the name is added.
 */
#include "effects/vintage/Antique.h"

#include "layers/EffectStyleFactory.h"

VARN_REGISTER_EFFECT_STYLE(Antique);

Antique::Antique() : VintageStyle(vintageparts::Kind::antique) {}
Layer* Antique::newInstance() { return new Antique(); }
juce::String Antique::getStyleName() const { return "Antique Photo"; }
