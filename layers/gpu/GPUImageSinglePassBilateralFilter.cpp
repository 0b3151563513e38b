/*
 * Smooths an image while keeping its edges, in one or more passes that alternate between two
 * textures. init compiles the program and looks up the uniforms, after which the setters can send
 * their values straight to it. Each render starts at pass 0, and currentPass decides which
 * framebuffer is written. Reading back works out the last framebuffer from totalPasses, so that
 * number must not change between rendering and reading.
 */
#include "layers/gpu/GPUImageSinglePassBilateralFilter.h"

#include "core/SxImageRgbaBytes.h"
#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUShaders.h"

// The varying must keep the name and type it has in the fragment shader, or the two do not link.
juce::String GPUImageSinglePassBilateralFilter::vertexShaderText()
{
    return "attribute vec4 position; attribute vec2 inputTextureCoordinate; varying lowp vec2 textureCoordinate; "
           "void main() { gl_Position = position; textureCoordinate = inputTextureCoordinate; }";
}

// Red, green and blue are weighted separately, each by its own difference from the centre. The
// constant factor in the spatial weight cancels out in the division by the summed weights. No tap
// has offset zero, so a pixel unlike all its neighbours can end with weights of 0; the tiny lower
// bound then avoids dividing by zero and mix takes the centre value for that channel.
juce::String GPUImageSinglePassBilateralFilter::fragmentShaderText()
{
    // Where every range weight underflows the centre colour is kept.
    return juce::String(GPUShaders::kSwizzleShaderText)
         + " uniform sampler2D inputImageTexture; varying lowp vec2 textureCoordinate;"
           " uniform highp float texelWidth; uniform highp float texelHeight; uniform highp float radius;"
           " uniform highp float range_sigma; uniform highp float blurMultiply; uniform int filterPass;"
           " void main() {"
           " highp vec3 c = swizzleIn(texture2D(inputImageTexture, textureCoordinate)).rgb;"
           " highp vec3 sum = vec3(0.0); highp vec3 weights = vec3(0.0);"
           " highp float rangeDivisor = range_sigma * range_sigma;"
           " for (highp float j = -12.5; j < 13.0; j += 1.0) {"
           " for (highp float i = -12.5; i < 13.0; i += 1.0) {"
           " highp vec2 offset = vec2(i * texelWidth * blurMultiply, j * texelHeight * blurMultiply);"
           " highp vec3 w = swizzleIn(texture2D(inputImageTexture, textureCoordinate + offset)).rgb;"
           " highp float spatial = exp(-(i * i + j * j) / (2.0 * 18.0 * 18.0)) / (2.0 * 3.14159 * 18.0 * 18.0);"
           " highp vec3 d = c - w;"
           " highp vec3 weight = spatial * exp(-(d * d) / rangeDivisor);"
           " sum += weight * w; weights += weight; } }"
           " highp vec3 result = sum / max(weights, vec3(1.0e-37));"
           " result = mix(c, result, vec3(greaterThan(weights, vec3(0.0))));"
           " gl_FragColor = swizzleOut(vec4(result, 1.0)); }";
}

void GPUImageSinglePassBilateralFilter::init()
{
    initWithShaders(vertexShaderText(), fragmentShaderText());
    currentPass = 0;
    totalPasses = 1;
    texelWidthUniform = filterProgram->uniformIndex("texelWidth");
    texelHeightUniform = filterProgram->uniformIndex("texelHeight");
    radiusUniform = filterProgram->uniformIndex("radius");
    rangeSigmaUniform = filterProgram->uniformIndex("range_sigma");
    blurMultiplyUniform = filterProgram->uniformIndex("blurMultiply");
    filterPassUniform = filterProgram->uniformIndex("filterPass");
    // These setters use the program and the uniform locations, so they come after the lookups.
    setRadius(5.0f);
    setBlurMultiply(1.0f);
}

void GPUImageSinglePassBilateralFilter::setRadius(float value)
{
    // The fraction is cut off: 5.9 is stored and sent as 5.
    radius = (int) value;
    GPUImageOpenGLESContext::makeCurrent();
    filterProgram->use();
    glUniform1f(radiusUniform, (float) radius);
}

void GPUImageSinglePassBilateralFilter::setBlurMultiply(float value)
{
    blurMultiply = value;
    GPUImageOpenGLESContext::makeCurrent();
    filterProgram->use();
    glUniform1f(blurMultiplyUniform, value);
}

