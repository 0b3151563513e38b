#pragma once

#include "effects/grunge/AgedPaperGrunge.h"

// An old stained print on aged paper: the colour washed out, a tone, the
// grunge textures soft-lighting the picture, a tinted paper overlay and the edge.
class GrungeDistressed : public AgedPaperGrunge
{
public:
    GrungeDistressed();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
};
