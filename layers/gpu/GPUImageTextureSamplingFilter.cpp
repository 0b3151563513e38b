/*
 * Tells a shader how far apart neighbouring pixels of the current frame lie, so that it can sample
 * around a point. initWithShaders must run first, because both setters write straight into the
 * program through the uniform locations found there.
 */
#include "layers/gpu/GPUImageTextureSamplingFilter.h"

#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"

void GPUImageTextureSamplingFilter::initWithShaders(const juce::String& vertexText, const juce::String& fragmentText)
{
    GPUImageFilter::initWithShaders(vertexText, fragmentText);
    texelWidthUniform = filterProgram->uniformIndex("texelWidth");
    texelHeightUniform = filterProgram->uniformIndex("texelHeight");
    strengthUniform = filterProgram->uniformIndex("strength");
}

void GPUImageTextureSamplingFilter::framebufferSizeChanged(GPUSize size)
{
    GPUImageOpenGLESContext::makeCurrent();
    filterProgram->use();
    // A 500 x 250 frame gives 0.002 and 0.004 in texture coordinates.
    texelWidth = 1.0f / size.width;
    texelHeight = 1.0f / size.height;
    glUniform1f(texelWidthUniform, texelWidth);
    glUniform1f(texelHeightUniform, texelHeight);
}

void GPUImageTextureSamplingFilter::setStrength(float value)
{
    GPUImageOpenGLESContext::makeCurrent();
    filterProgram->use();
    glUniform1f(strengthUniform, value);
}
