/*
 * Raises local contrast by pushing the input's colours away from those of a second image.
 * setSourceImage keeps the pixels, renderWithSource draws with them, and the intensity is both
 * stored as a uniform and sent directly when the framebuffer size changes.
 */
#include "layers/gpu/GPUImageContrast.h"

#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUShaders.h"

juce::String GPUImageContrast::fragmentShaderText()
{
    // With s = 0.6, b = 0.5 and intensity 0.5 the result is 0.65; where s equals b nothing
    // changes. Both samples pass through swizzleIn, so the subtraction compares matching channels.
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
    // The program has to exist before its uniforms are looked up.
    initWithShaders(vertexShaderText(), fragmentShaderText());
    lookUpSourceUniforms();
    intensityUniform = filterProgram->uniformIndex("intensity");
}

void GPUImageContrast::setSourceImage(const uint8_t* pixels, int width, int height)
{
    storeSourceImage(pixels, width, height);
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
    sendSourceSize();
    glUniform1f(intensityUniform, intensity);
}

void GPUImageContrast::renderToTexture(const float* positions, const float* textureCoordinates, uint32_t inputTexture)
{
    // Linear filtering interpolates between the texels of a second image smaller than the input,
    // avoiding visible blocks.
    renderWithSource(positions, textureCoordinates, inputTexture, GL_LINEAR);
}
