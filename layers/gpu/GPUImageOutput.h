#pragma once

#include "core/SxImageRgbaBytes.h"
#include "layers/gpu/GPUImageInput.h"

#include <juce_core/juce_core.h>

// A GPU source with a list of targets. Every source is also a target, so filters
// chain by making one the target of another.
class GPUImageOutput : public GPUImageInput
{
public:
    GPUImageOutput() = default;
    ~GPUImageOutput() override = default;

    void newFrameReady() override {}
    void setInputTexture(uint32_t, int) override {}
    int nextAvailableTextureIndex() override { return 0; }
    void setInputSize(GPUSize, int) override {}
    void setInputRotation(int, int) override {}
    GPUSize maximumOutputSize() override { return GPUSize::zero(); }
    void endProcessing() override {}
    bool wantsMonochromeInput() override { return false; }
    void init() override;
    void cleanUp() override;

    virtual void initializeOutputTexture();
    virtual void setInputTextureForTarget(GPUImageInput* target, int index);
    virtual void addTarget(GPUImageInput* target);
    virtual void addTargetAtIndex(GPUImageInput* target, int index);
    // Detaches the target, then cleans it up and deletes it.
    virtual void removeTarget(GPUImageInput* target);
    // Detaches every target without touching them.
    virtual void removeAllTargets();
    virtual void deleteOutputTexture();
    virtual void setProcessingSize(GPUSize size) {}
    virtual void setMaximumProcessingSize(GPUSize size) {}
    // Read-back of the result: a buffer that stays valid until releasePixels.
    virtual uint8_t* readPixels(int& bytesPerRow) { bytesPerRow = 0; return nullptr; }
    virtual void releasePixels() {}
    // Reads the result straight into an image of the frame's size; false when nothing was read.
    virtual bool readPixelsInto(SxImageRgbaBytes& image) { return false; }
    virtual void prepareForNextFrame() {}
    // Size of what readPixels returns.
    virtual GPUSize readBackSize() { return inputTextureSize; }

    juce::Array<GPUImageInput*> targets;
    juce::Array<int> targetTextureIndices;
    uint32_t outputTexture = 0;
    GPUSize inputTextureSize;
    GPUSize cachedMaximumOutputSize;
    GPUSize forcedProcessingSize;
    bool overrideInputSize = false;
    GPUImageInput* targetToIgnoreForUpdates = nullptr;

    // Generates a texture, binds it on the active unit and gives it clamp-to-edge
    // wrapping and the filter (GL_LINEAR or GL_NEAREST) both ways.
    static uint32_t makeBoundTexture(int filter);

protected:
    // Makes a linear, clamp-to-edge texture on the active unit.
    static uint32_t makeFilterTexture();
    // Replaces the texture (deleting the old one) by a new clamp-to-edge texture on the
    // active unit holding width x height pixels; filter is GL_LINEAR or GL_NEAREST.
    // Bytes by default; internalFormat GL_RGBA32F with type GL_FLOAT takes float pixels.
    static void replaceTextureWithPixels(uint32_t& texture, const void* pixels, int width, int height, int filter,
                                         int internalFormat = 0x1908 /* GL_RGBA */, uint32_t type = 0x1401 /* GL_UNSIGNED_BYTE */);
    // Makes the context current, deletes the texture if there is one and sets it to 0.
    static void deleteTexture(uint32_t& texture);
};
