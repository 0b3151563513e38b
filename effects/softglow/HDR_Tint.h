#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// Soft-light contrast and a tone colour.
class HDR_Tint : public Sepia_Overlay
{
public:
    HDR_Tint();

    Layer* newInstance() override;
};
