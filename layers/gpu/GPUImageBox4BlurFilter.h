#pragma once

#include "layers/gpu/GPUImageTwoPassTextureSamplingFilter.h"

// Common base of the fixed eight- and twelve-tap box blurs: taps at the centre
// (weight 0.5) and at plus and minus 1.5, 3.5, ... texels (weight 1), which with
// linear filtering make an even box of 4n + 1 texels for n tap pairs.
class GPUImageBox4BlurFilter : public GPUImageTwoPassTextureSamplingFilter
{
public:
    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;

    virtual void initBlur(bool premultipliedAlpha) = 0;
    virtual void setBlurSpread(float value);
    virtual void setPasses(int count);

    int passes = 1;
    float blurSpread = 1.0f;
    bool premultiplied = false;
    int blurSpreadUniform = -1;
    int secondBlurSpreadUniform = -1;

protected:
    GPUImageBox4BlurFilter() = default;
    void initWithTexts(bool premultipliedAlpha, const juce::String& vertexText, const juce::String& fragmentText);
};
