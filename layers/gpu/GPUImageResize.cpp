/*
 * Scales a source image held in memory to the size of the frame. setSourceImage must come before
 * framebufferSizeChanged, which divides by the source width to get the scale and sends it to the
 * shader with the resize type. The same two values then pick the texture filter at render time, so
 * the shader branch and the sampling mode stay in step.
 */
#include "layers/gpu/GPUImageResize.h"

#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUShaders.h"

// When averaging, the samples form a square grid centred on the pixel. At scale 0.25, steps is 2,
// giving 3 x 3 samples at -2, 0 and 2 source texels on each axis. The 0.001 keeps floor from
// dropping a step when the division lands just under a whole number.
juce::String GPUImageResize::fragmentShaderText()
{
    // Channels are averaged as stored; no reordering is needed.
    return juce::String(GPUShaders::kSwizzleShaderText)
         + " varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture; uniform sampler2D srcImageTexture;"
           " uniform highp float texelWidth; uniform highp float texelHeight; uniform highp float srcWidth;"
           " uniform highp float srcHeight; uniform highp float scale; uniform int resizeType;"
           " void main() {"
           " if (scale > 1.0 || resizeType == 0 || resizeType == 1) {"
           " gl_FragColor = texture2D(srcImageTexture, textureCoordinate); return; }"
           " highp float halfWidth = texelWidth / (2.0 * scale);"
           " highp float halfHeight = texelHeight / (2.0 * scale);"
           " int steps = int(floor(1.0 / (2.0 * scale) + 0.001));"
           " highp vec4 sum = vec4(0.0); highp float count = 0.0;"
           " for (int j = 0; j <= steps; j++) {"
           " for (int i = 0; i <= steps; i++) {"
           " highp vec2 offset = vec2(-halfWidth + float(i) * 2.0 * texelWidth, -halfHeight + float(j) * 2.0 * texelHeight);"
           " sum += texture2D(srcImageTexture, textureCoordinate + offset); count += 1.0; } }"
           " gl_FragColor = sum / count; }";
}

void GPUImageResize::init()
{
    initWithShaders(vertexShaderText(), fragmentShaderText());
    lookUpSourceUniforms();
    scaleUniform = filterProgram->uniformIndex("scale");
    resizeTypeUniform = filterProgram->uniformIndex("resizeType");
}

void GPUImageResize::setSourceImage(const uint8_t* pixels, int width, int height, int type)
{
    storeSourceImage(pixels, width, height);
    resizeType = type;
}

void GPUImageResize::framebufferSizeChanged(GPUSize size)
{
    // Also puts the program in use, which the glUniform calls below need.
    sendSourceSize();
    // Taken from the widths alone, yet the shader applies it to both axes: 500 from 2000 gives
    // 0.25.
    scale = size.width / (float) sourceWidth;
    glUniform1f(scaleUniform, scale);
    glUniform1i(resizeTypeUniform, resizeType);
}

void GPUImageResize::renderToTexture(const float* positions, const float* textureCoordinates, uint32_t inputTexture)
{
    // The filter can change from render to render because the source texture is made anew each
    // time.
    renderWithSource(positions, textureCoordinates, inputTexture,
                     scale <= 1.0f || resizeType != 2 ? GL_LINEAR : GL_NEAREST);
}
