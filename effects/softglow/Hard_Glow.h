#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// A contrasted grey blur of the picture overlaid on it.
class Hard_Glow : public Sepia_Overlay
{
public:
    Hard_Glow();

    Layer* newInstance() override;
};
