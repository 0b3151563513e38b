/*
 * Creates and deletes the textures of the sprite code; a name of 0 stands for no texture.
 */
#include "layers/sprites/SpriteGL.h"

#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOutput.h"

namespace SpriteGL
{
uint32_t makeTexture(const void* pixels, int width, int height)
{
    const uint32_t texture = GPUImageOutput::makeBoundTexture(GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

void deleteTexture(uint32_t& texture)
{
    if (texture == 0)
        return;
    const GLuint name = texture;
    glDeleteTextures(1, &name);
    // Zeroing the caller's name makes a second call a no-op.
    texture = 0;
}
}
