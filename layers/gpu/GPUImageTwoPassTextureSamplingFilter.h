#pragma once

#include "layers/gpu/GPUImageTwoPassFilter.h"

// A two-pass filter whose first pass samples along the columns and whose second
// pass samples along the rows, one texel apart ("texelWidthOffset",
// "texelHeightOffset" in each program).
class GPUImageTwoPassTextureSamplingFilter : public GPUImageTwoPassFilter
{
public:
    void initWithTwoPrograms(const juce::String& firstVertexText, const juce::String& firstFragmentText,
                             const juce::String& secondVertexText, const juce::String& secondFragmentText) override;
    void framebufferSizeChanged(GPUSize size) override;
    // Sends the texel offsets of this filter's frame again before its passes, since
    // filters of one class may share their programs through the cache.
    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;

    int verticalPassTexelWidthOffsetUniform = -1;
    int verticalPassTexelHeightOffsetUniform = -1;
    int horizontalPassTexelWidthOffsetUniform = -1;
    int horizontalPassTexelHeightOffsetUniform = -1;
    // The values last sent (first pass: 0 and 1 / height; second: 1 / width and 0).
    float verticalPassTexelWidthOffset = 0.0f;
    float verticalPassTexelHeightOffset = 0.0f;
    float horizontalPassTexelWidthOffset = 0.0f;
    float horizontalPassTexelHeightOffset = 0.0f;

protected:
    void sendTexelOffsets();
    // Both passes built from the same texts; premultiplied texts are cached under
    // the class name followed by "Premultiplied", apart from the plain ones.
    void initBothPassesWith(bool premultipliedTexts, const juce::String& vertexText, const juce::String& fragmentText);
    void setFloatInBothPasses(const juce::String& uniformName, float value);
    // The two-stage render, then passes - 1 more runs over the second stage's result
    // with the standard texture coordinates (0 or 1 runs it once).
    void renderRepeatedPasses(int passes, const float* positions, const float* textureCoordinates, uint32_t sourceTexture);
};
