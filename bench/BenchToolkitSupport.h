/*
 * Loads one test photograph through OpenCV, resizes it and converts it to the pixel layouts of the
 * image classes. A caller starts with loadBgr, then passes the result to toArgb, or through greyOf
 * to toMask. Both fill an image the caller has already allocated, and take their bounds from the
 * matrix, so the image must be at least that large.
 */
#pragma once

// A photograph of the shared test data scaled to a full-size 4000 x 3000 frame,
// as A, R, G, B pixels and as OpenCV matrices.

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <cstring>
#include <string>

namespace benchphoto
{
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

inline cv::Mat loadBgr(int width = kWidth, int height = kHeight)
{
    const char* env = std::getenv("VARN_TESTDATA");
    const std::string folder = env != nullptr ? env : VARN_TESTDATA_DIR;
    cv::Mat photo = cv::imread(folder + "/astronaut.png", cv::IMREAD_COLOR);
    // imread reports a missing or unreadable file with an empty matrix. Blurred noise then takes
    // its place, so the benchmarks still run.
    if (photo.empty())
    {
        photo = cv::Mat(512, 512, CV_8UC3);
        cv::randu(photo, 0, 256);
        cv::GaussianBlur(photo, photo, cv::Size(0, 0), 3.0);
    }
    cv::Mat scaled;
    cv::resize(photo, scaled, cv::Size(width, height), 0, 0, cv::INTER_CUBIC);
    return scaled;
}

inline void toArgb(const cv::Mat& bgr, SxImageRgbaBytes& image)
{
    for (int y = 0; y < bgr.rows; ++y)
    {
        const uint8_t* s = bgr.ptr<uint8_t>(y);
        uint8_t* d = image.rowPointer(y);
        for (int x = 0; x < bgr.cols; ++x, s += 3, d += 4)
        {
            // OpenCV stores B, G, R, so the colours are reversed behind an opaque alpha: 10, 20,
            // 30 becomes 255, 30, 20, 10.
            d[0] = 255;
            d[1] = s[2];
            d[2] = s[1];
            d[3] = s[0];
        }
    }
}

inline cv::Mat greyOf(const cv::Mat& bgr)
{
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

inline void toMask(const cv::Mat& grey, SxImageAlphaByte& mask)
{
    for (int y = 0; y < grey.rows; ++y)
        std::memcpy(mask.rowPointer(y), grey.ptr<uint8_t>(y), (size_t) grey.cols);
}
}
