// Edge-preserving smoothing (bilateral grid, anisotropic mask smoothing,
// streamline smoothing along tensors), the realism layer and the painterly
// passes beside OpenCV floors: no OpenCV function computes the same.

#include "ToolkitPairs.h"

#include "imaging/PainterlyPasses.h"
#include "imaging/RealismLayer.h"
#include "imaging/Relief.h"
#include "imaging/TensorSmoothing.h"

#include <CImg.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using namespace toolkitpairs;

// The sketch render's field: tensors at the working size.
const SxTensorField& sketchField(int w, int h)
{
    static std::map<std::pair<int, int>, std::unique_ptr<SxTensorField>> fields;
    auto& field = fields[{ w, h }];
    if (field == nullptr)
    {
        field = std::make_unique<SxTensorField>();
        computeDiffusionTensors(*field, photoImage(w, h), false, false, 1.75f, 1.0f);
    }
    return *field;
}

const bool registered = [] {
    // The sketch pre-pass settings: spatial sigma 5.5 x scale, range sigma 18, grid 15.
    add("bilateral_grid_pass", onPhotoCopy([](SxImageRgbaBytes& image, int w, int h) {
        bilateralSmoothRgb(image, 1, 5.5f * scaleOf(w, h), 18.0f, 15.0f);
    }), { { "bilateralFilter-15px-window", true, [](benchmark::State& state, int w, int h) {
        // A window of 15 pixels, far smaller than the sigma asks for: the
        // windowed filter at the full window runs for minutes at 4000 x 3000.
        const cv::Mat& bgr = photoBgr(w, h);
        cv::Mat out;
        for (auto _ : state)
        {
            cv::bilateralFilter(bgr, out, 15, 18.0, 5.5 * scaleOf(w, h));
            benchmark::ClobberMemory();
        }
    } } });

    add("anisotropic_mask", onMaskCopy([](SxImageAlphaByte& mask, int, int) {
        smoothMaskAnisotropic(mask, false, 0, 1, 1.0f, 1.0f);
    }), { { "structure-tensor-blurs", true, [](benchmark::State& state, int w, int h) {
        // Gradients, their products and three blurs: the tensor part alone.
        const cv::Mat& grey = photoGreyMat(w, h);
        cv::Mat f, dx, dy, xx, xy, yy;
        for (auto _ : state)
        {
            grey.convertTo(f, CV_32F);
            cv::Sobel(f, dx, CV_32F, 1, 0, 1);
            cv::Sobel(f, dy, CV_32F, 0, 1, 1);
            cv::multiply(dx, dx, xx);
            cv::multiply(dx, dy, xy);
            cv::multiply(dy, dy, yy);
            for (cv::Mat* m : { &xx, &xy, &yy })
                cv::GaussianBlur(*m, *m, cv::Size(0, 0), 2.0);
            benchmark::ClobberMemory();
        }
    } } });

    add("streamline_smoothing", onPhotoCopy([](SxImageRgbaBytes& image, int w, int h) {
        smoothAlongTensors(image, &sketchField(w, h), 30.24f, 1.1f, 60.0f, scaleOf(w, h));
    }), { { "6x-line-filter", true, [](benchmark::State& state, int w, int h) {
        // Six directions of as many taps as a streamline has samples.
        const cv::Mat& bgr = photoBgr(w, h);
        const int taps = (int) (1.1f * std::sqrt(2.0f * 30.24f) * scaleOf(w, h) / 1.1f) | 1;
        const cv::Mat kernel = cv::Mat::ones(1, taps, CV_32F) / (float) taps;
        cv::Mat out, sum;
        for (auto _ : state)
        {
            for (int d = 0; d < 6; ++d)
                cv::sepFilter2D(bgr, out, -1, d % 2 == 0 ? kernel : cv::Mat::ones(1, 1, CV_32F),
                                d % 2 == 0 ? cv::Mat::ones(1, 1, CV_32F) : kernel.t());
            benchmark::ClobberMemory();
        }
    } } });

    // The portrait styles' cell size at a middle setting: (0.5 x 0.9 + 0.1) x 8 x scale.
    add("realism_layer", onPhotoCopy([](SxImageRgbaBytes& image, int w, int h) {
        paintRealismStrokes(image, nullptr, (int) ((0.5f * 0.9f + 0.1f) * 8.0f * scaleOf(w, h)), 0, 0.0f, false);
    }), { { "Sobel+fillConvexPoly-per-tile", true, [](benchmark::State& state, int w, int h) {
        const cv::Mat& bgr = photoBgr(w, h);
        const int cell = std::max(4, (int) ((0.5f * 0.9f + 0.1f) * 8.0f * scaleOf(w, h)));
        cv::Mat out = bgr.clone(), dx;
        for (auto _ : state)
        {
            cv::Sobel(bgr, dx, CV_16S, 1, 0, 3);
            for (int y = 0; y + cell < h; y += cell)
                for (int x = 0; x + cell < w; x += cell)
                {
                    const cv::Point quad[4] = { { x, y }, { x + cell, y + 1 }, { x + cell - 1, y + cell }, { x, y + cell - 1 } };
                    cv::fillConvexPoly(out, quad, 4, cv::Scalar(x & 255, y & 255, 128));
                }
            benchmark::ClobberMemory();
        }
    } } });

    add("watercolour_pass", onPhotoCopy([](SxImageRgbaBytes& image, int, int) {
        SxImageAlphaByte* outline = nullptr;
        paintWatercolorPass(image, outline, &roundBrush(), false, 0.5f, 0.5f, 0.5f, 1.0f);
        outline->release();
    }), { { "resize+blur+median+resize", true, [](benchmark::State& state, int w, int h) {
        const cv::Mat& bgr = photoBgr(w, h);
        cv::Mat small, blurred, median, out;
        for (auto _ : state)
        {
            cv::blur(bgr, blurred, cv::Size(21, 21));
            cv::medianBlur(blurred, median, 5);
            cv::resize(median, out, bgr.size(), 0, 0, cv::INTER_LINEAR);
            benchmark::ClobberMemory();
        }
    } } });

    // The painterly texture passes' lighting from a height field.
    add("relief_lighting", onPhotoCopy([](SxImageRgbaBytes& image, int w, int h) {
        applyReliefLighting(image, photoMask(w, h), nullptr, nullptr, 1.0f, -45.0f, 55.0f, 30.0f, 0.0f, 0.35f);
    }), { { "2xSobel+normals", true, [](benchmark::State& state, int w, int h) {
        const cv::Mat& grey = photoGreyMat(w, h);
        cv::Mat dx, dy, nz(h, w, CV_32F, cv::Scalar(40.0f)), norm, lit;
        for (auto _ : state)
        {
            cv::Sobel(grey, dx, CV_32F, 1, 0, 3);
            cv::Sobel(grey, dy, CV_32F, 0, 1, 3);
            cv::magnitude(dx, dy, norm);
            cv::addWeighted(dx, 0.5, dy, 0.5, 0.0, lit);
            cv::divide(lit, norm + nz, lit);
            benchmark::ClobberMemory();
        }
    } } });
    return true;
}();
}
