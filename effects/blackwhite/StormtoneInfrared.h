#pragma once

#include "effects/blackwhite/BlackWhite.h"

// Infrared film: the channels glow with a blurred grey of the mix, the source
// is screened over the result and mixed back in, and the grey mix uses weights
// stretched away from a third each, so a weak channel counts against the grey.
class StormtoneInfrared : public BlackWhite
{
public:
    StormtoneInfrared();

    Layer* newInstance() override;
};
