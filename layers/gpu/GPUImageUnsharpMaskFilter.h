#pragma once

#include "layers/gpu/GPUImageFilterGroup.h"
#include "layers/gpu/GPUImageGaussianBlur.h"
#include "layers/gpu/GPUImageTwoInputFilter.h"

// Unsharp mask as a group: a Gaussian blur of the input feeds input 1 of a
// two-input sharpening filter, which gets the input itself as input 0 and writes
// clamp(s + (s - blurred) x intensity, 0, 1).
class GPUImageUnsharpMaskFilter : public GPUImageFilterGroup
{
public:
    // Builds the two members (again, when called twice).
    virtual void initWithBlur(float radius, float intensity);
    void destroyFilters() override;

    static juce::String sharpeningFragmentShaderText();

    GPUImageGaussianBlur* blurFilter = nullptr;
    GPUImageTwoInputFilter* sharpeningFilter = nullptr;
    float blurRadius = 0.0f;
    float intensity = 0.0f;
};
