/*
 * Turns each operation given to add or addHalves into Google Benchmark entries for our code and
 * its OpenCV peers, at two image sizes and two thread settings. Bodies fetch their input through
 * the photo accessors, which share one cache keyed by size, so both sides of a pair can read the
 * same pixels. Those inputs are const and reused by later entries, so a body that changes pixels
 * works on a copy made with copyInto. Thread counts are set around each body, outside its timed
 * loop.
 */
#include "ToolkitPairs.h"

#include "core/RowBands.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace toolkitpairs
{
namespace
{
// One picture in several layouts of equal size; image and mask are byte copies of argb and grey.
struct Photo
{
    cv::Mat bgr, argb, grey;
    std::unique_ptr<SxImageRgbaBytes> image;
    std::unique_ptr<SxImageAlphaByte> mask;
};

const Photo& photo(int width, int height)
{
    static std::mutex lock;
    static std::map<std::pair<int, int>, std::unique_ptr<Photo>> cache;
    // Held while loading, so concurrent callers can't build the same size twice. The returned
    // reference outlives the lock because each Photo has its own allocation and no entry is ever
    // removed.
    std::lock_guard<std::mutex> hold(lock);
    auto& slot = cache[{ width, height }];
    if (slot != nullptr)
        return *slot;
    slot = std::make_unique<Photo>();
    Photo& p = *slot;
    const char* folder = std::getenv("VARN_TESTDATA");
    cv::Mat source = cv::imread(std::string(folder != nullptr ? folder : VARN_TESTDATA_DIR) + "/astronaut.png",
                                cv::IMREAD_COLOR);
    if (source.empty())
    {
        source = cv::Mat(512, 512, CV_8UC3);
        cv::randu(source, 0, 256);
        cv::GaussianBlur(source, source, cv::Size(0, 0), 3.0);
    }
    cv::resize(source, p.bgr, cv::Size(width, height), 0, 0, cv::INTER_CUBIC);
    // Alpha is filled here, since the channel mixing below writes only channels 1 to 3.
    p.argb = cv::Mat(height, width, CV_8UC4, cv::Scalar(255, 0, 0, 0));
    // Pairs of source and target channel: red 2 to 1, green 1 to 2, blue 0 to 3.
    const int mix[] = { 2, 1, 1, 2, 0, 3 };
    cv::mixChannels(&p.bgr, 1, &p.argb, 1, mix, 3);
    cv::cvtColor(p.bgr, p.grey, cv::COLOR_BGR2GRAY);
    p.image = std::make_unique<SxImageRgbaBytes>(width, height);
    // A single block copy works only while both sides store rows without padding. The matrix is
    // freshly allocated and therefore continuous.
    std::memcpy(p.image->data, p.argb.data, p.image->byteCount());
    p.mask = std::make_unique<SxImageAlphaByte>(width, height);
    std::memcpy(p.mask->data, p.grey.data, p.mask->byteCount());
    return p;
}

constexpr int kSizes[2][2] = { { 4000, 3000 }, { 1425, 950 } };

int allCores()
{
    return cv::getNumberOfCPUs();
}
}

const cv::Mat& photoBgr(int width, int height) { return photo(width, height).bgr; }
const cv::Mat& photoArgbMat(int width, int height) { return photo(width, height).argb; }
const cv::Mat& photoGreyMat(int width, int height) { return photo(width, height).grey; }
const SxImageRgbaBytes& photoImage(int width, int height) { return *photo(width, height).image; }
const SxImageAlphaByte& photoMask(int width, int height) { return *photo(width, height).mask; }

// Allocates nothing and takes the length from the source, so the target must already have the same
// dimensions.
void copyInto(SxImageRgbaBytes& to, const SxImageRgbaBytes& from)
{
    std::memcpy(to.data, from.data, from.byteCount());
}

void copyInto(SxImageAlphaByte& to, const SxImageAlphaByte& from)
{
    std::memcpy(to.data, from.data, from.byteCount());
}

const SxImageAlphaByte& roundBrush()
{
    static const SxImageAlphaByte brush = [] {
        SxImageAlphaByte b(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // The centre of 64 pixels lies at 31.5. Coverage falls off with the squared
                // distance: 254 at the four middle pixels, 7 at the middle of an edge, and 0 in
                // the corners, where d is about 1.39.
                const float d = std::hypot((float) x - 31.5f, (float) y - 31.5f) / 32.0f;
                b.setPixel((uint8_t) (d < 1.0f ? 255.0f * (1.0f - d * d) : 0.0f), x, y);
            }
        return SxImageAlphaByte(b);
    }();
    return brush;
}

namespace
{
// fewest: the thread count of the smaller rows (1, or 2 for the halves);
// rowThreads: the row engine's count in them.
void addAt(const std::string& operation, const Body& ours, const std::vector<Peer>& peers, int fewest, int rowThreads)
{
    // With one peer this makes eight entries: two sizes, two thread settings, two sides.
    for (const auto& size : kSizes)
    {
        const int w = size[0], h = size[1];
        const std::string at = "/" + std::to_string(w) + "x" + std::to_string(h) + "/threads:";
        for (const bool everyCore : { true, false })
        {
            const int threads = everyCore ? allCores() : fewest;
            // May differ from the count in the name, which follows threads: addHalves labels its
            // smaller rows 2 but gives the row engine 1.
            const int rows = everyCore ? allCores() : rowThreads;
            // The lambda captures by value because benchmarks run after this function has
            // returned.
            benchmark::RegisterBenchmark((operation + "/ours" + at + std::to_string(threads)).c_str(),
                                         [ours, w, h, rows](benchmark::State& state) {
                                             RowBands::setThreadCount(rows);
                                             ours(state, w, h);
                                             RowBands::setThreadCount(0);
                                             // The library multiplies the pixels of one pass by
                                             // the iterations and divides by elapsed time, which
                                             // is wall time because of UseRealTime.
                                             state.counters["Mpix/s"] = benchmark::Counter(
                                                 (double) w * h, benchmark::Counter::kIsIterationInvariantRate);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            for (const Peer& peer : peers)
            {
                const std::string side = (peer.floor ? "/opencv-floor:" : "/opencv:") + peer.recipe;
                // Copied out so that the entry doesn't refer to the caller's peer list, which may
                // be a temporary.
                const Body body = peer.body;
                benchmark::RegisterBenchmark((operation + side + at + std::to_string(threads)).c_str(),
                                             [body, w, h, threads](benchmark::State& state) {
                                                 // OpenCV's thread count is global, so it is saved
                                                 // here and restored for whichever benchmark runs
                                                 // next.
                                                 const int previous = cv::getNumThreads();
                                                 cv::setNumThreads(threads);
                                                 body(state, w, h);
                                                 cv::setNumThreads(previous);
                                                 state.counters["Mpix/s"] = benchmark::Counter(
                                                     (double) w * h, benchmark::Counter::kIsIterationInvariantRate);
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
    }
}
}

void add(const std::string& operation, Body ours, const std::vector<Peer>& peers)
{
    addAt(operation, ours, peers, 1, 1);
}

// Differs from add only in the smaller rows, where the OpenCV peers get two threads while the row
// engine keeps one.
void addHalves(const std::string& operation, Body ours, const std::vector<Peer>& peers)
{
    addAt(operation, ours, peers, 2, 1);
}
}
