#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <opencv2/core.hpp>

#include <memory>
#include <string>

// Owning handle for test images (releases the reference on destruction).
template <typename T>
struct ReleaseImage
{
    void operator()(T* image) const
    {
        if (image != nullptr)
            image->release();
    }
};
using RgbaPtr = std::unique_ptr<SxImageRgbaBytes, ReleaseImage<SxImageRgbaBytes>>;
using AlphaPtr = std::unique_ptr<SxImageAlphaByte, ReleaseImage<SxImageAlphaByte>>;

// A photograph of the shared test data as opaque A, R, G, B pixels.
RgbaPtr loadTestPhoto(const std::string& fileName);

// The grey of a test photograph ((R + G + B) / 3).
AlphaPtr loadTestPhotoGrey(const std::string& fileName);

// A w x h mask filled with v.
AlphaPtr filledMask(int w, int h, uint8_t v);

// Same size and the same bytes.
bool sameBytes(const SxImageAlphaByte& a, const SxImageAlphaByte& b);
bool sameBytes(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b);

// A copy of an 8-bit single-channel OpenCV matrix as a mask.
AlphaPtr alphaFromMat(const cv::Mat& mat);
