#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// A soft-light grey of a box blur, mixed back by the strength.
class Soft_Vibrancy : public Sepia_Overlay
{
public:
    Soft_Vibrancy();

    Layer* newInstance() override;
};
