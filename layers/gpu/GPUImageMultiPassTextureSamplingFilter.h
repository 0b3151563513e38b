#pragma once

#include "layers/gpu/GPUImageTextureSamplingFilter.h"

// The base of texture-sampling filters that render several passes of their own.
class GPUImageMultiPassTextureSamplingFilter : public GPUImageTextureSamplingFilter
{
};
