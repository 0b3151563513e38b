/*
 * Blurs in two passes whose programs are built from the same shader texts, with the tap distance
 * as a uniform in both. init builds the programs before it looks up their uniforms and sets the
 * spread; rendering then repeats the pair of passes by the iteration count.
 */
#include "layers/gpu/GPUImageBlurTensors.h"

#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUFlowShaders.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUShaders.h"

juce::String GPUImageBlurTensors::fragmentShaderText()
{
    return juce::String(GPUShaders::kSwizzleShaderText) + GPUFlowShaders::kBlurTensorsFragmentBody;
}

void GPUImageBlurTensors::init()
{
    const juce::String fragmentText = fragmentShaderText();
    initWithTwoPrograms(GPUFlowShaders::kBlurTensorsVertexShader, fragmentText,
                        GPUFlowShaders::kBlurTensorsVertexShader, fragmentText);
    blurSpreadUniform = filterProgram->uniformIndex("blurSpread");
    secondBlurSpreadUniform = secondFilterProgram->uniformIndex("blurSpread");
    setBlurSpread(1.0f);
}

void GPUImageBlurTensors::setBlurSpread(float value)
{
    blurSpread = value;
    GPUImageOpenGLESContext::makeCurrent();
    // glUniform1f reaches just the program in use, so each program is made current before its
    // value is sent. The second one is left in use.
    filterProgram->use();
    glUniform1f(blurSpreadUniform, value);
    secondFilterProgram->use();
    glUniform1f(secondBlurSpreadUniform, value);
    // Sent again before each pass: the programs are shared through the cache.
    setFloatInBothPasses("blurSpread", value);
}

void GPUImageBlurTensors::setIterations(int count)
{
    iterations = count;
}

void GPUImageBlurTensors::renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture)
{
    renderRepeatedPasses(iterations, positions, textureCoordinates, sourceTexture);
}
