/*
 * Smooths an image along a tensor field by adding up passes, one for each angle of a fan spaced da
 * degrees apart. For a pass, the CPU turns the field into a direction image, which is uploaded and
 * followed by the shader. Passes alternate between two float framebuffers, so a pass can read the
 * sum so far while writing the next. initWithTensorField and setSourceImage must both come before
 * rendering; they keep bare pointers, so the caller's data has to outlive the render.
 */
#include "layers/gpu/GPUImageAnisotropic.h"

#include "core/RowBands.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxImageRgbaFloat.h"
#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUFlowShaders.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUImageSourcePixelsFilter.h"
#include "layers/gpu/GPUShaders.h"

#include <algorithm>
#include <cmath>

namespace
{
// The pass counts the filter accepts: one per direction of a fan of at least 1 degree.
constexpr int kMaximumPasses = 360;

uint8_t directionByte(float value)
{
    // One unit is 64 codes, so about -2 to 1.98 fits before clamping. 1.1 gives 198.4 and is
    // stored as 198; 0 gives 128. The shader's (t - 0.5) * 4 undoes this to within about 0.01.
    const float code = value * 64.0f + 128.0f;
    return (uint8_t) std::clamp((int) code, 0, 255);
}
}

juce::String GPUImageAnisotropic::fragmentShaderText()
{
    return juce::String(GPUShaders::kSwizzleShaderText) + GPUFlowShaders::kAnisotropicFragmentBody;
}

void GPUImageAnisotropic::initializeOutputTexture()
{
    GPUImageOpenGLESContext::makeCurrent();
    glActiveTexture(GL_TEXTURE1);
    outputTexture = makeBoundTexture(GL_NEAREST);
    secondTexture = makeBoundTexture(GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GPUImageAnisotropic::deleteOutputTexture()
{
    GPUImageOpenGLESContext::makeCurrent();
    deleteTexture(outputTexture);
    deleteTexture(secondTexture);
    deleteTexture(directionTexture);
    deleteTexture(sourceTexture);
}

void GPUImageAnisotropic::framebufferSizeChanged(GPUSize size)
{
    texelWidth = 1.0f / size.width;
    texelHeight = 1.0f / size.height;
    GPUImageOpenGLESContext::makeCurrent();
    // glUniform1f writes to the program in use, so the program is selected first.
    filterProgram->use();
    glUniform1f(texelWidthUniform, texelWidth);
    glUniform1f(texelHeightUniform, texelHeight);
}

void GPUImageAnisotropic::createFramebuffer(GPUSize size)
{
    // Float sums: six passes of byte rounding would band smooth gradients.
    glActiveTexture(GL_TEXTURE1);
    filterFramebuffer = makeFramebufferFor(outputTexture, size, GL_RGBA32F, GL_FLOAT);
    secondFramebuffer = makeFramebufferFor(secondTexture, size, GL_RGBA32F, GL_FLOAT);
}

void GPUImageAnisotropic::destroyFramebuffer()
{
    GPUImageFilter::destroyFramebuffer();
    deleteFramebuffer(secondFramebuffer);
}

void GPUImageAnisotropic::bindSecondFramebuffer()
{
    bindPairedFramebuffer(secondFramebuffer);
}

void GPUImageAnisotropic::initWithTensorField(const SxImageRgbaFloat* field, float amplitudeValue, float dlValue,
                                              float daValue, float gaussPrecValue)
{
    tensorField = field;
    amplitude = amplitudeValue;
    dl = dlValue;
    da = daValue;
    gaussPrec = gaussPrecValue;
    totalPasses = passCountFor(da);

    initWithShaders(GPUImageSourcePixelsFilter::vertexShaderText(), fragmentShaderText());
    currentPass = 0;
    GPUImageOpenGLESContext::makeCurrent();
    // The indices can be looked up only after initWithShaders has set up filterProgram.
    tensorImageTextureUniform = filterProgram->uniformIndex("tensorImageTexture");
    texelWidthUniform = filterProgram->uniformIndex("texelWidth");
    texelHeightUniform = filterProgram->uniformIndex("texelHeight");
    srcImageTextureUniform = filterProgram->uniformIndex("srcImageTexture");
    totalPassesUniform = filterProgram->uniformIndex("totalPasses");
    dlUniform = filterProgram->uniformIndex("dl");
    gaussPrecUniform = filterProgram->uniformIndex("gauss_prec");
}

void GPUImageAnisotropic::setSourceImage(const uint8_t* bytes, int width, int height)
{
    sourceBytes = bytes;
    sourceWidth = width;
    sourceHeight = height;
}

SxImageRgbaBytes* GPUImageAnisotropic::makeDirectionImage(float angleDegrees)
{
    if (tensorField == nullptr)
        return new SxImageRgbaBytes(0, 0);
    return directionImageOf(*tensorField, angleDegrees);
}

SxImageRgbaBytes* GPUImageAnisotropic::directionImageOf(const SxImageRgbaFloat& field, float angleDegrees)
{
    const int width = field.width;
    const int height = field.height;
    // The caller owns the returned image, including the empty one for a field without data.
    auto* image = new SxImageRgbaBytes(width, height);
    if (width <= 0 || height <= 0 || field.data == nullptr)
        return image;
    const double radians = (double) angleDegrees * 3.141592653589793 / 180.0;
    const float cosine = (float) std::cos(radians);
    const float sine = (float) std::sin(radians);
    parallelRows(0, height, (int64_t) width * 8, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y)
        {
            const float* tensor = field.rowPointer(y);
            uint8_t* out = image->rowPointer(y);
            for (int x = 0; x < width; ++x)
            {
                const float a = tensor[4 * x + 1];
                const float b = tensor[4 * x + 2];
                const float c = tensor[4 * x + 3];
                // Multiplies the symmetric tensor (a, b; b, c) by the unit vector of the angle.
                // Adding 180 degrees flips the result, so opposite passes cover both sides of the
                // shader's one-way walk.
                const float u = a * cosine + b * sine;
                const float v = b * cosine + c * sine;
                // Rescales to a length of about 1.1, whatever the tensor's strength. a = 1, b = 0,
                // c = 0.25 at angle 0 gives bytes 198 and 128. The small term avoids dividing by
                // 0, so a zero tensor gives 128 and 128, almost no movement.
                const float f = 1.1f / std::sqrt(u * u + v * v + 0.00001f);
                // Bytes 0 and 1 are the alpha and red places, which the shader reads as t.a and
                // t.r for x and y.
                out[4 * x] = directionByte(u * f);
                out[4 * x + 1] = directionByte(v * f);
            }
        }
    });
    return image;
}

