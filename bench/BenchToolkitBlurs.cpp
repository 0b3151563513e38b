// Box, fractional and gaussian blurs, sharpening and a blend mode beside
// their OpenCV peers.

#include "ToolkitPairs.h"

#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace
{
using namespace toolkitpairs;

// Wraps an RGBA blur of the shape (source, output, radius) into a Body. The radius is taken as
// final pixels, so a caller that wants it to follow the picture size multiplies by scaleOf first.
Body oursRgba(void (*blur)(const SxImageRgbaBytes&, SxImageRgbaBytes&, float), float radius)
{
    // The captures are by value because the Body runs after this function has returned.
    return intoImage<SxImageRgbaBytes>(photoImage, [blur, radius](const SxImageRgbaBytes& s, SxImageRgbaBytes& d, int, int) {
        blur(s, d, radius);
    });
}

// The mask counterpart of oursRgba. A blur with more parameters has to be narrowed by a
// captureless lambda, which converts to this function pointer type.
Body oursAlpha(void (*blur)(const SxImageAlphaByte&, SxImageAlphaByte&, float), float radius)
{
    return intoImage<SxImageAlphaByte>(photoMask, [blur, radius](const SxImageAlphaByte& s, SxImageAlphaByte& d, int, int) {
        blur(s, d, radius);
    });
}

// Plain 8-bit cv::blur over the same window; radii scale with the picture,
// as the styles' do.
Peer boxLike(bool colour, float radiusAt1024)
{
    return { "blur", false, [=](benchmark::State& state, int w, int h) {
                const cv::Mat& source = colour ? photoArgbMat(w, h) : photoGreyMat(w, h);
                // Rounds the scaled radius and gives an odd window centred on its pixel: radius 20
                // at scale 1 gives 2 * 20 + 1 = 41.
                const int k = 2 * (int) (radiusAt1024 * scaleOf(w, h) + 0.5f) + 1;
                // Declared outside the loop, so OpenCV allocates it in the first iteration and
                // reuses it while size and type stay the same.
                cv::Mat out;
                for (auto _ : state)
                {
                    cv::blur(source, out, cv::Size(k, k));
                    benchmark::ClobberMemory();
                }
            } };
}

// The fractional blurs: two box passes at each of the two whole radii around
// radius / 2, then one mix; OpenCV does the same steps.
Peer fractionalLike(bool colour, float radiusAt1024)
{
    return { "4xblur+addWeighted", false, [=](benchmark::State& state, int w, int h) {
                const cv::Mat& source = colour ? photoArgbMat(w, h) : photoGreyMat(w, h);
                const float r = radiusAt1024 * scaleOf(w, h);
                // Each whole radius is halved and rounded before it becomes an odd window. With r
                // = 8.2, floor 8 gives 4 and a window of 9, ceil 9 gives 5 and a window of 11.
                // With r = 7.5 both come to 4, so the two windows are 9.
                const int lower = 2 * (int) (std::floor(r) * 0.5f + 0.5f) + 1, upper = 2 * (int) (std::ceil(r) * 0.5f + 0.5f) + 1;
                cv::Mat a, b, c, d, out;
                for (auto _ : state)
                {
                    cv::blur(source, a, cv::Size(lower, lower));
                    cv::blur(a, b, cv::Size(lower, lower));
                    cv::blur(source, c, cv::Size(upper, upper));
                    cv::blur(c, d, cv::Size(upper, upper));
                    cv::addWeighted(b, 0.5, d, 0.5, 0.0, out);
                    benchmark::ClobberMemory();
                }
            } };
}

// The lambda is called on the spot to initialise the bool, so the add calls run during static
// initialisation. The order against the globals of other source files is not fixed by the
// language, so nothing here may count on those being ready.
const bool registered = [] {
    // The picture size is known only when the body runs, so the Body is built inside it with the
    // scaled radius and called at once.
    add("box_rgba_r20", [](benchmark::State& state, int w, int h) {
        oursRgba(blurRgbaBox, 20.0f * scaleOf(w, h))(state, w, h);
    }, { boxLike(true, 20.0f) });
    add("box_alpha_r20", [](benchmark::State& state, int w, int h) {
        // blurAlphaBox takes an extra argument, so this lambda fills it with nullptr to fit the
        // pointer type of oursAlpha.
        oursAlpha([](const SxImageAlphaByte& s, SxImageAlphaByte& d, float r) { blurAlphaBox(s, d, nullptr, r); },
                  20.0f * scaleOf(w, h))(state, w, h);
    }, { boxLike(false, 20.0f) });
    add("blur_rgba_fractional_r7.5", [](benchmark::State& state, int w, int h) {
        // Our side gets 0.5 more than the radius its peer starts from: 8.0 against 7.5 at scale 1.
        // A new radius has to be entered on both sides.
        oursRgba(blurRgbaFractional, 7.5f * scaleOf(w, h) + 0.5f)(state, w, h);
    }, { fractionalLike(true, 7.5f) });
    add("blur_alpha_fractional_r7.5", [](benchmark::State& state, int w, int h) {
        oursAlpha(blurAlphaFractional, 7.5f * scaleOf(w, h) + 0.5f)(state, w, h);
    }, { fractionalLike(false, 7.5f) });

    // Below sigma 10 a sampled kernel; from 10 three box passes.
    for (const double sigma : { 2.0, 14.0 })
    {
        std::vector<Peer> peers { { "GaussianBlur", true, [sigma](benchmark::State& state, int w, int h) {
            const cv::Mat& source = photoArgbMat(w, h);
            cv::Mat out;
            for (auto _ : state)
            {
                // Size(0, 0) lets OpenCV derive the kernel width from sigma. The sigma here is one
                // more than the one gaussianBlurRgba gets, so 2 runs as 3 and 14 as 15.
                cv::GaussianBlur(source, out, cv::Size(0, 0), sigma + 1.0);
                benchmark::ClobberMemory();
            }
        } } };
        if (sigma >= 10.0)
            peers.push_back({ "3xblur", false, [sigma](benchmark::State& state, int w, int h) {
                const cv::Mat& source = photoArgbMat(w, h);
                // For sigma 14 the product is 26.32, which rounds to 26, and the | 1 makes it 27,
                // since a centred box needs an odd width.
                const int d = (int) (3.0 * sigma * 2.5066282749176025 * 0.25 + 0.5) | 1;
                cv::Mat a, b;
                for (auto _ : state)
                {
                    cv::blur(source, a, cv::Size(d, d), cv::Point(-1, -1), cv::BORDER_REPLICATE);
                    cv::blur(a, b, cv::Size(d, d), cv::Point(-1, -1), cv::BORDER_REPLICATE);
                    // The third pass writes back into a, so two buffers carry three passes and a
                    // holds the result.
                    cv::blur(b, a, cv::Size(d, d), cv::Point(-1, -1), cv::BORDER_REPLICATE);
                    benchmark::ClobberMemory();
                }
            } });
        // Only the whole part of sigma reaches the name, so two values such as 2.0 and 2.5 would
        // collide.
        add("gaussian_rgba_sigma" + std::to_string((int) sigma), [sigma](benchmark::State& state, int w, int h) {
            const SxImageRgbaBytes& source = photoImage(w, h);
            SxImageRgbaBytes out(w, h);
            for (auto _ : state)
            {
                gaussianBlurRgba(out, source, sigma, -1.0);
                benchmark::ClobberMemory();
            }
        }, peers);
    }
    for (const double radius : { 3.0, 40.0 })
        add("gaussian_alpha_r" + std::to_string((int) radius),
            onMaskCopy([radius](SxImageAlphaByte& mask, int, int) { gaussianBlurAlpha(mask, radius); }), { { "GaussianBlur", true, [radius](benchmark::State& state, int w, int h) {
            const cv::Mat& source = photoGreyMat(w, h);
            cv::Mat out;
            // Radius 3 gives a sigma of about 1.52 and radius 40 about 16.5. Neither side
            // multiplies by scaleOf, so the blur is equally wide at each picture size.
            const double sigma = (radius * 1.35 + 1.0) / std::sqrt(11.082527090316852);
            for (auto _ : state)
            {
                cv::GaussianBlur(source, out, cv::Size(0, 0), sigma);
                benchmark::ClobberMemory();
            }
        } } });

    // High boost on the box blur of 1.75 x the radius.
    add("sharpen_rgba", [](benchmark::State& state, int w, int h) {
        const SxImageRgbaBytes& source = photoImage(w, h);
        SxImageRgbaBytes out(w, h);
        for (auto _ : state)
        {
            sharpenRgba(out, source, 2.0 * scaleOf(w, h), 0.8);
            benchmark::ClobberMemory();
        }
    }, { { "blur+addWeighted", false, [](benchmark::State& state, int w, int h) {
        const cv::Mat& source = photoArgbMat(w, h);
        // 3.5 is 1.75 times the 2.0 given to sharpenRgba; at scale 1 the window is 9.
        const int k = 2 * (int) (3.5f * scaleOf(w, h) + 0.5f) + 1;
        cv::Mat blurred, out;
        for (auto _ : state)
        {
            // BORDER_CONSTANT counts pixels outside the picture as zero, so the mean falls towards
            // the edges.
            cv::blur(source, blurred, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_CONSTANT);
            // The weights add up to 1, so flat areas keep their value: source 100 over a mean of
            // 90 gives 180 - 72 = 108. The amount 0.8 appears in both weights and in the
            // sharpenRgba call.
            cv::addWeighted(source, 1.8, blurred, -0.8, 0.0, out);
            benchmark::ClobberMemory();
        }
    } } });
    add("unsharp_fractional_rgba", [](benchmark::State& state, int w, int h) {
        const SxImageRgbaBytes& source = photoImage(w, h);
        SxImageRgbaBytes out(w, h);
        for (auto _ : state)
        {
            unsharpMaskFractional(out, source, 1.2f, 2.5f * scaleOf(w, h));
            benchmark::ClobberMemory();
        }
    }, { { "2xblur+2xaddWeighted", false, [](benchmark::State& state, int w, int h) {
        const cv::Mat& source = photoArgbMat(w, h);
        // The fraction is cut off, so 2.5 at scale 1 gives window 5, and k + 2 below gives 7: the
        // whole radii 2 and 3 on either side of 2.5.
        const int k = 2 * (int) (2.5f * scaleOf(w, h)) + 1;
        cv::Mat a, b, mix, out;
        for (auto _ : state)
        {
            cv::blur(source, a, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_CONSTANT);
            cv::blur(source, b, cv::Size(k + 2, k + 2), cv::Point(-1, -1), cv::BORDER_CONSTANT);
            cv::addWeighted(a, 0.5, b, 0.5, 0.0, mix);
            cv::addWeighted(source, 2.2, mix, -1.2, 0.0, out);
            benchmark::ClobberMemory();
        }
    } } });

    add("blend_multiply", [](benchmark::State& state, int w, int h) {
        const SxImageRgbaBytes& base = photoImage(w, h);
        // The base is const, so the second layer is an object of its own that can be inverted.
        // This happens before the loop and is not timed.
        SxImageRgbaBytes top(base), out(w, h);
        top.invertColors();
        for (auto _ : state)
        {
            blendMultiply(out, base, top, nullptr);
            benchmark::ClobberMemory();
        }
    }, { { "multiply", false, [](benchmark::State& state, int w, int h) {
        const cv::Mat& base = photoArgbMat(w, h);
        cv::Mat top = cv::Scalar::all(255) - base, out;
        for (auto _ : state)
        {
            // The factor brings the product of two bytes back into byte range: 200 times 55 over
            // 255 gives 43.
            cv::multiply(base, top, out, 1.0 / 255.0);
            benchmark::ClobberMemory();
        }
    } } });
    return true;
}();
}
