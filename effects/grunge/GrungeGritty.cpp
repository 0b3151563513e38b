/*
 * Registers this style and passes Kind::gritty to the AgedPaperGrunge constructor, adding no
 * settings or steps here.
 */
#include "effects/grunge/GrungeGritty.h"

#include "layers/EffectStyleFactory.h"

VARN_REGISTER_EFFECT_STYLE(GrungeGritty);

GrungeGritty::GrungeGritty() : AgedPaperGrunge(Kind::gritty) {}
Layer* GrungeGritty::newInstance() { return new GrungeGritty(); }
juce::String GrungeGritty::getStyleName() const { return "Gritty"; }
juce::String GrungeGritty::getStyleLongName() const { return "Gritty"; }
