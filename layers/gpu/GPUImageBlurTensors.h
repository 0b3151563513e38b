#pragma once

#include "layers/gpu/GPUImageTwoPassTextureSamplingFilter.h"

// Separable seven-tap blur of encoded structure tensors, taps blurSpread texels
// apart, run `iterations` times (0 or 1 runs it once).
class GPUImageBlurTensors : public GPUImageTwoPassTextureSamplingFilter
{
public:
    void init() override;
    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;

    virtual void setBlurSpread(float value);
    virtual void setIterations(int count);

    static juce::String fragmentShaderText();

    int blurSpreadUniform = -1;
    int secondBlurSpreadUniform = -1;
    int iterations = 0;
    float blurSpread = 0.0f;
};
