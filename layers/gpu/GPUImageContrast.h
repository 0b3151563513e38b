#pragma once

#include "layers/gpu/GPUImageSourcePixelsFilter.h"

// Local contrast: s + (s - b) x "intensity", where s is the input and b a second
// image handed over as pixels (usually a reduced, blurred copy), sampled at the
// same normalised position. Alpha stays the input's.
class GPUImageContrast : public GPUImageSourcePixelsFilter
{
public:
    void init() override;
    void framebufferSizeChanged(GPUSize size) override;
    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;

    // The pixels (A, R, G, B bytes) must stay valid until the last render.
    virtual void setSourceImage(const uint8_t* pixels, int width, int height);
    virtual void setIntensity(float value);

    static juce::String fragmentShaderText();

    float intensity = 0.0f;
    int intensityUniform = -1;
};
