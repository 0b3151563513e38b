#pragma once

#include "effects/vintage/VintageStyle.h"

// The vintage print with a second tint for the paper (the paper age) and a choice between laying
// the photograph over the paper ("Normal") and also multiplying it in ("Strong").
class Antique : public VintageStyle
{
public:
    Antique();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
};
