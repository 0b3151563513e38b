#pragma once

#include "layers/gpu/GPUImageFilter.h"

// Local contrast: s + (s - b) x "intensity", where s is the input and b a second
// image handed over as pixels (usually a reduced, blurred copy), sampled at the
// same normalised position. Alpha stays the input's.
class GPUImageContrast : public GPUImageFilter
{
public:
    void init() override;
    void framebufferSizeChanged(GPUSize size) override;
    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;
    void deleteOutputTexture() override;

    // The pixels (A, R, G, B bytes) must stay valid until the last render.
    virtual void setSourceImage(const uint8_t* pixels, int width, int height);
    virtual void setIntensity(float value);

    static juce::String vertexShaderText();
    static juce::String fragmentShaderText();

    int texelWidthUniform = -1;
    int texelHeightUniform = -1;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;
    int srcImageTextureUniform = -1;
    uint32_t sourceTexture = 0;
    int srcWidthUniform = -1;
    int srcHeightUniform = -1;
    float intensity = 0.0f;
    int intensityUniform = -1;
    const uint8_t* sourcePixels = nullptr;
    int sourceWidth = 0;
    int sourceHeight = 0;
};
