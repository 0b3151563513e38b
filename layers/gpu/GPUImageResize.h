#pragma once

#include "layers/gpu/GPUImageSourcePixelsFilter.h"

// Resamples a second image, handed over as pixels, to the filter's frame size
// (the input texture only gives that size). Growing, and shrinking with types 0
// and 1, takes one sample (nearest when growing with type 2); shrinking with
// type 2 averages samples two source texels apart across the covered span.
class GPUImageResize : public GPUImageSourcePixelsFilter
{
public:
    void init() override;
    void framebufferSizeChanged(GPUSize size) override;
    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;

    // Stores only; the pixels must stay valid until the last render.
    virtual void setSourceImage(const uint8_t* pixels, int width, int height, int type);

    static juce::String fragmentShaderText();

    int scaleUniform = -1;
    float scale = 1.0f;
    int resizeType = 0;
    int resizeTypeUniform = -1;
};
