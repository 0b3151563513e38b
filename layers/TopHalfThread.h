#pragma once

#include "layers/DualCoreBandThread.h"

// "DualCoreEffectTopThread": runs renderTopHalf of the layer.
class TopHalfThread : public DualCoreBandThread
{
public:
    TopHalfThread(DualCoreEffect* layer, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView, LayerRenderContext* context);
};
