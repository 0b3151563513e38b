#pragma once

#include "layers/gpu/GPUImageTwoPassTextureSamplingFilter.h"

// Box blur whose shader texts are generated for its blur size (up to 12 texels of
// half-width, times the texel spacing) when initBlur runs. It verifies cached
// sources, so a changed text replaces a cached program.
class GPUImageBoxBlur : public GPUImageTwoPassTextureSamplingFilter
{
public:
    GPUImageBoxBlur() { verifyCachedSource = true; }

    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;

    virtual void initBlur(int passCount, bool premultipliedAlpha, float size, float spacing);
    virtual juce::String vertexShaderText();
    virtual juce::String fragmentShaderText();
    // Stored only; they count when the texts are generated next.
    virtual void setBlurSize(float value);
    virtual void setTexelSpacing(float value);
    // Takes effect at the next render.
    virtual void setPasses(int count);

    float blurSize = 1.0f;
    float texelSpacing = 1.0f;
    int passes = 1;
    bool premultiplied = false;
};
