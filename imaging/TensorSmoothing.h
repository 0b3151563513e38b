#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

namespace cimg_library
{
template <typename T> struct CImg;
}

// Edge-preserving smoothing through CImg: diffusion tensor fields, anisotropic
// smoothing of masks along their own structure, bilateral smoothing of colour
// images, and streamline smoothing of colour images along a tensor field.
//
// A tensor field is a CImg float image with three planes xx, xy, yy. Working
// size of an image w x h: the fit into 1000 x 1000 (nh = h * 1000 / w; when
// above 1000, nh = 1000 and nw = w * 1000 / h) plus one pixel each way.
// Resizes to and from it are nearest-neighbour.
//
// Exceptions from CImg (a field that does not fit, memory exhaustion) are
// caught here: the operation then leaves its image or result unchanged.

using SxTensorField = cimg_library::CImg<float>;
using SxCImgBytes = cimg_library::CImg<unsigned char>;

// The working size as described above.
void tensorWorkingSize(int width, int height, int& workingWidth, int& workingHeight);

// Three planes R, G, B of the image (alpha not carried).
SxCImgBytes toCImgRgb(const SxImageRgbaBytes& image);

// Tensor field of the image's colours (sharpness 0, anisotropy 1, the given
// alpha, sigma sigmaBase + 1), scaled by max(width, height) / 1024. Computed at
// full size when fullResolution is set, else at the working size and, with
// resizeBack, resized to the image's size.
void computeDiffusionTensors(SxTensorField& result, const SxImageRgbaBytes& image, bool resizeBack,
                             bool fullResolution, float sigmaBase, float alpha);

// Tensor field of a mask at its own size (alpha s, sigma 1.1 s, with
// s = max(width, height) / 1024), unscaled.
void maskDiffusionTensors(SxTensorField& result, const SxImageAlphaByte& mask);

// Smooths a mask along its own structure (amplitude 30, dl 2; mode 1: da 95 and
// precision 1.1, mode 2: 70 and 1.1, others 130 and 0.65). prePass first
// median-filters it and turns it into ink lines of coarseness inkAmount * s.
void smoothMaskAnisotropic(SxImageAlphaByte& mask, bool prePass, int mode, int passes, float sigmaBase,
                           float inkAmount);

// passes bilateral smoothings of R, G, B (alpha kept). A negative spatialSigma
// is a percentage of the larger side. grid is the old-style grid count with the
// sign flipped: trunc(-grid) cells along each axis, a negative count meaning
// that percentage of the side; 32 cells along the value axis.
void bilateralSmoothRgb(SxImageRgbaBytes& image, int passes, float spatialSigma, float rangeSigma, float grid);

// Streamline smoothing of R, G, B along the field (alpha kept). Without a field
// (null or empty) the field of the image's grey is used.
void smoothAlongTensors(SxImageRgbaBytes& image, const SxTensorField* field, float amplitude, float dl, float da,
                        float lengthFactor);

// The streamline pass on a three-plane byte image: for each direction of the
// fan theta0, theta0 + da, ... below 360 degrees, every pixel adds the mean of
// the samples along its forward streamline, divided by 360 / da. The field may
// be of any size; it is read at the proportional position.
void anisotropicSmoothPass(SxCImgBytes& image, const SxTensorField& field, float amplitude, float dl, float da,
                           float lengthFactor);
