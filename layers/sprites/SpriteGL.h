#pragma once

#include <cstdint>

// GL helpers of the sprite code; the shared context must be current.
namespace SpriteGL
{
// A new linear, clamp-to-edge RGBA byte texture on the active unit, holding the
// pixels as they lie in memory (none: uninitialised). Left bound.
uint32_t makeTexture(const void* pixels, int width, int height);
void deleteTexture(uint32_t& texture);
}
