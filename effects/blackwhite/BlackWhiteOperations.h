#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

// Steps of the black-and-white styles.

// The other two mix weights after one was moved to moved: a and b share the
// rest, 1 - moved, in their old proportion, each share at least 0.01 (a share
// that is not a number counts as 0.01). Applied twice, so that a floor that
// took effect gives way to an even split.
void shareRestOfMix(float moved, float& a, float& b);

// Union of lit masks: a + m x (255 - a) / 255 per byte (integer arithmetic).
void mergeLitMask(SxImageAlphaByte& accumulation, const SxImageAlphaByte& mask);

// Every byte v becomes 255 - v.
void invertMask(SxImageAlphaByte& mask);

// The infrared glow: a grey of trunc(R x red + G x green + B x blue) (0..255),
// box-blurred with the radius, mixed back into each channel by that channel's
// weight: R = trunc(R (1 - red) + g red), likewise G and B; alpha kept.
void glowChannels(SxImageRgbaBytes& image, float red, float green, float blue, float radius);
