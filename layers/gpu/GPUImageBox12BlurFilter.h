#pragma once

#include "layers/gpu/GPUImageBox4BlurFilter.h"

// Box blur of 25 texels: the centre and taps at plus and minus 1.5, 3.5, ... 11.5
// texels, divided by 12.5. "blurSpread" is declared but does not widen the taps.
class GPUImageBox12BlurFilter : public GPUImageBox4BlurFilter
{
public:
    void initBlur(bool premultipliedAlpha) override;

    static juce::String vertexShaderText();
    static juce::String fragmentShaderText(bool premultipliedAlpha);
};
