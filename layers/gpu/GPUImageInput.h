#pragma once

#include "layers/gpu/GPUSize.h"

#include <cstdint>

// Anything that can receive a texture from a GPU source. A source hands its
// texture over when the target is attached, then announces each frame with
// setInputSize followed by newFrameReady.
class GPUImageInput
{
public:
    virtual ~GPUImageInput() = default;

    virtual void newFrameReady() {}
    virtual void setInputTexture(uint32_t texture, int index) {}
    virtual int nextAvailableTextureIndex() { return 0; }
    virtual void setInputSize(GPUSize size, int index) {}
    virtual void setInputRotation(int rotation, int index) {}
    virtual GPUSize maximumOutputSize() { return GPUSize::zero(); }
    virtual void endProcessing() {}
    virtual bool wantsMonochromeInput() { return false; }
    // Makes the object ready for GL work; creators call it once after construction.
    virtual void init() {}
    // Releases every GL object; must run before deletion.
    virtual void cleanUp() {}

    // A target with this flag set becomes its source's target to ignore for updates.
    bool ignoresUpdates = false;
};
