#pragma once

// Threaded, vectorised forms of the CImg filters behind the edge-preserving
// smoothing (recursive gaussians, diffusion tensors, the bilateral grid and
// the line-integral blur along a tensor field). Every value is computed with
// CImg's own arithmetic in CImg's own order wherever that order decides the
// result, so the outputs match CImg's. Images are planar in CImg's layout:
// x fastest, then y, then the planes.

#include <cstddef>
#include <cstdint>

namespace edgefilters
{
// CImg's blur(sigma_x, sigma_y, sigma_z, boundary, true) on float volumes of
// w x h x d x planes: the recursive gaussian along x (when w > 1), y (when
// h > 1) and z (when d > 1), each axis skipped below sigma 0.1 and taken by
// the third-order recursive filter from 0.5 up, by the second-order one
// between; neumann repeats the end samples, else samples beyond are 0.
void blurVolume(float* data, int w, int h, int d, int planes, float sigmaX, float sigmaY, float sigmaZ, bool neumann);

// CImg's get_diffusion_tensors(0, 1, alpha, sigma, false) of an image of
// w x h with `planes` channels given as floats (changed: it is blurred and
// normalised on the way); out receives the three planes xx, xy, yy.
void diffusionTensors(float* image, int w, int h, int planes, float alpha, float sigma, float* out);

// CImg's blur_bilateral(guide = the image itself, sigma, sigma, sigma,
// sigmaR, samplingX, samplingY, samplingZ, samplingR) of a 2D byte image
// with `planes` channels, in place.
void bilateralGrid(uint8_t* image, int w, int h, int planes, float sigma, float sigmaR, float samplingX,
                   float samplingY, float samplingR);

// CImg's blur_anisotropic(G, amplitude, dl, da, gaussPrecision, 0, true) of a
// 2D byte image of `planes` channels along the tensor field G (three planes
// of w x h: xx, xy, yy), in place. Requires dl >= 0 and da > 0.
void lineIntegralBlur(uint8_t* image, int w, int h, int planes, const float* field, float amplitude, float dl,
                      float da, float gaussPrecision);
}
