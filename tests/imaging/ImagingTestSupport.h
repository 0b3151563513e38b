#pragma once

// Shared helpers of the imaging tests: OpenCV views of our images, random
// fixtures and reference blurs computed with OpenCV.

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>
#include <random>

namespace imagingtest
{
inline cv::Mat matOf(const SxImageRgbaBytes& image)
{
    return cv::Mat(image.height, image.width, CV_8UC4, image.data);
}

inline cv::Mat matOf(const SxImageAlphaByte& image)
{
    return cv::Mat(image.height, image.width, CV_8UC1, image.data);
}

inline void fillRandom(uint8_t* data, size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    for (size_t i = 0; i < n; ++i)
        data[i] = (uint8_t) (rng() & 255u);
}

inline SxImageRgbaBytes* randomRgba(int w, int h, unsigned seed)
{
    auto* image = new SxImageRgbaBytes(w, h);
    fillRandom(image->data, image->byteCount(), seed);
    return image;
}

inline std::unique_ptr<SxImageAlphaByte> randomAlpha(int w, int h, unsigned seed)
{
    auto image = std::make_unique<SxImageAlphaByte>(w, h);
    fillRandom(image->data, image->byteCount(), seed);
    return image;
}

// Box mean from OpenCV: unnormalised window sums with zeros outside, divided
// by the number of window pixels inside the image, truncated in float.
inline cv::Mat referenceBox(const cv::Mat& source, int r)
{
    cv::Mat sums, counts;
    const cv::Size k(2 * r + 1, 2 * r + 1);
    cv::boxFilter(source, sums, CV_64F, k, cv::Point(-1, -1), false, cv::BORDER_CONSTANT);
    cv::boxFilter(cv::Mat::ones(source.size(), CV_64F), counts, CV_64F, k, cv::Point(-1, -1), false,
                  cv::BORDER_CONSTANT);
    cv::Mat out(source.size(), source.type());
    const int channels = source.channels();
    for (int y = 0; y < source.rows; ++y)
        for (int x = 0; x < source.cols; ++x)
            for (int c = 0; c < channels; ++c)
            {
                const float s = (float) sums.ptr<double>(y)[x * channels + c];
                const float n = (float) counts.ptr<double>(y)[x];
                out.ptr<uint8_t>(y)[x * channels + c] = (uint8_t) (int) (s / n);
            }
    return out;
}

inline bool sameBytes(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0.0;
}

// Every channel trunc(upper * f + lower * (1 - f)) in single precision.
inline cv::Mat referenceMix(const cv::Mat& lower, const cv::Mat& upper, float f)
{
    cv::Mat out = lower.clone();
    for (size_t i = 0; i < out.total() * (size_t) out.channels(); ++i)
        out.data[i] = (uint8_t) (int) ((float) upper.data[i] * f + (float) lower.data[i] * (1.0f - f));
    return out;
}
}
