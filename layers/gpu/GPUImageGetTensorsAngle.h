#pragma once

#include "layers/gpu/GPUImageTextureSamplingFilter.h"

// Turns encoded (blurred) structure tensors into the flow image: the doubled
// angle of the direction along the edges and the anisotropy (GPUFlowShaders.h).
class GPUImageGetTensorsAngle : public GPUImageTextureSamplingFilter
{
public:
    void init() override;

    static juce::String fragmentShaderText();
};
