#pragma once

#include "core/SxImageRgbaFloat.h"
#include "layers/gpu/GPUImageFilter.h"

// Line-integral smoothing driven by a tensor field: for each of totalPasses =
// 360 / da directions, every pixel follows the field turned by that angle from
// its position and adds the mean source colour along the curve, divided by
// totalPasses, to the sum of the passes before. The sums ping-pong between two
// float framebuffers, so the result carries no rounding of the passes.
//
// The tensor field holds (0, a, b, c) per pixel for the tensor [[a, b], [b, c]];
// the source image's alpha scales the curve length. Both are borrowed until the
// render. Rendered once per instance.
class GPUImageAnisotropic : public GPUImageFilter
{
public:
    void initializeOutputTexture() override;
    void deleteOutputTexture() override;
    using GPUImageFilter::readPixels;
    using GPUImageFilter::readPixelsInto;
    uint8_t* readPixels(int& bytesPerRow) override;
    bool readPixelsInto(SxImageRgbaBytes& image) override;
    void framebufferSizeChanged(GPUSize size) override;
    void createFramebuffer(GPUSize size) override;
    void destroyFramebuffer() override;
    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;

    virtual void initWithTensorField(const SxImageRgbaFloat* field, float amplitude, float dl, float da, float gaussPrec);
    virtual void bindSecondFramebuffer();
    // The field's directions turned by the angle, as bytes: U (first byte) and V
    // (second byte) = trunc(64 x (u, v) x 1.1 / |(u, v)| + 128) clamped to 0..255.
    // A new image of the field's size that the caller releases.
    virtual SxImageRgbaBytes* makeDirectionImage(float angleDegrees);
    // The direction image of a tensor field for one angle (the caller deletes it).
    static SxImageRgbaBytes* directionImageOf(const SxImageRgbaFloat& field, float angleDegrees);
    // totalPasses for an angle step da: trunc(360 / da), within 1 .. 360.
    static int passCountFor(float da);
    // A, R, G, B bytes, borrowed until the render.
    virtual void setSourceImage(const uint8_t* bytes, int width, int height);

    static juce::String fragmentShaderText();

    int texelWidthUniform = -1;
    int texelHeightUniform = -1;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;
    int tensorImageTextureUniform = -1;
    uint32_t directionTexture = 0;
    const uint8_t* sourceBytes = nullptr;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int srcImageTextureUniform = -1;
    uint32_t sourceTexture = 0;
    uint32_t secondTexture = 0;
    uint32_t secondFramebuffer = 0;
    int currentPass = 0;
    float amplitude = 0.0f;
    float dl = 0.0f;
    float da = 0.0f;
    float gaussPrec = 0.0f;
    int totalPasses = 0;
    int totalPassesUniform = -1;
    int dlUniform = -1;
    int gaussPrecUniform = -1;
    const SxImageRgbaFloat* tensorField = nullptr;

private:
    void sendPassUniforms();
    void uploadDirections(float angleDegrees);
};
