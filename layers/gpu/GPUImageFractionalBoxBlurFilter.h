#pragma once

#include "layers/gpu/GPUImageTwoPassTextureSamplingFilter.h"

// Three-tap box blur for small radii: the centre with weight 0.2 and the taps at
// plus and minus "blurSize" texels with weight 0.4 each, along columns then rows.
class GPUImageFractionalBoxBlurFilter : public GPUImageTwoPassTextureSamplingFilter
{
public:
    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;

    virtual void initBlur(bool premultipliedAlpha);
    virtual void setBlurSize(float value);
    virtual void setPasses(int count);

    static juce::String vertexShaderText();
    static juce::String fragmentShaderText(bool premultipliedAlpha);

    int passes = 1;
    float blurSize = 1.0f;
    bool premultiplied = false;
    int blurSizeUniform = -1;
    int secondBlurSizeUniform = -1;
};
