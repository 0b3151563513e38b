#pragma once

#include "effects/vintage/VintageStyle.h"

// An old print on aged paper: the photograph, toned with an age colour, laid into a worn-paper
// texture and faded into it towards its edges, an optional old border over a background
// colour, and film grain.
class Vintage : public VintageStyle
{
public:
    Vintage();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    juce::String getStyleLongName() const override;
};
