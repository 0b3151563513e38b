// The exchange image file of a plug-in session: reading a request and turning
// it into the working image, and turning a result into the host's layout and
// writing it back, beside plain read() and write() of the same bytes as the
// floor. Our side runs its rows on cv::getNumThreads() threads (the counter
// "threads"); the floor is one read or write call. Sizes 1425 x 950 and
// 4000 x 3000; layouts 8-bit RGB (mode 3, 3 planes) and 16-bit RGBA (mode 11,
// 4 planes).
#include "BenchToolkitSupport.h"
#include "app/HostSession.h"
#include "plugin/ExchangeFile.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{
// Rows are packed, so rowBytes() is the whole stride: 1425 x 3 x 1 = 4275 bytes in the small 8-bit
// layout, 4000 x 4 x 2 = 32000 in the large 16-bit one.
struct Layout
{
    int width;
    int height;
    bool sixteenBit;
    int planes() const { return sixteenBit ? 4 : 3; }
    int rowBytes() const { return width * planes() * (sixteenBit ? 2 : 1); }
};

// Both arguments are switches, not sizes: the first picks the large picture, the second sixteen
// bits.
Layout layoutOf(const benchmark::State& state)
{
    const bool large = state.range(0) != 0;
    return { large ? 4000 : 1425, large ? 3000 : 950, state.range(1) != 0 };
}

// The static local does its setup once per process and then returns the same path. The process id
// keeps two simultaneous runs apart, and the closing slash lets callers append a bare file name.
std::string folder()
{
    static const std::string path = [] {
        const auto base = std::filesystem::temp_directory_path() / ("varn-bench-" + std::to_string(getpid()))
                          / "VarnoltCommon";
        std::filesystem::create_directories(base);
        // Opening and closing at once leaves an empty file; the folder has to exist by then, hence
        // the order.
        std::FILE* flag = std::fopen((base / ".VarnFlag.dat").c_str(), "wb");
        std::fclose(flag);
        return base.string() + "/";
    }();
    return path;
}

// The request bytes of a layout, pixels from the test photograph.
std::vector<uint8_t> requestBytes(const Layout& layout)
{
    const cv::Mat photo = benchphoto::loadBgr(layout.width, layout.height);
    std::vector<uint8_t> pixels((size_t) layout.rowBytes() * layout.height);
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
        {
            const uint8_t* bgr = photo.ptr<uint8_t>(y) + 3 * x;
            // The photograph is blue, green, red and the request red, green, blue; the opaque
            // fourth value is reached only when planes() is 4.
            const int channels[4] = { bgr[2], bgr[1], bgr[0], 255 };
            for (int c = 0; c < layout.planes(); ++c)
            {
                // In the 16-bit layout, channel 1 of pixel 2 starts (2 x 4 + 1) x 2 = 18 bytes
                // into its row.
                uint8_t* at = &pixels[(size_t) y * layout.rowBytes() + (size_t) (x * layout.planes() + c) * (layout.sixteenBit ? 2 : 1)];
                if (layout.sixteenBit)
                {
                    // A 16-bit sample is the 8-bit value times 128, low byte first: 255 becomes
                    // 32640, stored as 0x80, 0x7F.
                    const uint16_t v = (uint16_t) (channels[c] * 128);
                    at[0] = (uint8_t) v;
                    at[1] = (uint8_t) (v >> 8);
                }
                else
                {
                    at[0] = (uint8_t) channels[c];
                }
            }
        }
    std::vector<uint8_t> out;
    const auto put = [&out](int32_t v) { out.insert(out.end(), (uint8_t*) &v, (uint8_t*) &v + 4); };
    // Ten is the nine letters of the name plus its terminating zero, so this length, the name and
    // the count inserted below change together.
    put(10);
    const char name[] = "Stormtone";
    out.insert(out.end(), name, name + 10);
    put(0);
    // Fourteen integers, 56 bytes. With the other fields a request is 86 bytes longer than its
    // pixels: 4061336 bytes for the small 8-bit layout.
    for (int32_t v : { layout.planes() - 1, 0, 0, 0, layout.width, layout.height, layout.sixteenBit ? 11 : 3,
                       layout.rowBytes(), 0, 0, 0, 0, 0, 0 })
        put(v);
    put(0);
    put((int32_t) pixels.size());
    out.insert(out.end(), pixels.begin(), pixels.end());
    put(0);
    return out;
}

void writeAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Mode "wb" truncates, so a shorter request leaves no tail of a longer one written to the same
    // path before it.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void BM_ExchangeReadAndConvert(benchmark::State& state)
{
    const Layout layout = layoutOf(state);
    const std::vector<uint8_t> request = requestBytes(layout);
    const std::string path = folder() + ".VarnImg.dat";
    juce::String name;
    int32_t length = 0;
    for (auto _ : state)
    {
        // The file is put back with the clock stopped, so each pass reads the same bytes and the
        // writing is not counted.
        state.PauseTiming();
        writeAll(path, request);
        state.ResumeTiming();
        // One session reads one request, into fresh buffers as the floor does.
        HostSession session;
        SxRef<SxImageRgbaBytes> image;
        if (!session.readExchangeImage(path, false, name, length, image))
            state.SkipWithError("read failed");
    }
    state.counters["threads"] = cv::getNumThreads();
    // The product is taken in 64 bits because the largest request, 96000086 bytes, passes the
    // 32-bit limit at 23 iterations.
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) request.size());
}

void BM_ExchangeReadFloor(benchmark::State& state)
{
    const Layout layout = layoutOf(state);
    const std::vector<uint8_t> request = requestBytes(layout);
    // The write floor truncates this same file, so the request is written here rather than
    // expected from an earlier benchmark.
    const std::string path = folder() + ".VarnImg.floor";
    writeAll(path, request);
    for (auto _ : state)
    {
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[request.size()]);
        const int fd = ::open(path.c_str(), O_RDONLY);
        size_t done = 0;
        // read() may return fewer bytes than asked for, so the loop goes on from where the last
        // call stopped and ends early on end of file or an error.
        while (done < request.size())
        {
            const ssize_t count = ::read(fd, buffer.get() + done, request.size() - done);
            if (count <= 0)
                break;
            done += (size_t) count;
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.counters["threads"] = 1;
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) request.size());
}

void BM_ExchangeConvertAndWrite(benchmark::State& state)
{
    const Layout layout = layoutOf(state);
    const std::vector<uint8_t> request = requestBytes(layout);
    const juce::String image = folder() + ".VarnImg.dat";
    const juce::String flag = folder() + ".VarnData.dat";
    HostSession session;
    juce::String name;
    int32_t length = 0;
    SxRef<SxImageRgbaBytes> read;
    // convertResult() is handed only the picture, so the session first reads a request of this
    // layout, outside the timed loop.
    writeAll(image.toStdString(), request);
    session.readExchangeImage(image, false, name, length, read);
    SxImageRgbaBytes result(layout.width, layout.height);
    benchphoto::toArgb(benchphoto::loadBgr(layout.width, layout.height), result);
    const auto noSettings = [](ExchangeFile& file) { return writeExchangeInt32(file, 0); };
    // Conversion and writing are timed together; a failed conversion skips the write through the
    // short circuit.
    for (auto _ : state)
        if (!session.convertResult(result) || !session.writeResultFiles(image, flag, "Varn Pack", noSettings))
            state.SkipWithError("write failed");
    state.counters["threads"] = cv::getNumThreads();
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) session.resultPixels.getSize());
}

void BM_ExchangeWriteFloor(benchmark::State& state)
{
    const Layout layout = layoutOf(state);
    const std::vector<uint8_t> bytes((size_t) layout.rowBytes() * layout.height + 32, 7);
    const std::string path = folder() + ".VarnImg.floor";
    for (auto _ : state)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
    }
    state.counters["threads"] = 1;
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) bytes.size());
}

// Registers the four pairs of size and depth. Wall-clock time is used because the converting side
// spreads its rows over threads, which the main thread's processor time would miss.
void exchangeArguments(benchmark::internal::Benchmark* b)
{
    for (int large : { 0, 1 })
        for (int sixteen : { 0, 1 })
            b->Args({ large, sixteen });
    b->ArgNames({ "4000x3000", "16bit" })->Unit(benchmark::kMillisecond)->UseRealTime();
}
}

BENCHMARK(BM_ExchangeReadFloor)->Apply(exchangeArguments);
BENCHMARK(BM_ExchangeReadAndConvert)->Apply(exchangeArguments);
BENCHMARK(BM_ExchangeWriteFloor)->Apply(exchangeArguments);
BENCHMARK(BM_ExchangeConvertAndWrite)->Apply(exchangeArguments);
