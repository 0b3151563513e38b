#pragma once

#include "effects/grunge/AgedPaperGrunge.h"

// A hard, gritty print on aged paper: large-radius contrast, small-radius
// sharpening (a softening for old presets), a tone, soft-lit grunge textures,
// a tinted paper overlay and the edge.
class GrungeGritty : public AgedPaperGrunge
{
public:
    GrungeGritty();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
};
