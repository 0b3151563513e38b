/*
 * Keeps the targets of a source and the texture the source gives them. Two arrays run in parallel:
 * the target at a position takes its input at the texture index stored at the same position.
 * Adding a target hands it the output texture at once, so init, which makes that texture, should
 * come first. The static helpers create, refill and delete textures and work on whichever texture
 * unit is active.
 */
#include "layers/gpu/GPUImageOutput.h"

#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"

void GPUImageOutput::init()
{
    if (outputTexture == 0)
        initializeOutputTexture();
}

void GPUImageOutput::cleanUp()
{
    removeAllTargets();
    deleteOutputTexture();
}

uint32_t GPUImageOutput::makeBoundTexture(int filter)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL's default minifying filter expects mipmaps, which are not made here; without this setting
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

uint32_t GPUImageOutput::makeFilterTexture()
{
    const GLuint texture = makeBoundTexture(GL_LINEAR);
    // Unbound so that later texture calls on this unit do not change it by accident.
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void GPUImageOutput::initializeOutputTexture()
{
    GPUImageOpenGLESContext::makeCurrent();
    glActiveTexture(GL_TEXTURE0);
    outputTexture = makeFilterTexture();
    GPUImageOpenGLESContext::release();
}

void GPUImageOutput::setInputTextureForTarget(GPUImageInput* target, int index)
{
    target->setInputTexture(outputTexture, index);
}

void GPUImageOutput::addTarget(GPUImageInput* target)
{
    if (target == nullptr)
        return;
    addTargetAtIndex(target, target->nextAvailableTextureIndex());
    if (target->ignoresUpdates)
        targetToIgnoreForUpdates = target;
}

void GPUImageOutput::addTargetAtIndex(GPUImageInput* target, int index)
{
    // A target is listed once; adding it again changes neither its index nor its texture.
    if (target == nullptr || targets.contains(target))
        return;
    cachedMaximumOutputSize = GPUSize::zero();
    setInputTextureForTarget(target, index);
    targets.add(target);
    targetTextureIndices.add(index);
}

// Takes ownership: the target must have been created with new, and the caller's pointer is dead
// afterwards. A target that is not in the list is left alone and not deleted.
void GPUImageOutput::removeTarget(GPUImageInput* target)
{
    const int position = targets.indexOf(target);
    if (position < 0)
        return;
    if (targetToIgnoreForUpdates == target)
        targetToIgnoreForUpdates = nullptr;
    cachedMaximumOutputSize = GPUSize::zero();
    // Read before the arrays shrink, since the position is no longer valid after that.
    const int index = targetTextureIndices[position];
    target->setInputSize(GPUSize::zero(), index);
    target->setInputTexture(0, index);
    targets.remove(position);
    targetTextureIndices.remove(position);
    target->cleanUp();
    delete target;
}

void GPUImageOutput::removeAllTargets()
{
    cachedMaximumOutputSize = GPUSize::zero();
    targetToIgnoreForUpdates = nullptr;
    targets.clear();
    targetTextureIndices.clear();
}

void GPUImageOutput::replaceTextureWithPixels(uint32_t& texture, const void* pixels, int width, int height, int filter,
                                              int internalFormat, uint32_t type)
{
    // The header spells its default arguments as numbers; this keeps them equal to the GL names.
    static_assert(GL_RGBA == 0x1908 && GL_UNSIGNED_BYTE == 0x1401, "GL constants");
    // Also makes the context current, which the GL calls below depend on.
    deleteTexture(texture);
    const GLuint name = makeBoundTexture(filter);
    // RGBA rows are multiples of 4 bytes, so no row padding is expected: 3 byte pixels take 12
    // bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, type, pixels);
    texture = name;
}

void GPUImageOutput::deleteTexture(uint32_t& texture)
{
    GPUImageOpenGLESContext::makeCurrent();
    if (texture != 0)
    {
        const GLuint name = texture;
        glDeleteTextures(1, &name);
        // Zeroed so that a second call deletes nothing.
        texture = 0;
    }
}

void GPUImageOutput::deleteOutputTexture()
{
    deleteTexture(outputTexture);
}
