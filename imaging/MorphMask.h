#pragma once

#include "core/SxImageAlphaByte.h"
#include "imaging/SxBevelCallback.h"

// Soft bands along the outline of a mask's shape (the pixels of value 128 and above).

// Writes a cone band of the given radius just outside (outer) or just inside
// the shape. Source and destination have the same size and may be the same
// mask; a separate source is left unchanged. The callback, when given,
// reshapes the band value of every pixel; it is called from the toolkit's
// threads at once.
void morphMask(const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius, bool outer,
               SxBevelCallback* callback);
