#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxStrokePoint.h"
#include "imaging/SxBezierCurve.h"

#include <cstdint>
#include <vector>

class SxBrush;

// The image work of the selective-mask wizard. The maps hold only 0 and 255 and
// are written only into a target of the photograph's size; a missing photograph
// or target changes nothing.

// Canny edges (100, 200, aperture 3) of the grey photograph, dilated by a 5 x 5
// rectangle.
void makeEdgeMap(const SxImageRgbaBytes* photograph, SxImageAlphaByte* target);

// Where the grey photograph has detail: the squared Laplacian (kernel 1)
// averaged over 31 x 31, stretched to 0..255, thresholded above 40 and closed
// with a 9 x 9 rectangle.
void makeDetailMap(const SxImageRgbaBytes* photograph, SxImageAlphaByte* target);

// Writes value, unblended, into every pixel under the brush's dab (at scale 1,
// its top-left corner at the point minus half its size) whose dab value is
// above 24.
void stampMaskValue(SxImageAlphaByte* image, const SxStrokePoint& point, uint8_t value, SxBrush* brush);

// The low 31 bits of the 32-bit FNV-1a hash over the width, the height (whole
// 32-bit values) and the red, green and blue bytes of 64 x 64 pixels sampled at
// the centres of a 64 x 64 grid, row by row. 0 for a missing or empty photograph.
int32_t computeImageSignature(const SxImageRgbaBytes* photograph);

// Fills the curves into the mask in order, each sampled at 100 steps a segment:
// 255 inside a positive curve, 0 inside a hole.
void fillCurvesIntoMask(const std::vector<SxBezierCurve>& curves, SxImageAlphaByte& mask);
