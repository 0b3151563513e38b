#pragma once

#include "effects/vintage/VintageStyle.h"

// A softened, toned photograph on a flat tinted paper whose texture becomes grain.
class Faded : public VintageStyle
{
public:
    Faded();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
};
