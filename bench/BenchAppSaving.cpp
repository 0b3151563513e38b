// Saving a 4000 x 3000 result in each format against cv::imwrite of the same
// format, writing a preset of a 1425 x 950 render, and writing a project whose
// photograph is compressed at zlib level 9 against the same write at level 6.
// Both sides run on one thread (the codec layer's writers are single-threaded;
// OpenCV is set to one thread).
#include "BenchToolkitSupport.h"

#include "core/ImageCodec.h"
#include "core/PresetFile.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <functional>
#include <vector>

namespace
{
const cv::Mat& resultBgr()
{
    static const cv::Mat bgr = benchphoto::loadBgr();
    return bgr;
}

SxImageRgbaBytes& resultImage()
{
    static SxImageRgbaBytes image = [] {
        SxImageRgbaBytes out(benchphoto::kWidth, benchphoto::kHeight);
        benchphoto::toArgb(resultBgr(), out);
        return SxImageRgbaBytes(out);
    }();
    return image;
}

juce::File benchFolder()
{
    static const juce::File folder = [] {
        auto f = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("varn-bench-saving");
        f.createDirectory();
        return f;
    }();
    return folder;
}

struct OneOpenCvThread
{
    OneOpenCvThread() : previous(cv::getNumThreads()) { cv::setNumThreads(1); }
    ~OneOpenCvThread() { cv::setNumThreads(previous); }
    int previous;
};

struct Format
{
    ImageCodec::Format format;
    const char* extension;
    std::vector<int> openCvParameters;
};

// The save panel's defaults: quality 80 for JPEG and JPEG 2000, LZW for TIFF.
const Format formats[] = {
    { ImageCodec::Format::jpeg, "jpg", { cv::IMWRITE_JPEG_QUALITY, 80 } },
    { ImageCodec::Format::png, "png", { cv::IMWRITE_PNG_COMPRESSION, 6 } },
    { ImageCodec::Format::tiff, "tiff", { cv::IMWRITE_TIFF_COMPRESSION, 5 } },
    { ImageCodec::Format::jpeg2000, "jp2", { cv::IMWRITE_JPEG2000_COMPRESSION_X1000, 800 } },
};

void BM_SaveImage_Varn(benchmark::State& state)
{
    const Format& format = formats[state.range(0)];
    SxImageRgbaBytes& image = resultImage();
    ImageCodec::WriteOptions options;
    options.format = format.format;
    options.quality = 0.8f;
    options.tiffLzw = true;
    options.metadata.dpiX = options.metadata.dpiY = 240.0;
    const juce::File file = benchFolder().getChildFile(juce::String("varn.") + format.extension);
    for (auto _ : state)
    {
        // Over white, as a JPEG save puts it, then encoded and written.
        if (format.format == ImageCodec::Format::jpeg)
            image.flattenOntoColor(0xFFFFFFFFu);
        benchmark::DoNotOptimize(ImageCodec::writeFile(image, file, options));
    }
    state.SetLabel(std::string(format.extension) + ", threads 1");
}

void BM_SaveImage_OpenCv(benchmark::State& state)
{
    const Format& format = formats[state.range(0)];
    OneOpenCvThread one;
    const std::string path = benchFolder().getChildFile(juce::String("opencv.") + format.extension)
                                 .getFullPathName().toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(cv::imwrite(path, resultBgr(), format.openCvParameters));
    state.SetLabel(std::string(format.extension) + ", threads " + std::to_string(cv::getNumThreads()));
}

// A preset: the settings of one effect and the cover thumbnail of a 1425 x 950 render.
void BM_SavePreset_1425x950(benchmark::State& state)
{
    SxImageRgbaBytes render(1425, 950);
    benchphoto::toArgb(benchphoto::loadBgr(1425, 950), render);
    SxPropertySet settings;
    for (int i = 0; i < 40; ++i)
        settings.setFloat("setting" + juce::String(i), 0.025f * (float) i);
    const juce::File file = benchFolder().getChildFile("Bench.pre");
    for (auto _ : state)
        benchmark::DoNotOptimize(PresetFile::write(file, settings, PresetFile::coverThumbnailJpeg(render)));
    state.SetLabel("threads 1");
}

// A project of the 4000 x 3000 photograph: its stream (made by store) in the
// settings, the document keys and the thumbnail of a 1425 x 1069 render.
void saveProject(benchmark::State& state, const char* fileName,
                 const std::function<void(SxImageRgbaBytes&, SxPropertySet&)>& store)
{
    SxImageRgbaBytes& photo = resultImage();
    SxImageRgbaBytes render(1425, 1069);
    benchphoto::toArgb(benchphoto::loadBgr(1425, 1069), render);
    const juce::File file = benchFolder().getChildFile(fileName);
    for (auto _ : state)
    {
        SxPropertySet set;
        set.setInt("LayerCount", 1);
        store(photo, set);
        set.setFloat("doc_WidthDPI", 240.0f);
        set.setFloat("doc_HeightDPI", 240.0f);
        benchmark::DoNotOptimize(PresetFile::write(file, set, PresetFile::coverThumbnailJpeg(render)));
    }
}

// The photograph in the compressed form (zlib level 9).
void BM_SaveProject_Level9(benchmark::State& state)
{
    saveProject(state, "Bench.vnp", [](SxImageRgbaBytes& photo, SxPropertySet& set) {
        photo.save(set, "ORIG_IMAGE", false);
    });
    state.SetLabel("zlib 9, threads 1");
}

// The floor: the same stream at zlib level 6.
void BM_SaveProject_Level6Floor(benchmark::State& state)
{
    saveProject(state, "Bench6.vnp", [](SxImageRgbaBytes& photo, SxPropertySet& set) {
        juce::MemoryOutputStream memory;
        {
            juce::GZIPCompressorOutputStream zlib(memory, 6, 0);
            zlib.writeByte(0);
            zlib.writeShort((short) photo.width);
            zlib.writeShort((short) photo.height);
            zlib.write(photo.data, photo.byteCount());
        }
        set.setString("ORIG_IMAGE_data", memory.getMemoryBlock().toBase64Encoding());
    });
    state.SetLabel("zlib 6, threads 1");
}
}

BENCHMARK(BM_SaveImage_Varn)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveImage_OpenCv)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePreset_1425x950)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject_Level9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject_Level6Floor)->Unit(benchmark::kMillisecond);
