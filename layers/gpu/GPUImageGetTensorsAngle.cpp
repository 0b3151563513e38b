/*
 * Builds the angle pass from the shared swizzle text and its body.
 */
#include "layers/gpu/GPUImageGetTensorsAngle.h"

#include "layers/gpu/GPUFlowShaders.h"
#include "layers/gpu/GPUShaders.h"

juce::String GPUImageGetTensorsAngle::fragmentShaderText()
{
    return juce::String(GPUShaders::kSwizzleShaderText) + GPUFlowShaders::kTensorsAngleFragmentBody;
}

void GPUImageGetTensorsAngle::init()
{
    // Has to be set before the program is looked up.
    useProgramCache = true;
    initWithShaders(GPUShaders::kDefaultVertexShader, fragmentShaderText());
}
