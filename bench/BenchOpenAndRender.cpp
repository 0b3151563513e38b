// Opening a photograph and rendering previews: the working image against
// cv::resize, the unedited copy against a plain write of the same bytes, and
// the catch-up render of an unchanged stack against a render of the changed
// one. Every pair runs on one thread.

#include "app/GenericAppComponent.h"
#include "app/SingleAppComponent.h"
#include "core/SwapFiles.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
constexpr int kSourceWidth = 4000;
constexpr int kSourceHeight = 3000;

// Fills the image from the coordinates alone, so each run works on identical bytes. The caller
// takes over the new image; the callers here hand it straight to an SxRef or to
// sourceImage.reset().
SxImageRgbaBytes* photographLike(int width, int height)
{
    auto* image = new SxImageRgbaBytes(width, height);
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = image->rowPointer(y);
        for (int x = 0; x < width; ++x)
        {
            row[4 * x] = 255;
            row[4 * x + 1] = (uint8_t) ((x * 7 + y * 3) & 255);
            row[4 * x + 2] = (uint8_t) ((x ^ y) & 255);
            // The product stays within int and the cast keeps its low eight bits: at x = 3999, y =
            // 2999, 11993001 >> 6 is 187390, stored as 254.
            row[4 * x + 3] = (uint8_t) ((x * y) >> 6);
        }
    }
    return image;
}

// Settings and swap files of the benchmarks stay out of the user's folders.
const juce::File& scratchHome()
{
    // The initialiser of a local static runs once, so the first call redirects both variables for
    // the whole process and later calls only return the folder. It has to run before anything
    // looks up the home folder.
    static const juce::File home = [] {
        auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("varn-bench-home");
        folder.getChildFile(".config").createDirectory();
        setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv("XDG_CONFIG_HOME", folder.getChildFile(".config").getFullPathName().toRawUTF8(), 1);
        return folder;
    }();
    return home;
}

// The 1425 x 1068 working image of a 4000 x 3000 source, as a new document makes it.
void BM_WorkingImageFromSource(benchmark::State& state)
{
    cv::setNumThreads(1);
    SxRef<SxImageRgbaBytes> source(photographLike(kSourceWidth, kSourceHeight));
    const auto size = GenericAppComponent::workingImageSizeFor(kSourceWidth, kSourceHeight, { 0, 0, 1424, 1424 });
    // Both rectangles name the last pixel, not the size, hence the - 1: 0..3999 by 0..2999 maps to
    // 0..1424 by 0..1067.
    const float from[4] = { 0, 0, kSourceWidth - 1.0f, kSourceHeight - 1.0f };
    const float to[4] = { 0, 0, (float) size.x - 1.0f, (float) size.y - 1.0f };
    for (auto _ : state)
    {
        SxImageRgbaBytes working(size.x, size.y);
        working.copyScaledRegion(*source, from, to, 1);
        benchmark::DoNotOptimize(working.data);
    }
    state.SetLabel("1 thread");
}
BENCHMARK(BM_WorkingImageFromSource)->Unit(benchmark::kMillisecond);

void BM_OpenCvResizeLinearToWorkingSize(benchmark::State& state)
{
    cv::setNumThreads(1);
    SxRef<SxImageRgbaBytes> source(photographLike(kSourceWidth, kSourceHeight));
    // Wraps the pixels without copying, so source must outlive it. Rows come before columns, and
    // with no step given OpenCV takes each row as 4000 * 4 = 16000 tightly packed bytes.
    const cv::Mat wrapped(kSourceHeight, kSourceWidth, CV_8UC4, source->data);
    for (auto _ : state)
    {
        cv::Mat working;
        // The size is fixed here and must match what workingImageSizeFor() returns in the other
        // benchmark, or the two times stop being comparable.
        cv::resize(wrapped, working, cv::Size(1425, 1068), 0, 0, cv::INTER_LINEAR);
        benchmark::DoNotOptimize(working.data);
    }
    state.SetLabel("cv::setNumThreads(1)");
}
BENCHMARK(BM_OpenCvResizeLinearToWorkingSize)->Unit(benchmark::kMillisecond);