// Maps the setting to the shader's sigma: 0 gives 0.005 and 1 gives 0.095, so the range divisor
// stays above zero for settings from 0 up. At 1, a channel difference of 0.1 keeps about a third
// of its weight, while 0.3 keeps less than a ten-thousandth. init sends no value for it, so set it
// before rendering.
void GPUImageSinglePassBilateralFilter::setRangeSigma(float value)
{
    rangeSigma = value;
    GPUImageOpenGLESContext::makeCurrent();
    filterProgram->use();
    glUniform1f(rangeSigmaUniform, value * 0.09f + 0.005f);
}

void GPUImageSinglePassBilateralFilter::initializeOutputTexture()
{
    GPUImageOpenGLESContext::makeCurrent();
    // Both textures are created on unit 1, and that unit stays active afterwards.
    glActiveTexture(GL_TEXTURE1);
    outputTexture = makeFilterTexture();
    secondTexture = makeFilterTexture();
    GPUImageOpenGLESContext::release();
}

void GPUImageSinglePassBilateralFilter::deleteOutputTexture()
{
    GPUImageFilter::deleteOutputTexture();
    deleteTexture(secondTexture);
}

void GPUImageSinglePassBilateralFilter::createFramebuffer(GPUSize size)
{
    GPUImageFilter::createFramebuffer(size);
    // Needs secondTexture, so initializeOutputTexture must have run. Both framebuffers share one
    // size because each pass reads what the one before it wrote.
    secondFramebuffer = makeFramebufferFor(secondTexture, size);
}

void GPUImageSinglePassBilateralFilter::destroyFramebuffer()
{
    GPUImageFilter::destroyFramebuffer();
    deleteFramebuffer(secondFramebuffer);
}

// Writes to whichever program is in use, so callers must have put this filter's program in use
// first.
void GPUImageSinglePassBilateralFilter::sendTexelSize()
{
    glUniform1f(texelWidthUniform, texelWidth);
    glUniform1f(texelHeightUniform, texelHeight);
}

void GPUImageSinglePassBilateralFilter::framebufferSizeChanged(GPUSize size)
{
    texelWidth = 1.0f / size.width;
    texelHeight = 1.0f / size.height;
    GPUImageOpenGLESContext::makeCurrent();
    filterProgram->use();
    sendTexelSize();
}

void GPUImageSinglePassBilateralFilter::bindSecondFramebuffer()
{
    bindPairedFramebuffer(secondFramebuffer);
}

// Even passes write to the filter's own framebuffer and odd ones to the second: three passes go
// own, second, own.
void GPUImageSinglePassBilateralFilter::bindOutputFramebuffer()
{
    if (currentPass % 2 == 1)
        bindSecondFramebuffer();
    else
        bindFramebuffer();
}

void GPUImageSinglePassBilateralFilter::renderToTexture(const float* positions, const float* textureCoordinates,
                                                        uint32_t sourceTexture)
{
    // Reset because the last render left it at totalPasses, which would give bindOutputFramebuffer
    // the wrong parity when that number is odd.
    currentPass = 0;
    if (! beginPass(positions, textureCoordinates, sourceTexture))
        return;
    // Pass 0 also sets the texel size: the program may be shared with a filter of another frame.
    sendTexelSize();
    glUniform1i(filterPassUniform, 0);
    drawQuad();

    // For the later passes the callback moves currentPass on, so the target framebuffer
    // alternates, and sends the pass number and texel size again.
    drawFollowingPasses(totalPasses, secondFramebuffer, secondTexture, squareVertices, [this] (int pass) {
        currentPass = pass;
        glUniform1i(filterPassUniform, pass);
        sendTexelSize();
    });
    currentPass = totalPasses;
}

uint8_t* GPUImageSinglePassBilateralFilter::readPixels(int& bytesPerRow)
{
    // Chosen from totalPasses and not from currentPass, which is already past the last pass after
    // a render.
    return readPixelsOf(lastPassFramebuffer(totalPasses, secondFramebuffer), bytesPerRow);
}

bool GPUImageSinglePassBilateralFilter::readPixelsInto(SxImageRgbaBytes& image)
{
    return readPixelsOfInto(lastPassFramebuffer(totalPasses, secondFramebuffer), image);
}
