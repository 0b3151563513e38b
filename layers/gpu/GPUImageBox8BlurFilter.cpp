/*
 * Supplies the shader texts for four fixed tap pairs and has the base class build both passes from
 * them.
 */
#include "layers/gpu/GPUImageBox8BlurFilter.h"

#include "layers/gpu/GPUBlurShaders.h"

juce::String GPUImageBox8BlurFilter::vertexShaderText()
{
    return GPUBlurShaders::fixedVertexText("blurSpread", true, { 1.5f, 3.5f, 5.5f, 7.5f });
}

juce::String GPUImageBox8BlurFilter::fragmentShaderText(bool premultipliedAlpha)
{
    // The divisor is the weight sum, 0.5 + 2 x 4 x 1 = 8.5, which preserves brightness.
    return GPUBlurShaders::fixedFragmentText(premultipliedAlpha, "0.5", "1.0", "8.5", 4);
}

void GPUImageBox8BlurFilter::initBlur(bool premultipliedAlpha)
{
    initWithTexts(premultipliedAlpha, vertexShaderText(), fragmentShaderText(premultipliedAlpha));
}
