#pragma once

#include <juce_core/juce_core.h>

// Shader texts shared by every filter. Fragment texts start with kSwizzleShaderText,
// so their arithmetic sees (R, G, B, A) while texture memory holds A, R, G, B bytes.
namespace GPUShaders
{
extern const char* const kSwizzleShaderText;
extern const char* const kDefaultVertexShader;
extern const char* const kTwoInputVertexShader;

// Numbers as printf "%f" writes them in the C locale (six decimals).
juce::String formatNumber(double value);
}

// Held by callers that drive GPU renderers outside the pipelines for a whole render.
extern juce::CriticalSection gpuRenderLock;
