#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// Dark dreamy black and white: a green-channel grey overlaid on its own box blur.
class CM_BLUR_OVERLAY : public Sepia_Overlay
{
public:
    CM_BLUR_OVERLAY();

    Layer* newInstance() override;
};
