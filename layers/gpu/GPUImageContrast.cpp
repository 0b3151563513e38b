#include "layers/gpu/GPUImageContrast.h"

#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUShaders.h"

juce::String GPUImageContrast::vertexShaderText()
{
    return "precision highp float; precision highp int; varying highp vec2 textureCoordinate; attribute vec4 position; "
           "attribute vec2 inputTextureCoordinate; void main() { textureCoordinate = inputTextureCoordinate.xy; "
           "gl_Position = position; }";
}

juce::String GPUImageContrast::fragmentShaderText()
{
    return juce::String(GPUShaders::kSwizzleShaderText)
         + " varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture; uniform sampler2D srcImageTexture;"
           " uniform highp float texelWidth; uniform highp float texelHeight; uniform highp float srcWidth;"
           " uniform highp float srcHeight; uniform highp float intensity;"
           " void main() {"
           " highp vec4 s = swizzleIn(texture2D(inputImageTexture, textureCoordinate));"
           " highp vec3 b = swizzleIn(texture2D(srcImageTexture, textureCoordinate)).rgb;"
           " gl_FragColor = swizzleOut(vec4(s.rgb + (s.rgb - b) * intensity, s.a)); }";
}

void GPUImageContrast::init()
{
    initWithShaders(vertexShaderText(), fragmentShaderText());
    texelWidthUniform = filterProgram->uniformIndex("texelWidth");
    texelHeightUniform = filterProgram->uniformIndex("texelHeight");
    srcImageTextureUniform = filterProgram->uniformIndex("srcImageTexture");
    srcWidthUniform = filterProgram->uniformIndex("srcWidth");
    srcHeightUniform = filterProgram->uniformIndex("srcHeight");
    intensityUniform = filterProgram->uniformIndex("intensity");
}

void GPUImageContrast::setSourceImage(const uint8_t* pixels, int width, int height)
{
    sourcePixels = pixels;
    sourceWidth = width;
    sourceHeight = height;
    setUniformFloat("srcWidth", (float) width);
    setUniformFloat("srcHeight", (float) height);
}

void GPUImageContrast::setIntensity(float value)
{
    intensity = value;
    setUniformFloat("intensity", value);
}

void GPUImageContrast::framebufferSizeChanged(GPUSize)
{
    texelWidth = 1.0f / (float) sourceWidth;
    texelHeight = 1.0f / (float) sourceHeight;
    GPUImageOpenGLESContext::makeCurrent();
    filterProgram->use();
    glUniform1f(texelWidthUniform, texelWidth);
    glUniform1f(texelHeightUniform, texelHeight);
    glUniform1f(srcWidthUniform, (float) sourceWidth);
    glUniform1f(srcHeightUniform, (float) sourceHeight);
    glUniform1f(intensityUniform, intensity);
}

void GPUImageContrast::renderToTexture(const float* positions, const float* textureCoordinates, uint32_t inputTexture)
{
    if (! beginPass(positions, textureCoordinates, inputTexture))
        return;
    glActiveTexture(GL_TEXTURE3);
    replaceTextureWithPixels(sourceTexture, sourcePixels, sourceWidth, sourceHeight, GL_LINEAR);
    glUniform1i(srcImageTextureUniform, 3);
    drawQuad();
}

void GPUImageContrast::deleteOutputTexture()
{
    GPUImageFilter::deleteOutputTexture();
    deleteTexture(sourceTexture);
}
