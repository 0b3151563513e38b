#pragma once

#include "layers/DualCoreBandThread.h"

// "DualCoreEffectBottomThread": runs renderBottomHalf of the layer.
class BottomHalfThread : public DualCoreBandThread
{
public:
    BottomHalfThread(DualCoreEffect* layer, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView,
                     LayerRenderContext* context);
};
