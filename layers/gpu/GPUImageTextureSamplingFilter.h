#pragma once

#include "layers/gpu/GPUImageFilter.h"

// A filter told its texel size: "texelWidth" and "texelHeight" are 1 / width and
// 1 / height of its frame, sent whenever the frame size changes.
class GPUImageTextureSamplingFilter : public GPUImageFilter
{
public:
    void initWithShaders(const juce::String& vertexText, const juce::String& fragmentText) override;
    void framebufferSizeChanged(GPUSize size) override;

    virtual void setStrength(float value);

    int texelWidthUniform = -1;
    int texelHeightUniform = -1;
    int strengthUniform = -1;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;
};
