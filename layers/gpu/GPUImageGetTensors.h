#pragma once

#include "layers/gpu/GPUImageTextureSamplingFilter.h"

// Per-pixel structure tensor of the colour gradients, from the pixel's four
// neighbours; the orientation part is encoded in 16-bit codes (GPUFlowShaders.h).
class GPUImageGetTensors : public GPUImageTextureSamplingFilter
{
public:
    void init() override;

    static juce::String fragmentShaderText();
};
