#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// A soft-light glow of a box blur and a warm tone.
class Shadow_Medium_SoftLight : public Sepia_Overlay
{
public:
    Shadow_Medium_SoftLight();

    Layer* newInstance() override;
};
