#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

// Image steps of the pencil sketch.

// The pencil outline of a grey mask. On entry output holds a copy of input
// (same size). With k = max(width, height) / 1400: input becomes the median of
// output (radius trunc((detail x 9 + 3) x k)), inverted unless keepPolarity;
// output becomes its Sobel edges, every non-zero edge v becomes
// trunc(v x strength x 5) (held at 255), and the edges are blurred with
// radius 1.5 k. input is work space.
void buildPencilOutline(SxImageAlphaByte& input, SxImageAlphaByte& output, bool keepPolarity, float strength,
                        float detail);

// Soft light of top over base through top's alpha, written into destination
// (which may be base): per channel, with d(x) the division by 255 to the
// nearest integer, mul = d(b t), screen = 255 - d((255 - b)(255 - t)),
// soft = d((255 - b) mul) + d(b screen), v = trunc(soft a + b (1 - a)) with
// a = top alpha / 255, and the channel trunc(v amount + b (1 - amount)). Top
// pixels outside top read as 0. The alpha is base's. rect: inclusive x1, y1,
// x2, y2 (null: the whole base), kept inside base and destination.
void softLightThroughAlpha(SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& top,
                           const float* rect, float amount);

// A new mask of the image's size holding (R + G + B) x 21846 >> 16 per pixel.
SxImageAlphaByte* sketchGreyOf(const SxImageRgbaBytes& image);

// mask = trunc(other / 255 x mask) per pixel in single precision (same sizes;
// otherwise nothing changes).
void multiplySketchMask(SxImageAlphaByte& mask, const SxImageAlphaByte& other);

// The width the outline is built at for an output of width x height: about
// 1500 pixels on the long side (1501 for landscape and square images).
int pencilOutlineWorkingWidth(int width, int height);
