// Palette extraction beside k-means on the same sample.

#include "ToolkitPairs.h"

#include "imaging/Palette.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace
{
using namespace toolkitpairs;

// Initialising this constant runs the lambda during static initialisation, so the pair registers
// itself without a call from elsewhere.
const bool registered = [] {
    add("extract_palette_16", [](benchmark::State& state, int w, int h) {
        const SxImageRgbaBytes& image = photoImage(w, h);
        std::vector<uint32_t> colours;
        for (auto _ : state)
        {
            extractPalette(colours, image, 16, false, 3);
            benchmark::DoNotOptimize(colours.data());
        }
    }, { { "kmeans-250x250-sample", true, [](benchmark::State& state, int w, int h) {
        cv::Mat sample, points, labels, centres;
        cv::resize(photoBgr(w, h), sample, cv::Size(250, 250), 0, 0, cv::INTER_NEAREST);
        // One channel and 62500 rows turn the 250 x 250 picture into a 62500 x 3 matrix, one float
        // row per pixel, as kmeans expects. This happens before the loop, so only the clustering
        // is timed.
        sample.reshape(1, 250 * 250).convertTo(points, CV_32F);
        for (auto _ : state)
        {
            // Reseeding in each iteration gives the same starting centres, hence the same work
            // every time.
            cv::setRNGSeed(1);
            cv::kmeans(points, 16, labels, cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.5), 1,
                       cv::KMEANS_PP_CENTERS, centres);
            benchmark::DoNotOptimize(centres.data);
        }
    } } });
    return true;
}();
}
