#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// Soft-light contrast, a hard-light glow of a blur and a warm tone.
class Shadow_Medium_Hardlight : public Sepia_Overlay
{
public:
    Shadow_Medium_Hardlight();

    Layer* newInstance() override;
};
