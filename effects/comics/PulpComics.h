#pragma once

#include "effects/comics/PopComics.h"

// The pop comic with its six colours taken from the picture itself.
class PulpComics : public PopComics
{
public:
    PulpComics();

    Layer* newInstance() override;
    juce::String getStyleName() const override;
    void installFactoryPresets() override;
    void randomizeColors() override;
};
