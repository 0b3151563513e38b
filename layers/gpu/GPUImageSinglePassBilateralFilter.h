#pragma once

#include "layers/gpu/GPUImageFilter.h"

// Edge-preserving smoothing over a fixed window of 26 x 26 taps (half-texel
// offsets from -12.5 to 12.5, times "blurMultiply"), with a spatial Gaussian of
// sigma 18 and a range Gaussian of "range_sigma". totalPasses passes ping-pong
// between the filter's framebuffer and a second one, each smoothing the last.
class GPUImageSinglePassBilateralFilter : public GPUImageFilter
{
public:
    void init() override;
    void initializeOutputTexture() override;
    void deleteOutputTexture() override;
    void createFramebuffer(GPUSize size) override;
    void destroyFramebuffer() override;
    void framebufferSizeChanged(GPUSize size) override;
    void bindOutputFramebuffer() override;
    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;
    // Read the framebuffer of the last pass; they do not hold off rendering.
    using GPUImageFilter::readPixels;
    using GPUImageFilter::readPixelsInto;
    uint8_t* readPixels(int& bytesPerRow) override;
    bool readPixelsInto(SxImageRgbaBytes& image) override;

    virtual void setRadius(float value);
    virtual void setBlurMultiply(float value);
    virtual void setRangeSigma(float value);
    virtual void bindSecondFramebuffer();

    static juce::String vertexShaderText();
    static juce::String fragmentShaderText();

    int texelWidthUniform = -1;
    int texelHeightUniform = -1;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;
    int radiusUniform = -1;
    int rangeSigmaUniform = -1;
    int blurMultiplyUniform = -1;
    int filterPassUniform = -1;
    int radius = 5;
    float rangeSigma = 0.0f;
    float blurMultiply = 1.0f;
    uint32_t secondTexture = 0;
    uint32_t secondFramebuffer = 0;
    int currentPass = 0;
    int totalPasses = 1;

private:
    void sendTexelSize();
};
