/*
 * Gives a filter a second image that comes from memory and not from the chain. storeSourceImage
 * only remembers where the pixels are, sendSourceSize tells the shader their dimensions, and
 * renderWithSource uploads them anew for each draw. A derived filter calls lookUpSourceUniforms
 * once its program exists and before the other two use the locations.
 */
#include "layers/gpu/GPUImageSourcePixelsFilter.h"

#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"

juce::String GPUImageSourcePixelsFilter::vertexShaderText()
{
    return "precision highp float; precision highp int; varying highp vec2 textureCoordinate; attribute vec4 position; "
           "attribute vec2 inputTextureCoordinate; void main() { textureCoordinate = inputTextureCoordinate.xy; "
           "gl_Position = position; }";
}

void GPUImageSourcePixelsFilter::lookUpSourceUniforms()
{
    texelWidthUniform = filterProgram->uniformIndex("texelWidth");
    texelHeightUniform = filterProgram->uniformIndex("texelHeight");
    srcImageTextureUniform = filterProgram->uniformIndex("srcImageTexture");
    srcWidthUniform = filterProgram->uniformIndex("srcWidth");
    srcHeightUniform = filterProgram->uniformIndex("srcHeight");
}

// The pointer is borrowed. The upload reads four bytes per pixel without row padding, so 100 x 50
// needs 20000 bytes.
void GPUImageSourcePixelsFilter::storeSourceImage(const uint8_t* pixels, int width, int height)
{
    sourcePixels = pixels;
    sourceWidth = width;
    sourceHeight = height;
}

// Texel sizes refer to the source and not to the frame: a width of 2000 gives 0.0005. The program
// is left in use, so a caller can send more uniforms right after.
void GPUImageSourcePixelsFilter::sendSourceSize()
{
    texelWidth = 1.0f / (float) sourceWidth;
    texelHeight = 1.0f / (float) sourceHeight;
    GPUImageOpenGLESContext::makeCurrent();
    filterProgram->use();
    glUniform1f(texelWidthUniform, texelWidth);
    glUniform1f(texelHeightUniform, texelHeight);
    glUniform1f(srcWidthUniform, (float) sourceWidth);
    glUniform1f(srcHeightUniform, (float) sourceHeight);
}

void GPUImageSourcePixelsFilter::renderWithSource(const float* positions, const float* textureCoordinates,
                                                  uint32_t inputTexture, int filter)
{
    if (! beginPass(positions, textureCoordinates, inputTexture))
        return;
    // Nothing is drawn in this case; the raised failure count is how a caller learns of it.
    if (sourcePixels == nullptr || sourceWidth <= 0 || sourceHeight <= 0)
    {
        GPUImageOpenGLESContext::reportFailure("render without source pixels");
        return;
    }
    // The texture is bound on the active unit, so this unit and the sampler value 3 below must
    // match.
    glActiveTexture(GL_TEXTURE3);
    replaceTextureWithPixels(sourceTexture, sourcePixels, sourceWidth, sourceHeight, filter);
    glUniform1i(srcImageTextureUniform, 3);
    drawQuad();
}

void GPUImageSourcePixelsFilter::deleteOutputTexture()
{
    GPUImageFilter::deleteOutputTexture();
    // Has no effect on the texture when nothing was rendered, since the name is then still 0.
    deleteTexture(sourceTexture);
}