int GPUImageAnisotropic::passCountFor(float da)
{
    // 60 degrees gives 6 passes, 7 gives 51 and 0.5 is held at 360. Zero, negative or NaN spacing
    // gives 1, and so does one so small that the division overflows.
    const float passes = da > 0.0f ? 360.0f / da : 0.0f;
    return std::isfinite(passes) ? (int) std::clamp(passes, 1.0f, (float) kMaximumPasses) : 1;
}

void GPUImageAnisotropic::uploadDirections(float angleDegrees)
{
    SxRef<SxImageRgbaBytes> directions(makeDirectionImage(angleDegrees));
    glActiveTexture(GL_TEXTURE4);
    // Linear filtering matters because the walk reads directions between texel centres.
    replaceTextureWithPixels(directionTexture, directions->data, directions->width, directions->height, GL_LINEAR);
    glUniform1i(tensorImageTextureUniform, 4);
}

void GPUImageAnisotropic::sendPassUniforms()
{
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, sourceTexture);
    glUniform1i(srcImageTextureUniform, 3);
    glUniform1f(texelWidthUniform, texelWidth);
    glUniform1f(texelHeightUniform, texelHeight);
    glUniform1f(totalPassesUniform, (float) totalPasses);
    glUniform1f(dlUniform, dl);
    // The product is the walk length for a direction of length 1 at full alpha: amplitude 60 and
    // precision 2 give about 21.9. A negative amplitude would make the root NaN.
    glUniform1f(gaussPrecUniform, std::sqrt(2.0f * amplitude) * gaussPrec);
}

void GPUImageAnisotropic::renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture0)
{
    if (preventRendering)
        return;
    if (tensorField == nullptr || tensorField->data == nullptr || sourceBytes == nullptr || sourceWidth <= 0
        || sourceHeight <= 0)
    {
        GPUImageOpenGLESContext::reportFailure("anisotropic filter without a tensor field or source pixels");
        return;
    }
    if (! beginPass(positions, textureCoordinates, sourceTexture0))
        return;

    uploadDirections(0.0f);
    glActiveTexture(GL_TEXTURE0);
    // The source is uploaded once, before sendPassUniforms binds it to unit 3; later passes bind
    // the same texture again.
    replaceTextureWithPixels(sourceTexture, sourceBytes, sourceWidth, sourceHeight, GL_LINEAR);
    sendPassUniforms();
    drawQuad();
    glFinish();
    deleteTexture(directionTexture);

    float angle = 0.0f;
    // The first pass used angle 0 and the callback adds da before its upload, so a spacing of 60
    // degrees continues with 60, 120 and so on.
    drawFollowingPasses(totalPasses, secondFramebuffer, secondTexture, positions, [this, &angle] (int pass) {
        angle += da;
        currentPass = pass;
        uploadDirections(angle);
        sendPassUniforms();
    });
    deleteTexture(directionTexture);
}

uint8_t* GPUImageAnisotropic::readPixels(int& bytesPerRow)
{
    // The pass count decides which of the two framebuffers holds the final sum, so it is looked up
    // rather than assumed.
    return readPixelsOf(lastPassFramebuffer(totalPasses, secondFramebuffer), bytesPerRow);
}

bool GPUImageAnisotropic::readPixelsInto(SxImageRgbaBytes& image)
{
    return readPixelsOfInto(lastPassFramebuffer(totalPasses, secondFramebuffer), image);
}
