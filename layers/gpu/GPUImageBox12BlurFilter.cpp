/*
 * Supplies the shader texts for six fixed tap pairs and has the base class build both passes from
 * them.
 */
#include "layers/gpu/GPUImageBox12BlurFilter.h"

#include "layers/gpu/GPUBlurShaders.h"

juce::String GPUImageBox12BlurFilter::vertexShaderText()
{
    return GPUBlurShaders::fixedVertexText("blurSpread", false, { 1.5f, 3.5f, 5.5f, 7.5f, 9.5f, 11.5f });
}

juce::String GPUImageBox12BlurFilter::fragmentShaderText(bool premultipliedAlpha)
{
    // The divisor is the weight sum, 0.5 + 2 x 6 x 1 = 12.5, so flat areas keep their value.
    return GPUBlurShaders::fixedFragmentText(premultipliedAlpha, "0.5", "1.0", "12.5", 6);
}

void GPUImageBox12BlurFilter::initBlur(bool premultipliedAlpha)
{
    initWithTexts(premultipliedAlpha, vertexShaderText(), fragmentShaderText(premultipliedAlpha));
}
