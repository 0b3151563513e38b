/*
 * Registers this style and selects the distressed variant of AgedPaperGrunge through the Kind
 * given to the base constructor, adding just newInstance() and names.
 */
#include "effects/grunge/GrungeDistressed.h"

#include "layers/EffectStyleFactory.h"

VARN_REGISTER_EFFECT_STYLE(GrungeDistressed);

GrungeDistressed::GrungeDistressed() : AgedPaperGrunge(Kind::distressed) {}
Layer* GrungeDistressed::newInstance() { return new GrungeDistressed(); }
juce::String GrungeDistressed::getStyleName() const { return "Distressed"; }
juce::String GrungeDistressed::getStyleLongName() const { return "Distressed"; }
