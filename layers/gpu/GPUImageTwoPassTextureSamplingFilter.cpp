/*
 * Gives a separable two-pass filter the distance between its samples. framebufferSizeChanged
 * derives the offsets from the frame size, sendTexelOffsets writes them into both programs, and
 * renderToTexture sends them again before it draws. The protected helpers let a subclass build
 * both passes from one pair of texts, set a float in both, and run the pair of passes several
 * times.
 */
#include "layers/gpu/GPUImageTwoPassTextureSamplingFilter.h"

#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"

void GPUImageTwoPassTextureSamplingFilter::initWithTwoPrograms(const juce::String& firstVertexText,
                                                               const juce::String& firstFragmentText,
                                                               const juce::String& secondVertexText,
                                                               const juce::String& secondFragmentText)
{
    GPUImageTwoPassFilter::initWithTwoPrograms(firstVertexText, firstFragmentText, secondVertexText, secondFragmentText);
    // Both programs use the same uniform names, but a location belongs to one program, so each is
    // asked separately.
    verticalPassTexelWidthOffsetUniform = filterProgram->uniformIndex("texelWidthOffset");
    verticalPassTexelHeightOffsetUniform = filterProgram->uniformIndex("texelHeightOffset");
    horizontalPassTexelWidthOffsetUniform = secondFilterProgram->uniformIndex("texelWidthOffset");
    horizontalPassTexelHeightOffsetUniform = secondFilterProgram->uniformIndex("texelHeightOffset");
}

void GPUImageTwoPassTextureSamplingFilter::framebufferSizeChanged(GPUSize size)
{
    GPUImageOpenGLESContext::makeCurrent();
    verticalPassTexelWidthOffset = 0.0f;
    // For a 1000 x 500 frame the first pass steps by (0, 0.002) and the second by (0.001, 0).
    verticalPassTexelHeightOffset = 1.0f / size.height;
    horizontalPassTexelWidthOffset = 1.0f / size.width;
    horizontalPassTexelHeightOffset = 0.0f;
    sendTexelOffsets();
}

void GPUImageTwoPassTextureSamplingFilter::sendTexelOffsets()
{
    // Without both programs the offsets just stay stored, and a later render sends them.
    if (filterProgram == nullptr || secondFilterProgram == nullptr)
        return;
    filterProgram->use();
    glUniform1f(verticalPassTexelWidthOffsetUniform, verticalPassTexelWidthOffset);
    glUniform1f(verticalPassTexelHeightOffsetUniform, verticalPassTexelHeightOffset);
    secondFilterProgram->use();
    glUniform1f(horizontalPassTexelWidthOffsetUniform, horizontalPassTexelWidthOffset);
    glUniform1f(horizontalPassTexelHeightOffsetUniform, horizontalPassTexelHeightOffset);
}

void GPUImageTwoPassTextureSamplingFilter::renderToTexture(const float* positions, const float* textureCoordinates,
                                                           uint32_t sourceTexture)
{
    if (preventRendering)
        return;
    GPUImageOpenGLESContext::makeCurrent();
    sendTexelOffsets();
    GPUImageTwoPassFilter::renderToTexture(positions, textureCoordinates, sourceTexture);
}

void GPUImageTwoPassTextureSamplingFilter::renderRepeatedPasses(int passes, const float* positions,
                                                                const float* textureCoordinates, uint32_t sourceTexture)
{
    // The qualified calls bypass virtual dispatch, so a subclass can call this from its own
    // renderToTexture without recursing.
    GPUImageTwoPassTextureSamplingFilter::renderToTexture(positions, textureCoordinates, sourceTexture);
    // With passes = 3 the loop adds two runs. Reading secondOutputTexture here is possible because
    // the first stage draws it into outputTexture before the second stage overwrites it.
    for (int pass = 1; pass < passes; ++pass)
        GPUImageTwoPassTextureSamplingFilter::renderToTexture(positions, standardTextureCoordinates, secondOutputTexture);
}

void GPUImageTwoPassTextureSamplingFilter::initBothPassesWith(bool premultipliedTexts, const juce::String& vertexText,
                                                              const juce::String& fragmentText)
{
    // Must come before initWithTwoPrograms, which builds the lookup name of the second program
    // from this one. A name that is already set is kept.
    if (premultipliedTexts && name.isEmpty())
        name = className() + "Premultiplied";
    initWithTwoPrograms(vertexText, fragmentText, vertexText, fragmentText);
}

void GPUImageTwoPassTextureSamplingFilter::setFloatInBothPasses(const juce::String& uniformName, float value)
{
    setUniformFloat(uniformName, value);
    setSecondUniformFloat(uniformName, value);
}
