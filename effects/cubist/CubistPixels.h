#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxTransform.h"

#include <cstdint>

// Pixel steps shared by the cubist styles. Pixels are bytes A, R, G, B with
// straight alpha.

// v / 255 rounded to the nearest integer, for v in 0 .. 65025.
inline int div255(int v)
{
    return (v + 128 + ((v + 128) >> 8)) >> 8;
}

// Straight-alpha source over destination, in place on the destination.
void cubistOver(uint8_t* destination, const uint8_t* source);

// The byte of a shape mask under a layer pixel of a tile: the point mapped
// into the tile's unit square and scaled to the mask, 0 outside it (and 0
// without a mask), bilinear with fullSize, else the byte at the truncated
// position.
uint8_t sampleShapeMask(const SxImageAlphaByte* mask, const SxTransform& tile, float x, float y, bool fullSize);

// An entry of "Blokkia_Shapes", loaded on first use and kept unchanged for the life of
// the process (null when the archive lacks it). Call from a function-local
// static so that each mask loads once, thread-safely.
const SxImageAlphaByte* loadBlokkiaShape(const char* entry);
