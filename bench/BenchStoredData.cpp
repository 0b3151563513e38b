// Readers of stored data: the test photographs decoded through the codec
// layer beside OpenCV, and property-set loads of many keys.
#include "core/ImageCodec.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <juce_core/juce_core.h>

#include <memory>

namespace
{
// The position in this list is the benchmark argument: DenseRange(0, 2) includes both ends and so
// runs indexes 0, 1 and 2. A further name also needs a larger array in photoBytes and a wider
// range in both registrations.
const char* const kPhotos[] = { "astronaut.png", "chelsea.png", "coffee.png" };

// Reads a photo from disk on its first request and keeps it for the life of the process, so both
// decoders get the same bytes and no file access falls inside a timed loop. A load that yields
// nothing leaves the block empty, and the next call tries again.
const juce::MemoryBlock& photoBytes(int index)
{
    static juce::MemoryBlock bytes[3];
    if (bytes[index].isEmpty())
        juce::File(VARN_TESTDATA_DIR).getChildFile(kPhotos[index]).loadFileAsData(bytes[index]);
    return bytes[index];
}

// Both decoders on one thread (neither splits a PNG decode across threads).
void BM_PhotoDecodeVarn(benchmark::State& state)
{
    const juce::MemoryBlock& bytes = photoBytes((int) state.range(0));
    state.SetLabel(juce::String(kPhotos[state.range(0)]).toStdString() + ", 1 thread");
    for (auto _ : state)
    {
        // The image is freed at the end of each iteration, so the time covers its release as well
        // as the decode, as it does for the cv::Mat below.
        std::unique_ptr<SxImageRgbaBytes> image(ImageCodec::decode(bytes.getData(), bytes.getSize()));
        benchmark::DoNotOptimize(image.get());
    }
}

void BM_PhotoDecodeOpenCv(benchmark::State& state)
{
    cv::setNumThreads(1);
    const juce::MemoryBlock& bytes = photoBytes((int) state.range(0));
    // A one-row header over the cached bytes, without a copy. The cast is there because cv::Mat
    // takes a non-const pointer; imdecode only reads from it.
    const cv::Mat encoded(1, (int) bytes.getSize(), CV_8UC1, const_cast<void*>(bytes.getData()));
    state.SetLabel(juce::String(kPhotos[state.range(0)]).toStdString() + ", 1 thread");
    for (auto _ : state)
    {
        cv::Mat image = cv::imdecode(encoded, cv::IMREAD_UNCHANGED);
        benchmark::DoNotOptimize(image.data);
    }
}
BENCHMARK(BM_PhotoDecodeVarn)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoDecodeOpenCv)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The XML form of a set of n keys "key<i>" with decimal values.
juce::String manyKeysXml(int n)
{
    juce::MemoryOutputStream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist><dict>";
    // Key i holds 7 * i, so key3 holds 21; at 100000 keys the largest value is 699993, well within
    // int.
    for (int i = 0; i < n; ++i)
        xml << "<key>key" << i << "</key><string>" << i * 7 << "</string>";
    xml << "</dict></plist>";
    return xml.toString();
}

// One thread: the loads do not split their work.
void BM_PropertySetLoadXml(benchmark::State& state)
{
    juce::PropertySet source;
    source.setValue("k", manyKeysXml((int) state.range(0)));
    for (auto _ : state)
    {
        SxPropertySet set = SxPropertySet::fromXmlValue(source, "k");
        benchmark::DoNotOptimize(set.getAllProperties().size());
    }
}

void BM_PropertySetLoadCompressed(benchmark::State& state)
{
    juce::PropertySet source;
    source.setValue("k", manyKeysXml((int) state.range(0)));
    juce::MemoryOutputStream stored;
    // Built from the same XML as the benchmark above, so both load equal keys; the compression
    // stays outside the timing.
    SxPropertySet::fromXmlValue(source, "k").writeCompressed(stored);
    for (auto _ : state)
    {
        SxPropertySet set;
        // The false makes the stream read the block in place instead of copying it, and a new
        // stream each time starts again at position 0.
        juce::MemoryInputStream in(stored.getData(), stored.getDataSize(), false);
        set.readFromStream(in);
        benchmark::DoNotOptimize(set.getAllProperties().size());
    }
}
BENCHMARK(BM_PropertySetLoadXml)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertySetLoadCompressed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// XML forms of n images of 1 x 1 pixel ("propertyImage<i>_data", "propertyPath<i>").
void BM_PropertySetLoadImages(benchmark::State& state)
{
    const int n = (int) state.range(0);
    SxImageRgbaBytes pixel(1, 1);
    // The pixel is encoded once, and its text is repeated for every image below.
    const juce::String data = [&pixel] {
        SxPropertySet one;
        pixel.save(one, "x", false);
        return one.getValue("x_data");
    }();
    juce::MemoryOutputStream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist><dict><key>propertyImageCount</key><string>" << n
        << "</string>";
    for (int i = 0; i < n; ++i)
        xml << "<key>propertyImage" << i << "_data</key><string>" << data << "</string><key>propertyPath" << i
            << "</key><string>p" << i << "</string>";
    xml << "</dict></plist>";
    juce::PropertySet source;
    source.setValue("k", xml.toString());
    for (auto _ : state)
    {
        SxPropertySet set = SxPropertySet::fromXmlValue(source, "k");
        benchmark::DoNotOptimize(set.images.size());
    }
}
BENCHMARK(BM_PropertySetLoadImages)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}
