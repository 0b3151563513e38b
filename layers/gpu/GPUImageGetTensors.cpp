/*
 * Joins the shared swizzle text and the tensor body into one fragment shader, paired with its own
 * vertex shader.
 */
#include "layers/gpu/GPUImageGetTensors.h"

#include "layers/gpu/GPUFlowShaders.h"
#include "layers/gpu/GPUShaders.h"

juce::String GPUImageGetTensors::fragmentShaderText()
{
    return juce::String(GPUShaders::kSwizzleShaderText) + GPUFlowShaders::kGetTensorsFragmentBody;
}

void GPUImageGetTensors::init()
{
    initWithShaders(GPUFlowShaders::kGetTensorsVertexShader, fragmentShaderText());
}
