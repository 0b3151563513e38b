/*
 * Copies pixels from memory into the output texture and, as a separate step, sends their size and
 * a frame signal down the target list, so uploadBytes has to come before processData.
 */
#include "layers/gpu/GPUImageRawDataInput.h"

#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"

void GPUImageRawDataInput::cleanUp()
{
    removeAllTargets();
    deleteOutputTexture();
}

void GPUImageRawDataInput::uploadBytes(const uint8_t* bytes, GPUSize size)
{
    if (outputTexture == 0)
        initializeOutputTexture();
    uploadedImageSize = size;
    GPUImageOpenGLESContext::makeCurrent();
    glBindTexture(GL_TEXTURE_2D, outputTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, (GLsizei) size.width, (GLsizei) size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
}

void GPUImageRawDataInput::processData()
{
    for (int i = 0; i < targets.size(); ++i)
    {
        // The size goes first so that the target knows it when the frame signal arrives.
        targets[i]->setInputSize(uploadedImageSize, targetTextureIndices[i]);
        targets[i]->newFrameReady();
    }
}
