#pragma once

#include "layers/gpu/GPUImageFilter.h"

// Two programs in one filter: the first renders the input into outputTexture, the
// second reads that on unit 3 and renders into secondOutputTexture, which is what
// targets receive and what readPixels reads. Both framebuffers have the frame size.
class GPUImageTwoPassFilter : public GPUImageFilter
{
public:
    // Here the two texts are the fragment texts of the two passes, both with the
    // default vertex text.
    void initWithShaders(const juce::String& firstFragmentText, const juce::String& secondFragmentText) override;
    void cleanUp() override;
    void initializeOutputTexture() override;
    void deleteOutputTexture() override;
    void setInputTextureForTarget(GPUImageInput* target, int index) override;
    void createFramebuffer(GPUSize size) override;
    void destroyFramebuffer() override;
    void bindOutputFramebuffer() override;
    void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture) override;

    virtual void initWithTwoPrograms(const juce::String& firstVertexText, const juce::String& firstFragmentText,
                                     const juce::String& secondVertexText, const juce::String& secondFragmentText);
    virtual GLProgram* getSecondProgram(const juce::String& vertexText, const juce::String& fragmentText);
    virtual bool linkSecondProgram();
    virtual void deleteSecondProgram();
    virtual void setSecondUniformInt(const juce::String& uniformName, int value);
    virtual void setSecondUniformFloat(const juce::String& uniformName, float value);
    virtual void setSecondUniformSize(const juce::String& uniformName, GPUSize value);
    virtual void applySecondUniforms();

    uint32_t secondOutputTexture = 0;
    GLProgram* secondFilterProgram = nullptr;
    int secondFilterPositionAttribute = -1;
    int secondFilterTextureCoordinateAttribute = -1;
    int secondFilterInputTextureUniform = -1;
    int secondFilterInputTextureUniform2 = -1;
    uint32_t secondFilterFramebuffer = 0;
    GPUUniformTables secondUniforms;
};
