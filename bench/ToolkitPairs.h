#pragma once

// Toolkit operations side by side with OpenCV peers. Every operation is
// registered at 4000 x 3000 and 1425 x 950, ours and each peer, on every core
// and on one core (two for the half-image forms): ours through
// RowBands::setThreadCount, the peers through cv::setNumThreads. Names read "<operation>/<side>/<W>x<H>/threads:<n>",
// where the side is "ours", "opencv:<recipe>" for a peer computing the same
// thing, or "opencv-floor:<recipe>" for one that computes something else and
// only bounds the work from below. bench/speed_table.py turns a JSON run into
// the table of ratios.

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <functional>
#include <string>
#include <vector>

namespace toolkitpairs
{
// Sets up for a width x height photograph, then times `for (auto _ : state)`.
using Body = std::function<void(benchmark::State& state, int width, int height)>;

struct Peer
{
    std::string recipe;
    bool floor = false; // computes something else: a lower bound for the work
    Body body;
};

// Registers ours and the peers on every core and on the fewest threads the
// operation runs on: 1, or 2 for the half-image forms, which always split
// their image over two threads (their row engine then runs one thread each).
// Every name states the thread count both sides really use.
void add(const std::string& operation, Body ours, const std::vector<Peer>& peers);
void addHalves(const std::string& operation, Body ours, const std::vector<Peer>& peers);

// The test photograph at width x height (cached; never change these).
const cv::Mat& photoBgr(int width, int height);
const cv::Mat& photoArgbMat(int width, int height); // A, R, G, B bytes, alpha 255
const cv::Mat& photoGreyMat(int width, int height);
const SxImageRgbaBytes& photoImage(int width, int height);
const SxImageAlphaByte& photoMask(int width, int height);

// Copies for an operation that works in place.
void copyInto(SxImageRgbaBytes& to, const SxImageRgbaBytes& from);
void copyInto(SxImageAlphaByte& to, const SxImageAlphaByte& from);

// filter(image, width, height) on a fresh copy of the photograph (or of its
// grey) in every iteration; the copy is not timed.
template <typename Image, typename Filter>
Body onCopy(const Image& (*photograph)(int, int), Filter filter)
{
    return [photograph, filter](benchmark::State& state, int w, int h) {
        const Image& source = photograph(w, h);
        Image work(source);
        for (auto _ : state)
        {
            state.PauseTiming();
            copyInto(work, source);
            state.ResumeTiming();
            filter(work, w, h);
            benchmark::ClobberMemory();
        }
    };
}

template <typename Filter>
Body onPhotoCopy(Filter filter)
{
    return onCopy<SxImageRgbaBytes>(photoImage, filter);
}

template <typename Filter>
Body onMaskCopy(Filter filter)
{
    return onCopy<SxImageAlphaByte>(photoMask, filter);
}

// filter(source, destination, width, height) from the photograph (or its
// grey) into an image of its size.
template <typename Image, typename Filter>
Body intoImage(const Image& (*photograph)(int, int), Filter filter)
{
    return [photograph, filter](benchmark::State& state, int w, int h) {
        const Image& source = photograph(w, h);
        Image out(w, h);
        for (auto _ : state)
        {
            filter(source, out, w, h);
            benchmark::ClobberMemory();
        }
    };
}

// A soft round brush tip, as the watercolour wash passes it.
const SxImageAlphaByte& roundBrush();

// Resolution scale max(width, height) / 1024 of the toolkit's callers.
inline float scaleOf(int width, int height)
{
    return (float) (width > height ? width : height) / 1024.0f;
}
}
