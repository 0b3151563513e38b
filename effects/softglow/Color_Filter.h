#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// Selective colour: the colours near one hue stay, the rest turns toned grey.
class Color_Filter : public Sepia_Overlay
{
public:
    Color_Filter();

    Layer* newInstance() override;
};
