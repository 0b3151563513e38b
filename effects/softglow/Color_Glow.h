#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// A white glow of the bright parts of the picture.
class Color_Glow : public Sepia_Overlay
{
public:
    Color_Glow();

    Layer* newInstance() override;
};
