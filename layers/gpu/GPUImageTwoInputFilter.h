#pragma once

#include "layers/gpu/GPUImageFilter.h"

// A filter with a second input texture ("inputImageTexture2" on unit 3). The
// first source attached becomes input 0, the next one input 1.
class GPUImageTwoInputFilter : public GPUImageFilter
{
public:
    void initWithShaders(const juce::String& vertexText, const juce::String& fragmentText) override;
    void initWithFragmentShader(const juce::String& fragmentText) override;
    void bindAttributes() override;
    int nextAvailableTextureIndex() override { return hasSetFirstTexture ? 1 : 0; }
    void setInputTexture(uint32_t texture, int index) override;
    void setInputSize(GPUSize size, int index) override;
    void setInputRotation(int rotation, int index) override;
    GPUSize rotatedSize(GPUSize size, int index) override;
    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;

    int secondTextureCoordinateAttribute = -1;
    int inputTextureUniform2 = -1;
    int inputRotation2 = 0;
    uint32_t filterSourceTexture2 = 0;
    bool hasSetFirstTexture = false;
};
