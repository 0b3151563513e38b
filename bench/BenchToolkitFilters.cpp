// Medians, the weighted oil paint and mask scatter, halftone, grain, palette
// mapping and resampling beside OpenCV peers.

#include "ToolkitPairs.h"

#include "core/Resampling.h"
#include "imaging/Grain.h"
#include "imaging/Halftone.h"
#include "imaging/Median.h"
#include "imaging/OilPaint.h"
#include "imaging/PaletteMapping.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace
{
using namespace toolkitpairs;

// Builds the same palette on every call, so runs of the palette and gradient benchmarks stay
// comparable.
std::vector<uint32_t> sixteenColours()
{
    std::vector<uint32_t> palette;
    // The masks wrap each component into a byte: entry 0 is (0, 40, 200) and entry 1 is (53, 137,
    // 229). The factor 53 is odd, so the first component differs in all sixteen entries.
    for (uint32_t i = 0; i < 16; ++i)
        palette.push_back(SxImageRgbaBytes::packPixel(255, (i * 53) & 255u, (i * 97 + 40) & 255u, (i * 29 + 200) & 255u));
    return palette;
}

// Each channel on its own through OpenCV's median (any window size for one channel).
Peer medianLike(bool colour, int r)
{
    // The radius turns into a window of 2 * r + 1, so r = 9 means 19 pixels across.
    return { colour ? "medianBlur-per-channel" : "medianBlur", false, [=](benchmark::State& state, int w, int h) {
                const cv::Mat& source = colour ? photoArgbMat(w, h) : photoGreyMat(w, h);
                std::vector<cv::Mat> planes;
                cv::Mat out;
                for (auto _ : state)
                {
                    // Radius 1 filters the colour picture in one call with a window of 3, while
                    // radius 3 takes this branch with a window of 7.
                    if (colour && r > 2)
                    {
                        cv::split(source, planes);
                        // Each plane is filtered in place; the next iteration's split fills the
                        // planes afresh from the source.
                        for (cv::Mat& p : planes)
                            cv::medianBlur(p, p, 2 * r + 1);
                        cv::merge(planes, out);
                    }
                    else
                        cv::medianBlur(source, out, 2 * r + 1);
                    benchmark::ClobberMemory();
                }
            } };
}

// Shared by both oil paint pairs. The window is fixed at 21 for every picture size, just as the
// 20.0f of our calls is not scaled.
Peer oilFloor()
{
    // One box mean over the same window: the least a windowed filter costs.
    return { "blur-of-window", true, [](benchmark::State& state, int w, int h) {
                const cv::Mat& source = photoArgbMat(w, h);
                cv::Mat out;
                for (auto _ : state)
                {
                    cv::blur(source, out, cv::Size(21, 21));
                    benchmark::ClobberMemory();
                }
            } };
}

// A table look-up per channel: the least any per-pixel recolouring costs.
Peer paletteFloor()
{
    return { "LUT", true, [](benchmark::State& state, int w, int h) {
                const cv::Mat& source = photoArgbMat(w, h);
                cv::Mat lut(1, 256, CV_8UC4), out;
                // Channel 0 becomes a constant 255, and the others keep 16, 8 and 4 levels: 119
                // turns into 112, 96 and 64. The values matter little, as a look-up costs the same
                // whatever the table holds.
                for (int i = 0; i < 256; ++i)
                    lut.at<cv::Vec4b>(0, i) = cv::Vec4b(255, (uint8_t) (i & 0xF0), (uint8_t) (i & 0xE0), (uint8_t) (i & 0xC0));
                for (auto _ : state)
                {
                    cv::LUT(source, lut, out);
                    benchmark::ClobberMemory();
                }
            } };
}

// Builds the peer of the resize benchmarks for a mask or a colour picture; the caller picks the
// interpolation that matches its own resampling type.
Peer resizeLike(int interpolation, const char* recipe, bool mask)
{
    return { recipe, false, [=](benchmark::State& state, int w, int h) {
                const cv::Mat& source = mask ? photoGreyMat(w, h) : photoArgbMat(w, h);
                cv::Mat out;
                // Uses the same expression as our side, with the fraction cut off, so both produce
                // equal sizes: 1425 gives 527. With an explicit size the two scale factors stay 0.
                const cv::Size to((int) (w * 0.37f), (int) (h * 0.37f));
                for (auto _ : state)
                {
                    cv::resize(source, out, to, 0, 0, interpolation);
                    benchmark::ClobberMemory();
                }
            } };
}

const bool registered = [] {
    // The body captures r by value, because it runs after the loop variable is gone.
    for (const int r : { 1, 3 })
        add("median_rgba_r" + std::to_string(r), [r](benchmark::State& state, int w, int h) {
            const SxImageRgbaBytes& source = photoImage(w, h);
            SxImageRgbaBytes out(w, h);
            for (auto _ : state)
            {
                medianFilterRgba(source, out, r);
                benchmark::ClobberMemory();
            }
        }, { medianLike(true, r) });
    // medianFilterRgbaThreaded takes a single image and works in place, so it goes through
    // onPhotoCopy instead of a separate output. The peer is the same as for the plain radius 3
    // entry.
    addHalves("median_rgba_halves_r3", onPhotoCopy([](SxImageRgbaBytes& image, int, int) { medianFilterRgbaThreaded(image, 3); }),
        { medianLike(true, 3) });
    add("median_alpha_r9", [](benchmark::State& state, int w, int h) {
        const SxImageAlphaByte& source = photoMask(w, h);
        SxImageAlphaByte out(w, h);
        for (auto _ : state)
        {
            medianFilterAlpha(source, out, 9);
            benchmark::ClobberMemory();
        }
    }, { medianLike(false, 9) });

    add("oil_paint_r20", onPhotoCopy([](SxImageRgbaBytes& image, int, int) {
        weightedOilPaintFilter(image, &roundBrush(), 20.0f);
    }), { oilFloor() });
    add("oil_paint_threaded_r20", onPhotoCopy([](SxImageRgbaBytes& image, int, int) {
        weightedOilPaintThreaded(image, &roundBrush(), 20.0f);
    }), { oilFloor() });
    add("mask_scatter_r5", onMaskCopy([](SxImageAlphaByte& mask, int w, int h) {
        // The scatter radius follows the picture size, 5 pixels at scale 1, whereas the peer draws
        // its positions from the whole picture.
        scatterMaskPixels(mask, 0, 5.0f * scaleOf(w, h));
    }), { { "randu+remap", true, [](benchmark::State& state, int w, int h) {
        const cv::Mat& source = photoGreyMat(w, h);
        // The maps hold one absolute source position for each output pixel, with rows first in the
        // constructor, hence (h, w).
        cv::Mat mapX(h, w, CV_32F), mapY(h, w, CV_32F), out;
        for (auto _ : state)
        {
            // The positions are drawn inside the loop, so the cost of the random numbers counts as
            // part of the scatter.
            cv::randu(mapX, 0.0f, (float) w);
            cv::randu(mapY, 0.0f, (float) h);
            // Nearest sampling moves existing values and mixes none.
            cv::remap(source, out, mapX, mapY, cv::INTER_NEAREST);
            benchmark::ClobberMemory();
        }
    } } });

    for (const int style : { 0, 1 })
        add(style == 0 ? "halftone_one_angle" : "halftone_three_angles", [style](benchmark::State& state, int w, int h) {
            const SxImageRgbaBytes& source = photoImage(w, h);
            SxImageRgbaBytes out(w, h);
            for (auto _ : state)
            {
                halftoneScreen(source, out, 2, style, 0, 15, 8.0f);
                benchmark::ClobberMemory();
            }
        }, { { "tiled-threshold-compare", true, [](benchmark::State& state, int w, int h) {
            const cv::Mat& source = photoArgbMat(w, h);
            cv::Mat cell(16, 16, CV_8UC4), tiled, out;
            // The upper bound is exclusive, so 256 yields thresholds from 0 to 255.
            cv::randu(cell, 0, 256);
            // The extra tile covers the remainder of the division: for a height of 950, 59 tiles
            // reach only 944 rows and 60 reach 960.
            cv::repeat(cell, h / 16 + 1, w / 16 + 1, tiled);
            // compare needs operands of equal size, so the surplus is cut off by a view that
            // shares the tiled pixels.
            const cv::Mat thresholds = tiled(cv::Rect(0, 0, w, h));
            for (auto _ : state)
            {
                cv::compare(source, thresholds, out, cv::CMP_GT);
                benchmark::ClobberMemory();
            }
        } } });

    // Film grain at the render scale of each size.
    add("grain_noise", [](benchmark::State& state, int w, int h) {
        SxImageAlphaByte mask(w, h);
        for (auto _ : state)
        {
            generateGrainNoise(mask, 0, nullptr, 6.0f, scaleOf(w, h));
            benchmark::ClobberMemory();
        }
    }, { { "7-octave-randu+resize", true, [](benchmark::State& state, int w, int h) {
        cv::Mat lattice, layer, sum(h, w, CV_32F);
        for (auto _ : state)
        {
            // The octaves add up in sum, so without this reset each iteration would build on the
            // one before.
            sum.setTo(0);
            for (int octave = 0; octave < 7; ++octave)
            {
                // The lattice doubles its columns from 8 up to 512 over the seven octaves.
                const int cells = 8 << octave;
                // The rows follow the picture's proportions: 1425 x 950 with 8 cells gives 950 /
                // 179 = 5. The + 1 keeps the divisor above zero when the picture is narrower than
                // the cell count, and at least 2 rows remain.
                lattice.create(std::max(2, h / (w / cells + 1)), cells, CV_32F);
                cv::randu(lattice, 0.0f, 1.0f);
                cv::resize(lattice, layer, cv::Size(w, h), 0, 0, cv::INTER_CUBIC);
                // The weight halves with each octave, from 1 down to 1/64, so the finer layers add
                // less.
                cv::scaleAdd(layer, 1.0 / (1 << octave), sum, sum);
            }
            benchmark::ClobberMemory();
        }
    } } });
    add("film_grain", onPhotoCopy([](SxImageRgbaBytes& image, int w, int h) {
        addFilmGrain(image, &photoMask(w, h), 0, nullptr, 6.0f, 1.0f, 0.5f);
    }), { { "scaleAdd-of-grain", false, [](benchmark::State& state, int w, int h) {
        const cv::Mat& source = photoArgbMat(w, h);
        cv::Mat grain, offset, out;
        // Widens the grey to four channels so that its offset can be added to the colour picture.
        // It is done once, outside the timing.
        cv::cvtColor(photoGreyMat(w, h), grain, cv::COLOR_GRAY2BGRA);
        for (auto _ : state)
        {
            // Centres the grain around zero: 127 gives 0 and 255 gives 64, while darker values
            // turn negative and need the signed type.
            grain.convertTo(offset, CV_16S, 0.5, -63.5);
            // The operands differ in depth, so OpenCV requires the output type to be named; sums
            // outside 0 to 255 are clamped.
            cv::add(source, offset, out, cv::noArray(), CV_8U);
            benchmark::ClobberMemory();
        }
    } } });

    add("palette_mapping_16", onPhotoCopy([](SxImageRgbaBytes& image, int, int) {
        // The palette is a fresh vector on each call, so nothing the mapping does to it can reach
        // the next one.
        std::vector<uint32_t> palette = sixteenColours();
        mapToNearestPaletteColor(image, palette, true);
    }), { paletteFloor() });
    addHalves("palette_mapping_halves_16", onPhotoCopy([](SxImageRgbaBytes& image, int, int) {
        std::vector<uint32_t> palette = sixteenColours();
        replaceColorsThreaded(image, palette, true);
    }), { paletteFloor() });
    add("gradient_map", onPhotoCopy([](SxImageRgbaBytes& image, int, int) {
        const std::vector<uint32_t> sixteen = sixteenColours();
        // The gradient uses only the first five of the sixteen colours.
        const std::vector<uint32_t> five(sixteen.begin(), sixteen.begin() + 5);
        applyGradientMap(image, five);
    }), { { "grey+applyColorMap", true, [](benchmark::State& state, int w, int h) {
        const cv::Mat& bgr = photoBgr(w, h);
        // applyColorMap expects exactly 256 entries in a user table, here as one column.
        cv::Mat grey, out, lut(256, 1, CV_8UC3);
        // Grey 100 maps to (100, 155, 50).
        for (int i = 0; i < 256; ++i)
            lut.at<cv::Vec3b>(i, 0) = cv::Vec3b((uint8_t) i, (uint8_t) (255 - i), (uint8_t) (i / 2));
        for (auto _ : state)
        {
            cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
            cv::applyColorMap(grey, out, lut);
            benchmark::ClobberMemory();
        }
    } } });

    // Resampling to 0.37 of each side.
    for (const int type : { 1, 3 })
        add(type == 3 ? "resize_rgba_area" : "resize_rgba_bilinear", [type](benchmark::State& state, int w, int h) {
            const SxImageRgbaBytes& source = photoImage(w, h);
            const int tw = (int) (w * 0.37f), th = (int) (h * 0.37f);
            SxImageRgbaBytes out(tw, th);
            // The corners are given as first and last pixel, so a width of 1425 ends at 1424 and
            // its target of 527 at 526.
            const float from[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
            const float to[4] = { 0.0f, 0.0f, (float) (tw - 1), (float) (th - 1) };
            for (auto _ : state)
            {
                out.copyScaledRegion(source, from, to, type);
                // Type 3 is paired with INTER_AREA and type 1 with INTER_LINEAR; the name, the
                // call and the peer all hang on this one value.
                benchmark::ClobberMemory();
            }
        }, { resizeLike(type == 3 ? cv::INTER_AREA : cv::INTER_LINEAR, type == 3 ? "resize-area" : "resize-linear", false) });
    add("resize_alpha_area", [](benchmark::State& state, int w, int h) {
        const SxImageAlphaByte& source = photoMask(w, h);
        const int tw = (int) (w * 0.37f), th = (int) (h * 0.37f);
        SxImageAlphaByte out(tw, th);
        for (auto _ : state)
        {
            // Both rectangles are set anew in each iteration, so a change made to them by the call
            // would not carry over.
            float from[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
            float to[4] = { 0.0f, 0.0f, (float) (tw - 1), (float) (th - 1) };
            resampleAlphaImage(out, source, from, to, 3);
            benchmark::ClobberMemory();
        }
    }, { resizeLike(cv::INTER_AREA, "resize-area", true) });
    return true;
}();
}