// The unedited copy of a 4000 x 3000 photograph.
void BM_SwapImageToDisk(benchmark::State& state)
{
    scratchHome();
    SxRef<SxImageRgbaBytes> source(photographLike(kSourceWidth, kSourceHeight));
    for (auto _ : state)
        benchmark::DoNotOptimize(swapImageToDisk(*source, "origBeforeEdit.tmp"));
    deleteSwapFile("origBeforeEdit.tmp");
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) source->byteCount());
    state.SetLabel("1 thread");
}
BENCHMARK(BM_SwapImageToDisk)->Unit(benchmark::kMillisecond);

// The floor: the same bytes with one fwrite into the same folder.
void BM_PlainFwriteOfTheSameBytes(benchmark::State& state)
{
    const auto file = swapFileForName("plainWrite.tmp");
    file.getParentDirectory().createDirectory();
    SxRef<SxImageRgbaBytes> source(photographLike(kSourceWidth, kSourceHeight));
    const std::string path = file.getFullPathName().toStdString();
    for (auto _ : state)
    {
        FILE* out = std::fopen(path.c_str(), "wb");
        const short header[2] = { (short) kSourceWidth, (short) kSourceHeight };
        std::fwrite(header, sizeof(header), 1, out);
        std::fwrite(source->data, 1, source->byteCount(), out);
        // Closing flushes the buffered bytes to the system, so it belongs to the timed work; it
        // does not force them onto the disk.
        std::fclose(out);
    }
    file.deleteFile();
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) source->byteCount());
    state.SetLabel("1 thread");
}
BENCHMARK(BM_PlainFwriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

// A style that tones every pixel it renders.
class ToningStyle : public Layer
{
public:
    Layer* newInstance() override { return new ToningStyle(); }
    void render(LayerRenderContext* context) override
    {
        // Comes first because the loop writes into outputImage, which nothing in this class
        // allocates.
        Layer::render(context);
        const auto* in = context->inputImage;
        for (int y = 0; y < in->height; ++y)
        {
            const uint8_t* s = in->rowPointer(y);
            uint8_t* d = outputImage->rowPointer(y);
            for (int x = 0; x < 4 * in->width; x += 4)
            {
                d[x] = s[x];
                // Moves this byte a quarter of the way to 255, the next one towards 128 and the
                // last towards 0: 100 becomes 138, 107 and 75. The sums are int, so they cannot
                // wrap before the division.
                d[x + 1] = (uint8_t) ((s[x + 1] * 3 + 255) / 4);
                d[x + 2] = (uint8_t) ((s[x + 2] * 3 + 128) / 4);
                d[x + 3] = (uint8_t) (s[x + 3] * 3 / 4);
            }
        }
    }
};

// A main component over a 1425 x 950 working image with one style above it.
struct RenderFixture
{
    RenderFixture()
    {
        scratchHome();
        component = std::make_unique<Component>();
        component->setSize(1300, 1000);
        component->startUp();
        component->sourceImage.reset(photographLike(1425, 950));
        component->setUpDocumentForNewImage(false);
        // The first render ends here, before a benchmark enters its loop, so it is not timed.
        component->waitForPreviewRender();
    }

    struct Component : SingleAppComponent
    {
        void buildEffectCategories() override
        {
            // The base call comes first because the next line needs categories[0] to exist. A
            // second call of this method would insert the same style pointer again.
            SingleAppComponent::buildEffectCategories();
            categories[0]->styles.insert(0, style);
            currentCategoryIndex = 0;
        }
        ToningStyle* style = new ToningStyle();
    };

    // Declared before component: members are destroyed in reverse order, so the component goes
    // while JUCE is still initialised.
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<Component> component;
};

void BM_CatchUpRenderOfAnUnchangedStack(benchmark::State& state)
{
    cv::setNumThreads(1);
    RenderFixture fixture;
    for (auto _ : state)
        fixture.component->finishPreviewRender();
    state.SetLabel("1 thread, 1425 x 950");
}
BENCHMARK(BM_CatchUpRenderOfAnUnchangedStack)->Unit(benchmark::kMillisecond);

void BM_CatchUpRenderOfAChangedStack(benchmark::State& state)
{
    cv::setNumThreads(1);
    RenderFixture fixture;
    for (auto _ : state)
    {
        // Set in every pass; without this line the loop would be the same as in the unchanged
        // benchmark.
        fixture.component->style->setNeedsRender(true);
        fixture.component->finishPreviewRender();
    }
    state.SetLabel("1 thread, 1425 x 950");
}
BENCHMARK(BM_CatchUpRenderOfAChangedStack)->Unit(benchmark::kMillisecond);
}
