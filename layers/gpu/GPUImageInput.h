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

    virtual void newFrameReady() = 0;
    virtual void setInputTexture(uint32_t texture, int index) = 0;
    virtual int nextAvailableTextureIndex() = 0;
    virtual void setInputSize(GPUSize size, int index) = 0;
    virtual void setInputRotation(int rotation, int index) = 0;
    virtual GPUSize maximumOutputSize() = 0;
    virtual void endProcessing() = 0;
    virtual bool wantsMonochromeInput() = 0;
    // Makes the object ready for GL work; creators call it once after construction.
    virtual void init() = 0;
    // Releases every GL object; must run before deletion.
    virtual void cleanUp() = 0;

    // A target with this flag set becomes its source's target to ignore for updates.
    bool ignoresUpdates = false;
};
