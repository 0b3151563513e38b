#pragma once

// Physical surfaces for painted images: relief lighting from height masks,
// offset mask shadows, canvas displacement and paper fibres.

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxStrokePoint.h"

#include <juce_core/juce_core.h>

#include <cstdint>

class ArchiveTextureCache;

// Fills every destination pixel from the texture repeated without end, the
// texture position (x, y) of origin landing on pixel (0, 0) (null: 0, 0), at
// scale destination pixels per texel. Below 0.5 the texture is shrunk once
// (corners onto corners, bilinear, at least 1 x 1) and repeated texel by texel;
// otherwise it is sampled bilinearly with 8-bit weights, neighbours clamped at
// the last column and row. A scale that is not a positive number leaves the
// destination unchanged.
void tileAlphaTexture(SxImageAlphaByte& destination, const SxImageAlphaByte& texture, const float* origin,
                      float scale);

// Lights R, G, B of the image from the height field (the height mask, tiled
// at scale when it does not match the image). azimuth and elevation in
// degrees; weight 255 in the weight mask cancels the light. The rectangle
// (x1, y1, x2, y2 inclusive, null = whole image) is clipped to the image.
void applyReliefLighting(SxImageRgbaBytes& image, const SxImageAlphaByte& heightMask,
                         const SxImageAlphaByte* weightMask, const float* rect, float scale, float azimuth,
                         float elevation, float depth, float bias, float specular);
void applyLighting(SxImageRgbaBytes& image, const SxImageAlphaByte& heightMask, const SxImageAlphaByte* weightMask,
                   const float* rect, float scale, float azimuth, float elevation, float depth, float bias,
                   float specular);

// Paints a box-blurred copy of the mask, moved by the offset, in the colour
// (packed A + 256 R + 65536 G + 16777216 B) over the image.
void compositeMaskShadow(SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour, const float* rect,
                         float blur, float offsetX, float offsetY);

// Copies the source into the destination, then moves every source pixel by a
// vector read from the texture tiled at scale.
void displaceByTexture(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                       const SxImageAlphaByte& texture, float scale, float strength);

// Canvas displacement with the archive's "Canvas" texture, then a median
// filter of the destination. Without the texture only the copy and the
// median filter run. Given a texture cache, the texture is taken from it.
void applyCanvasTexture(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float strength,
                        ArchiveTextureCache* textures = nullptr);

// Reshapes a wash mask, multiplies it by the "Fibers" texture of the group
// and scales it by the strength. Without the texture the paper counts as
// plain white (fibre value 255).
void applyFiberTexture(SxImageAlphaByte& mask, const juce::String& group, float strength);

// The shaping of applyFiberTexture with the texture already at the mask's
// size (null counts as plain white), for callers that keep it across renders.
void shapeMaskWithFibres(SxImageAlphaByte& mask, const SxImageAlphaByte* fibres, float strength);
