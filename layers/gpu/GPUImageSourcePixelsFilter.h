#pragma once

#include "layers/gpu/GPUImageFilter.h"

// A filter that reads a second image handed over as pixels (A, R, G, B bytes,
// not owned) as "srcImageTexture" on unit 3, besides its input texture. The
// texture is made from the pixels at every render; "texelWidth" and "texelHeight"
// are one texel of that image, "srcWidth" and "srcHeight" its size.
class GPUImageSourcePixelsFilter : public GPUImageFilter
{
public:
    void deleteOutputTexture() override;

    // The vertex text of these filters.
    static juce::String vertexShaderText();

    int texelWidthUniform = -1;
    int texelHeightUniform = -1;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;
    int srcImageTextureUniform = -1;
    uint32_t sourceTexture = 0;
    int srcWidthUniform = -1;
    int srcHeightUniform = -1;
    const uint8_t* sourcePixels = nullptr;
    int sourceWidth = 0;
    int sourceHeight = 0;

protected:
    // Looks up the five source uniforms after initWithShaders.
    void lookUpSourceUniforms();
    // The pixels must stay valid until the last render.
    void storeSourceImage(const uint8_t* pixels, int width, int height);
    // Works out the texel size from the source and sends it with the source size
    // to the program, which it makes current.
    void sendSourceSize();
    // The base pass with the source texture (filter GL_LINEAR or GL_NEAREST) on unit 3.
    void renderWithSource(const float* positions, const float* textureCoordinates, uint32_t inputTexture, int filter);
};
