// Hue and saturation, HLS pixel conversions, shadows and highlights, levels,
// local equalisation and colour restoration beside OpenCV peers.

#include "ToolkitPairs.h"

#include "imaging/ColorSpaces.h"
#include "imaging/Levels.h"
#include "imaging/LocalEqualization.h"
#include "imaging/Tone.h"

#include <opencv2/imgproc.hpp>

#include <vector>

namespace
{
using namespace toolkitpairs;

// A round trip through HLS, the floor of every HLS pixel operation.
void hlsRoundTrip(const cv::Mat& bgr, cv::Mat& hls, cv::Mat& out)
{
    // The FULL codes spread an 8-bit hue over the whole byte range instead of 0 to 179. Both
    // directions have to use the same variant, or the hues come back wrong.
    cv::cvtColor(bgr, hls, cv::COLOR_BGR2HLS_FULL);
    cv::cvtColor(hls, out, cv::COLOR_HLS2BGR_FULL);
}

// Builds a peer from a number of HLS round trips and of box blurs, and names it after them: (2, 3)
// becomes "2xHLS+3xblur" and (1, 0) just "1xHLS".
Peer hlsFloor(int roundTrips, int blurs)
{
    return { std::to_string(roundTrips) + "xHLS" + (blurs > 0 ? "+" + std::to_string(blurs) + "xblur" : ""), true,
             [=](benchmark::State& state, int w, int h) {
                 const cv::Mat& bgr = photoBgr(w, h);
                 const cv::Mat& grey = photoGreyMat(w, h);
                 cv::Mat hls, out, blurred;
                 // Cutting to a whole radius before doubling keeps the window odd: 12 at scale 1
                 // gives 25.
                 const int k = 2 * (int) (12.0f * scaleOf(w, h)) + 1;
                 for (auto _ : state)
                 {
                     // Each round trip starts again from the untouched photograph and overwrites
                     // the last result, since only the cost of the steps counts here and not the
                     // picture.
                     for (int i = 0; i < roundTrips; ++i)
                         hlsRoundTrip(bgr, hls, out);
                     for (int i = 0; i < blurs; ++i)
                         cv::blur(grey, blurred, cv::Size(k, k));
                     benchmark::ClobberMemory();
                 }
             } };
}

// OpenCV's like-for-like recipe: to HLS, change the planes, and back.
template <typename Change>
Peer hlsPlaneChange(const char* recipe, Change change)
{
    // The callable is captured by value, so a temporary lambda passed by the caller stays usable
    // when the peer runs later.
    return { recipe, false, [change](benchmark::State& state, int w, int h) {
                const cv::Mat& bgr = photoBgr(w, h);
                cv::Mat hls, out;
                std::vector<cv::Mat> planes;
                for (auto _ : state)
                {
                    cv::cvtColor(bgr, hls, cv::COLOR_BGR2HLS_FULL);
                    // The planes come out in the order hue, lightness, saturation, so a change
                    // callback finds saturation at index 2.
                    cv::split(hls, planes);
                    // The callback edits the planes in place and has to leave them equal in size
                    // and depth, as merge demands.
                    change(planes);
                    cv::merge(planes, hls);
                    cv::cvtColor(hls, out, cv::COLOR_HLS2BGR_FULL);
                    benchmark::ClobberMemory();
                }
            } };
}

HueSaturationParams settings()
{
    HueSaturationParams p;
    // Clearing comes first, so that the fields not set below hold the cleared values; called later
    // it would wipe the settings.
    clearHueSaturationParams(p);
    p.masterHue = 12.0;
    p.masterSaturation = 25.0;
    // One sector gets its own value against the master saturation, so the master and the sector
    // settings are both in use.
    p.sectorSaturation[4] = -40.0;
    p.masterLightness = 5.0;
    p.sectorOverlap = 60.0;
    return p;
}

const bool registered = [] {
    add("hue_saturation", intoImage<SxImageRgbaBytes>(photoImage, [](const SxImageRgbaBytes& source, SxImageRgbaBytes& out, int, int) {
        HueSaturationParams p = settings();
        applyHueSaturation(p, source, out);
    }), { hlsFloor(1, 0) });
    // The amount 0.3 corresponds to a factor of 1.3 on the peer's saturation plane. convertTo
    // saturates there: 100 becomes 130, while 200 stops at 255.
    add("adjust_saturation", intoImage<SxImageRgbaBytes>(photoImage, [](const SxImageRgbaBytes& source, SxImageRgbaBytes& out, int, int) {
        adjustSaturation(source, out, 0.3f);
    }), { hlsPlaneChange("HLS+scaleS", [](std::vector<cv::Mat>& planes) { planes[2].convertTo(planes[2], CV_8U, 1.3); }) });
    add("shift_hue", onPhotoCopy([](SxImageRgbaBytes& image, int, int) { shiftHueInPlace(image, 0.37f); }), { hlsPlaneChange("HLS+addH", [](std::vector<cv::Mat>& planes) { cv::add(planes[0], cv::Scalar(37), planes[0]); }) });
    add("shadows_highlights", intoImage<SxImageRgbaBytes>(photoImage, [](const SxImageRgbaBytes& source, SxImageRgbaBytes& out, int, int) {
        applyShadowsHighlights(out, source, 0.8f, 0.8f, 1.2f);
    }), { hlsFloor(2, 3) });
    add("hdr_local_contrast", intoImage<SxImageRgbaBytes>(photoImage, [](const SxImageRgbaBytes& source, SxImageRgbaBytes& out, int, int) {
        applyHdrLocalContrast(out, source, 0.8f, 0.8f, 1.0f, 0.4f);
    }), { hlsFloor(2, 4) });
    add("levels_rgba", onPhotoCopy([](SxImageRgbaBytes& image, int, int) {
        applyLevelsRgba(image, 20, 230, nullptr, 0.6f, 1.0f);
    }), { { "LUT", false, [](benchmark::State& state, int w, int h) {
        const cv::Mat& source = photoArgbMat(w, h);
        // The table takes the same four numbers as the applyLevelsRgba call above, so a change
        // belongs in both places. It is built before the loop, so the peer is timed on the look-up
        // alone.
        const auto table = levelsTable(20, 230, 0.6f, 1.0f);
        cv::Mat lut(1, 256, CV_8UC4), out;
        // With a four-channel table each channel is looked up in its own column. The first column
        // is the identity, so channel 0 passes through unchanged.
        for (int i = 0; i < 256; ++i)
            lut.at<cv::Vec4b>(0, i) = cv::Vec4b((uint8_t) i, table[(size_t) i], table[(size_t) i], table[(size_t) i]);
        for (auto _ : state)
        {
            cv::LUT(source, lut, out);
            benchmark::ClobberMemory();
        }
    } } });
    // The settings of a typical black-and-white look.
    add("local_equalization", intoImage<SxImageRgbaBytes>(photoImage, [](const SxImageRgbaBytes& source, SxImageRgbaBytes& out, int, int) {
        equalizeLocalHistogram(out, source, 0.45f, 0.8f, 1.0f, 0.3f, 0.0f);
    }), { { "CLAHE-Lab", true, [](benchmark::State& state, int w, int h) {
        const cv::Mat& bgr = photoBgr(w, h);
        cv::Mat lab, out;
        std::vector<cv::Mat> planes;
        // The object is made once, so its construction stays out of the timing.
        auto clahe = cv::createCLAHE(2.0, cv::Size(8, 8));
        for (auto _ : state)
        {
            cv::cvtColor(bgr, lab, cv::COLOR_BGR2Lab);
            cv::split(lab, planes);
            // Only the lightness plane is equalised, in place; the two colour planes go back into
            // merge as they were.
            clahe->apply(planes[0], planes[0]);
            cv::merge(planes, lab);
            cv::cvtColor(lab, out, cv::COLOR_Lab2BGR);
            benchmark::ClobberMemory();
        }
    } } });
    add("colour_restoration", [](benchmark::State& state, int w, int h) {
        const SxImageRgbaBytes& source = photoImage(w, h);
        SxImageRgbaBytes out(w, h);
        // One entry per pixel; the casts make the product in size_t rather than int.
        std::vector<int16_t> accumulator((size_t) w * (size_t) h);
        // Fills in a pattern that depends on the index alone, so each run works on the same input:
        // index 0 gives -16000 and index 1 gives 2531 - 16000 = -13469.
        for (size_t i = 0; i < accumulator.size(); ++i)
            accumulator[i] = (int16_t) ((int) (i * 2654435761u >> 20) % 32000 - 16000);
        for (auto _ : state)
        {
            restoreColourFromLuminance(source, out, accumulator.data());
            benchmark::ClobberMemory();
        }
    }, { { "XYZ-round-trip", true, [](benchmark::State& state, int w, int h) {
        const cv::Mat& bgr = photoBgr(w, h);
        cv::Mat xyz, out;
        for (auto _ : state)
        {
            cv::cvtColor(bgr, xyz, cv::COLOR_BGR2XYZ);
            cv::cvtColor(xyz, out, cv::COLOR_XYZ2BGR);
            benchmark::ClobberMemory();
        }
    } } });
    return true;
}();
}
