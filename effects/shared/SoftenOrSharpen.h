#pragma once

#include "core/SxImageRgbaBytes.h"

// The soften-or-sharpen pass of the photographic styles, on an image and a
// scratch image of its size. value < 0: the scratch takes a blur of the image
// (blurRgba, radius 18 x scale) and softenWeight x -value of it is mixed into
// the image. value > 0: the scratch takes a copy of the image and the image
// becomes a gaussian unsharp mask of it (sigma 4 x scale, amount
// sharpenWeight x value). value 0 changes nothing.
void softenOrSharpen(SxImageRgbaBytes& image, SxImageRgbaBytes& scratch, float value, float scale, float softenWeight,
                     float sharpenWeight);
