#pragma once

#include "effects/softglow/Sepia_Overlay.h"

// A sunlit look: the picture overlaid on itself, mixed back by the strength.
class Hard_Light : public Sepia_Overlay
{
public:
    Hard_Light();

    Layer* newInstance() override;
};
