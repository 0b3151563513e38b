#pragma once

#include "layers/gpu/GPUImageBox4BlurFilter.h"

// Box blur of 17 texels at spread 1: the centre and taps at plus and minus 1.5,
// 3.5, 5.5 and 7.5 texels, each times "blurSpread", divided by 8.5.
class GPUImageBox8BlurFilter : public GPUImageBox4BlurFilter
{
public:
    void initBlur(bool premultipliedAlpha) override;

    static juce::String vertexShaderText();
    static juce::String fragmentShaderText(bool premultipliedAlpha);
};
