#pragma once

#include "layers/gpu/GPUImageMultiPassTextureSamplingFilter.h"

// Smooths an image along a flow image (from GPUImageGetTensorsAngle) read as
// "tensorImageTexture", totalPasses passes that ping-pong between the filter's
// framebuffer and a second one. Rendered once per instance; the result is in the
// framebuffer of the last pass, which the read-back reads.
class GPUImageAnisotropicSmooth : public GPUImageMultiPassTextureSamplingFilter
{
public:
    void initializeOutputTexture() override;
    void deleteOutputTexture() override;
    using GPUImageMultiPassTextureSamplingFilter::readPixels;
    using GPUImageMultiPassTextureSamplingFilter::readPixelsInto;
    uint8_t* readPixels(int& bytesPerRow) override;
    bool readPixelsInto(SxImageRgbaBytes& image) override;
    void createFramebuffer(GPUSize size) override;
    void destroyFramebuffer() override;
    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;

    virtual void initWithShadersAndPasses(const juce::String& vertexText, const juce::String& fragmentText, int passes);
    virtual void bindSecondFramebuffer();
    virtual void setTotalPasses(int count);
    // The flow image (borrowed until the render), the smoothing length in steps and
    // the document scale in pixels a step.
    virtual void initWithFlowField(const SxImageRgbaBytes* flow, float length, float documentScale);

    // Where this frame lies in the flow image: flow coordinate = origin + frame
    // coordinate x scale (identity after initWithFlowField).
    void setFlowMapping(float originX, float originY, float scaleX, float scaleY);

    // Swizzle functions, colour functions and the smoothing body with the length
    // (integer part of max(length, 1)) and the scale (two decimals) filled in.
    static juce::String fragmentShaderText(float length, float documentScale);
    // The document scale as the shader text writes it (two decimals), and its value.
    static juce::String documentScaleText(float documentScale);
    static float documentScaleAsWritten(float documentScale);

    int filterPassUniform = -1;
    uint32_t secondTexture = 0;
    uint32_t secondFramebuffer = 0;
    int currentPass = 0;
    int totalPasses = 0;
    int tensorImageTextureUniform = -1;
    uint32_t flowTexture = 0;
    const SxImageRgbaBytes* flowField = nullptr;

private:
    void sendTexelSize();
};
