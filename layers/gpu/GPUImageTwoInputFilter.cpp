/*
 * Draws one quad from two textures. Textures and rotations arrive by index: 0 goes to the fields
 * of the base filter, any other index to the second set, and renderToTexture binds both.
 * hasSetFirstTexture steers nextAvailableTextureIndex, so the next source is offered index 1 once
 * input 0 has its texture, and a zero size for input 0 frees that index again.
 */
#include "layers/gpu/GPUImageTwoInputFilter.h"

#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUShaders.h"

void GPUImageTwoInputFilter::initWithShaders(const juce::String& vertexText, const juce::String& fragmentText)
{
    GPUImageFilter::initWithShaders(vertexText, fragmentText);
    inputRotation2 = 0;
    secondTextureCoordinateAttribute = filterProgram->attributeIndex("inputTextureCoordinate2");
    inputTextureUniform2 = filterProgram->uniformIndex("inputImageTexture2");
    hasSetFirstTexture = false;
}

void GPUImageTwoInputFilter::initWithFragmentShader(const juce::String& fragmentText)
{
    initWithShaders(GPUShaders::kTwoInputVertexShader, fragmentText);
}

void GPUImageTwoInputFilter::bindAttributes()
{
    GPUImageFilter::bindAttributes();
    filterProgram->addAttribute("inputTextureCoordinate2");
}

void GPUImageTwoInputFilter::setInputTexture(uint32_t texture, int index)
{
    if (index == 0)
    {
        filterSourceTexture = texture;
        hasSetFirstTexture = true;
    }
    else
    {
        filterSourceTexture2 = texture;
    }
}

void GPUImageTwoInputFilter::setInputSize(GPUSize size, int index)
{
    // The frame size follows input 0 alone, so the size of the second input is dropped.
    if (index != 0)
        return;
    GPUImageFilter::setInputSize(size, index);
    if (size.isZero())
        hasSetFirstTexture = false;
}

void GPUImageTwoInputFilter::setInputRotation(int rotation, int index)
{
    if (index == 0)
        inputRotation = rotation;
    else
        inputRotation2 = rotation;
}

GPUSize GPUImageTwoInputFilter::rotatedSize(GPUSize size, int index)
{
    const int rotation = index == 0 ? inputRotation : inputRotation2;
    // These rotations swap the sides: 640 x 480 comes back as 480 x 640.
    if (rotation == 1 || rotation == 2 || rotation == 5)
        return GPUSize(size.height, size.width);
    return size;
}

void GPUImageTwoInputFilter::renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture)
{
    if (! beginPass(positions, textureCoordinates, sourceTexture))
        return;
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, filterSourceTexture2);
    glUniform1i(inputTextureUniform2, 3);
    // The second input is read with the standard coordinates, whatever textureCoordinates holds
    // for the first.
    enableVertexArray(secondTextureCoordinateAttribute, standardTextureCoordinates);
    drawQuad();
}
