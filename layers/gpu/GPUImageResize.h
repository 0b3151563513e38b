#pragma once

#include "layers/gpu/GPUImageFilter.h"

// Resamples a second image, handed over as pixels, to the filter's frame size
// (the input texture only gives that size). Growing, and shrinking with types 0
// and 1, takes one sample (nearest when growing with type 2); shrinking with
// type 2 averages samples two source texels apart across the covered span.
class GPUImageResize : public GPUImageFilter
{
public:
    void init() override;
    void framebufferSizeChanged(GPUSize size) override;
    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;
    void deleteOutputTexture() override;

    // Stores only; the pixels must stay valid until the last render.
    virtual void setSourceImage(const uint8_t* pixels, int width, int height, int type);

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
    int scaleUniform = -1;
    const uint8_t* sourcePixels = nullptr;
    int sourceWidth = 0;
    int sourceHeight = 0;
    float scale = 1.0f;
    int resizeType = 0;
    int resizeTypeUniform = -1;
};
