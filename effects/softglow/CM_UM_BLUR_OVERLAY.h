#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// Soft black and white: the green-channel grey, sharpened, overlaid on its box blur.
class CM_UM_BLUR_OVERLAY : public Sepia_Overlay
{
public:
    CM_UM_BLUR_OVERLAY();

    Layer* newInstance() override;
};
