#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

// Film grain: a mask of seven octaves of smoothly interpolated value noise
// whose lattice values come from grainHash16. The same seed, size, scale and
// mask size always give the same mask. Grain 127 leaves a pixel unchanged.

// Fills every pixel of the mask. origin: x and y of the mask's first pixel in
// the whole grain field (null: 0, 0).
void generateGrainNoise(SxImageAlphaByte& mask, int seed, const float* origin, float size, float scale);

// The same for the whole mask, the top half on a GenerateGrainThread.
void generateGrainThreaded(SxImageAlphaByte& mask, int seed, float size, float scale);

// Adds (grain - 127) x amount to R, G and B of every pixel of the rectangle
// (null: the whole image; clipped to the image and to the mask). Without a
// grain mask one is generated for the call.
void addFilmGrain(SxImageRgbaBytes& image, const SxImageAlphaByte* grain, int seed, const float* rect, float size,
                  float scale, float amount);
