// Edge and outline masks, ink lines and mask bands beside OpenCV peers.

#include "ToolkitPairs.h"

#include "imaging/Edges.h"
#include "imaging/InkLines.h"
#include "imaging/MorphMask.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>

namespace
{
using namespace toolkitpairs;

// Returns a black and white version of the grey photograph, made on the first call for its slot
// and kept for the rest of the program, so the reference stays valid.
const cv::Mat& shapeMat(int w, int h)
{
    static cv::Mat shapes[2];
    // The slot is chosen by width alone: 4000 takes slot 0 and 1425 slot 1. Two different sizes on
    // the same side of 2000 would share one picture, so only one size may be used on each side.
    cv::Mat& shape = shapes[w > 2000 ? 0 : 1];
    // Values above 110 become 255 and the rest 0, with 110 itself going to 0.
    if (shape.empty())
        cv::threshold(photoGreyMat(w, h), shape, 110, 255, cv::THRESH_BINARY);
    return shape;
}

const bool registered = [] {
    add("sobel_edges", [](benchmark::State& state, int w, int h) {
        const SxImageAlphaByte& source = photoMask(w, h);
        SxImageAlphaByte out(w, h);
        for (auto _ : state)
        {
            sobelEdgeMask(source, out);
            benchmark::ClobberMemory();
        }
    }, { { "Sobel16S+abs+adds", false, [](benchmark::State& state, int w, int h) {
             // The same |gx| + |gy|, saturated to a byte.
             const cv::Mat& grey = photoGreyMat(w, h);
             cv::Mat dx, dy, ax, ay, out;
             for (auto _ : state)
             {
                 // A 3 x 3 Sobel of bytes runs from -1020 to 1020, so the result needs signed 16
                 // bits; a byte would lose the negative slopes.
                 cv::Sobel(grey, dx, CV_16S, 1, 0, 3);
                 cv::Sobel(grey, dy, CV_16S, 0, 1, 3);
                 cv::convertScaleAbs(dx, ax);
                 cv::convertScaleAbs(dy, ay);
                 // The addition saturates: 200 and 100 give 255, not 300.
                 cv::add(ax, ay, out);
                 benchmark::ClobberMemory();
             }
         } },
         { "Sobel32F+magnitude", true, [](benchmark::State& state, int w, int h) {
             const cv::Mat& grey = photoGreyMat(w, h);
             cv::Mat dx, dy, magnitude, out;
             for (auto _ : state)
             {
                 cv::Sobel(grey, dx, CV_32F, 1, 0, 3);
                 cv::Sobel(grey, dy, CV_32F, 0, 1, 3);
                 // The true length of the gradient instead of the sum of its parts: slopes of 30
                 // and 40 give 50 here and 70 in the peer above.
                 cv::magnitude(dx, dy, magnitude);
                 magnitude.convertTo(out, CV_8U);
                 benchmark::ClobberMemory();
             }
         } } });

    add("outline_mask", [](benchmark::State& state, int w, int h) {
        const SxImageAlphaByte& grey = photoMask(w, h);
        SxImageAlphaByte source(w, h), out(w, h);
        for (auto _ : state)
        {
            // The source is filled again before each call, so every iteration starts from the same
            // grey picture whatever buildOutlineMask does to it. The copy is kept out of the
            // timing.
            state.PauseTiming();
            copyInto(source, grey);
            state.ResumeTiming();
            buildOutlineMask(source, out, true, 1.0f, 0.5f, 0.0f, scaleOf(w, h));
            benchmark::ClobberMemory();
        }
    }, { { "medianBlur+Sobel+blur", true, [](benchmark::State& state, int w, int h) {
        const cv::Mat& grey = photoGreyMat(w, h);
        const int k = 2 * (int) (7.5f * scaleOf(w, h)) + 1;
        cv::Mat median, dx, dy, out, blurred;
        for (auto _ : state)
        {
            // medianBlur accepts only odd windows. At scale 1 k is 15, and large pictures are held
            // at 255.
            cv::medianBlur(grey, median, std::min(k, 255) | 1);
            cv::Sobel(median, dx, CV_16S, 1, 0, 3);
            cv::Sobel(median, dy, CV_16S, 0, 1, 3);
            // This turns dx into an 8-bit picture, and the Sobel of the next iteration makes it
            // 16-bit again.
            cv::convertScaleAbs(dx, dx);
            cv::convertScaleAbs(dy, dy);
            cv::add(dx, dy, out);
            cv::blur(out, blurred, cv::Size(5, 5));
            benchmark::ClobberMemory();
        }
    } } });

    // Coarse 32.29 gives the wide sigma (32.29 + 1) / sqrt(11.0825) = 10.
    add("ink_lines_sigma10", [](benchmark::State& state, int w, int h) {
        const SxImageRgbaBytes& source = photoImage(w, h);
        SxImageAlphaByte out(w, h);
        // Solves the formula above for coarse, so that our wide sigma equals the 10.0 used by the
        // peer.
        const float coarse = (float) (10.0 * std::sqrt(11.082527090316852) - 1.0);
        for (auto _ : state)
        {
            inkLinesFromRgba(source, out, coarse, 1.0f, 0.15f);
            benchmark::ClobberMemory();
        }
    }, { { "2xGaussianBlur+divide", true, [](benchmark::State& state, int w, int h) {
        const cv::Mat& grey = photoGreyMat(w, h);
        cv::Mat fine, wide, out;
        for (auto _ : state)
        {
            cv::GaussianBlur(grey, fine, cv::Size(0, 0), 3.3);
            cv::GaussianBlur(grey, wide, cv::Size(0, 0), 10.0);
            // Computes fine * 255 / wide with saturation: 80 over 100 gives 204, and a pixel as
            // bright as its surroundings or brighter gives 255. Only spots darker than their
            // surroundings fall below white.
            cv::divide(fine, wide, out, 255.0);
            benchmark::ClobberMemory();
        }
    } } });

    add("morph_mask_r16", [](benchmark::State& state, int w, int h) {
        const cv::Mat& shape = shapeMat(w, h);
        SxImageAlphaByte source(w, h), out(w, h);
        // Copies the mask as one block, which needs the rows of shape to follow each other without
        // padding and to hold byteCount() bytes.
        std::memcpy(source.data, shape.data, source.byteCount());
        for (auto _ : state)
        {
            morphMask(source, out, (int) (16.0f * scaleOf(w, h)), true, nullptr);
            benchmark::ClobberMemory();
        }
    }, { { "distanceTransform-band", true, [](benchmark::State& state, int w, int h) {
        const cv::Mat& shape = shapeMat(w, h);
        cv::Mat outside, distance, band;
        // Keeps the fraction of the scaled radius, which our side cuts to a whole number.
        const double radius = 16.0 * scaleOf(w, h);
        for (auto _ : state)
        {
            // distanceTransform measures the way to the nearest zero pixel, so the shape has to
            // become the zeros.
            cv::bitwise_not(shape, outside);
            cv::distanceTransform(outside, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
            // Maps distance to a falling ramp: 255 on the shape, 191 at distance 4 of radius 16,
            // and 0 from the radius outwards, where the negative results saturate.
            distance.convertTo(band, CV_8U, -255.0 / radius, 255.0);
            benchmark::ClobberMemory();
        }
    } } });
    return true;
}();
}
