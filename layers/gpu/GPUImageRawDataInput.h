#pragma once

#include "layers/gpu/GPUImageOutput.h"

// The source that feeds a chain from memory: uploads pixel bytes (A, R, G, B as
// they lie) into its texture and announces them to its targets. It owns only its
// texture; cleanUp detaches the targets without deleting them.
class GPUImageRawDataInput : public GPUImageOutput
{
public:
    void cleanUp() override;

    // GL copies the bytes; the caller may free them at once.
    virtual void uploadBytes(const uint8_t* bytes, GPUSize size);

    // Announces the last upload to every target (setInputSize, then newFrameReady).
    void processData();

    GPUSize uploadedImageSize;
};
