#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// Softness in the light areas and deeper shadows: a contrasted blur lightens the picture, then its
// grey is overlaid.
class Soft_Glow : public Sepia_Overlay
{
public:
    Soft_Glow();

    Layer* newInstance() override;
};
