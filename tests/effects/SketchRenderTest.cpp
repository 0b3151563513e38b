// The sketch render on the test photographs: repeatable bytes, the two
// threads of the "Loose" pre-pass and how it splits and joins the picture,
// its caches, the full-size render, transparency, and missing materials.

#include "StyleRenderSession.h"
#include "StyleTestSupport.h"

#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "effects/sketch/PictraSketch.h"
#include "effects/sketch/SketchRealismThread.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
using styletest::keepForALook;
using styletest::loadTestPhoto;
using styletest::renderAt;
using styletest::sameBytes;

// Fixed settings (the constructor's are random).
void setLook(PictraSketch& sketch, int style)
{
    sketch.edgeFileName = "Pictora-01";
    sketch.paperFileName = "sketch01";
    sketch.strokeFileName = "Cross_Small";
    sketch.sepiaColor = 255u | (40u << 8) | (15u << 16);
    sketch.sepiaStrength = 0.75f;
    sketch.canvasColor = 0xFFFFFFFFu;
    sketch.canvasColorStrength = 0.2f;
    sketch.mOutline = 0.5f;
    sketch.mOutlineDetail = 0.7f;
    sketch.mOutlineStrength = 0.5f;
    sketch.mShadeVariation = 0.42f;
    sketch.mShadows = 0.8f;
    sketch.brushStyle = style;
    sketch.sourceImageChanged();
}

SxImageRgbaBytes* sessionRender(int style, SxImageRgbaBytes& photo)
{
    PictraSketch sketch;
    setLook(sketch, style);
    StyleRenderSession session(sketch, photo);
    return session.render({});
}

// How many threads of the process carry the name (as the system keeps it).
int threadsNamed(const char* name)
{
    int count = 0;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        if (task.getChildFile("comm").loadFileAsString().trim() == name)
            ++count;
    return count;
}

// The work image of one half as the pre-pass cuts it: rows first ..
// first + height - 1 of the image, rows outside it left empty.
SxRef<SxImageRgbaBytes> rowsOf(const SxImageRgbaBytes& image, int first, int height)
{
    SxRef<SxImageRgbaBytes> part(new SxImageRgbaBytes(image.width, height));
    for (int y = 0; y < height; ++y)
        if (first + y >= 0 && first + y < image.height)
            std::memcpy(part->rowPointer(y), image.rowPointer(first + y), (size_t) image.bytesPerRow());
    return part;
}

// The loose image made again from the two halves, each processed on its own
// thread object here, then joined at the middle row.
SxRef<SxImageRgbaBytes> looseByHand(const SxImageRgbaBytes& source, float scale)
{
    const int h = source.height, half = h / 2, overlap = (int) (120.0f * scale);
    const int lowerStart = half - overlap, lowerHeight = h - lowerStart;
    SxRef<SxImageRgbaBytes> upper = rowsOf(source, 0, half + overlap), upperSource = rowsOf(source, 0, half + overlap);
    SxRef<SxImageRgbaBytes> lower = rowsOf(source, lowerStart, lowerHeight);
    SxRef<SxImageRgbaBytes> lowerSource = rowsOf(source, lowerStart, lowerHeight);
    SxTensorField top, bottom;
    LayerRenderContext context;
    context.scale = scale;
    SketchRealismThread(*upper, *upperSource, &top, context, 0.1f, 0.25f, 0.8f, 0.75f, 0.5f).run();
    SketchRealismThread(*lower, *lowerSource, &bottom, context, 0.1f, 0.25f, 0.8f, 0.75f, 0.5f).run();
    SxRef<SxImageRgbaBytes> joined(new SxImageRgbaBytes(source.width, h));
    for (int y = 0; y < h; ++y)
        std::memcpy(joined->rowPointer(y), y < half ? upper->rowPointer(y) : lower->rowPointer(y - lowerStart),
                    (size_t) source.bytesPerRow());
    return joined;
}

TEST(SketchRender, AccurateAndLooseRepeatTheirBytesAndDiffer)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    ASSERT_TRUE(photo);
    SxRef<SxImageRgbaBytes> accurate(sessionRender(0, *photo)), accurateAgain(sessionRender(0, *photo));
    SxRef<SxImageRgbaBytes> loose(sessionRender(1, *photo)), looseAgain(sessionRender(1, *photo));
    ASSERT_TRUE(accurate && accurateAgain && loose && looseAgain);
    EXPECT_TRUE(sameBytes(*accurate, *accurateAgain));
    EXPECT_TRUE(sameBytes(*loose, *looseAgain));
    EXPECT_FALSE(sameBytes(*accurate, *loose));
    keepForALook(*accurate, "sketch-accurate");
    keepForALook(*loose, "sketch-loose");

    // A pencil drawing on paper: mostly light, with dark pencil lines.
    int light = 0, dark = 0;
    for (int i = 0; i < accurate->width * accurate->height; ++i)
    {
        const uint8_t* p = accurate->data + 4 * i;
        const int grey = (p[1] + p[2] + p[3]) / 3;
        light += grey > 200 ? 1 : 0;
        dark += grey < 185 ? 1 : 0;
    }
    EXPECT_GT(light, accurate->width * accurate->height / 2);
    EXPECT_GT(dark, accurate->width * accurate->height / 100);

    // A render that reuses the outline gives the same bytes, on one thread as on many.
    PictraSketch sketch;
    setLook(sketch, 0);
    StyleRenderSession session(sketch, *photo);
    SxRef<SxImageRgbaBytes> first(session.render({}));
    ASSERT_NE(sketch.outlineCache, nullptr);
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    RowBands::setThreadCount(1);
    SxRef<SxImageRgbaBytes> oneThread(session.render({}));
    RowBands::setThreadCount(0);
    cv::setNumThreads(threads);
    EXPECT_TRUE(sameBytes(*first, *oneThread));
    EXPECT_TRUE(sameBytes(*first, *accurate));
}

TEST(SketchRender, LoosePrePassRunsBothHalvesAtOnceAndJoinsThemAtTheMiddle)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("astronaut.png"));
    ASSERT_TRUE(photo);
    PictraSketch sketch;
    setLook(sketch, 1);

    // The row engine's pool threads take the name of the thread that starts
    // them: with one row thread only the two halves carry it.
    RowBands::setThreadCount(1);
    std::atomic<bool> done { false };
    int most = 0;
    std::thread watcher(
        [&]
        {
            while (!done)
                most = std::max(most, threadsNamed("SketchRealismTh"));
        });
    SxRef<SxImageRgbaBytes>(renderAt(sketch, *photo, 0.6f, false));
    done = true;
    watcher.join();
    RowBands::setThreadCount(0);
    EXPECT_EQ(most, 2) << "both halves on threads of their own, at the same time";
    EXPECT_EQ(threadsNamed("SketchRealismTh"), 0) << "no worker outlives the pre-pass";

    ASSERT_NE(sketch.realismImage, nullptr);
    SxRef<SxImageRgbaBytes> expected = looseByHand(*photo, 0.6f);
    EXPECT_TRUE(sameBytes(*sketch.realismImage, *expected));

    // Each layer keeps its own tensor fields: another layer's randomize does
    // not free them, its pre-pass makes fields of its own from its image, and
    // a later pre-pass of the first layer reuses the first layer's.
    ASSERT_FALSE(sketch.sketchTensorsTop.is_empty() || sketch.sketchTensorsBottom.is_empty());
    const float* top = sketch.sketchTensorsTop.data();
    const float* bottom = sketch.sketchTensorsBottom.data();
    PictraSketch second;
    setLook(second, 1);
    EXPECT_EQ(sketch.sketchTensorsTop.data(), top);
    SxRef<SxImageRgbaBytes>(renderAt(second, *photo, 0.6f, false));
    ASSERT_FALSE(second.sketchTensorsTop.is_empty() || second.sketchTensorsBottom.is_empty());
    EXPECT_NE(second.sketchTensorsTop.data(), top);
    sketch.releaseRenderCaches(nullptr, false);
    SxRef<SxImageRgbaBytes>(renderAt(sketch, *photo, 0.6f, false));
    EXPECT_EQ(sketch.sketchTensorsTop.data(), top);
    EXPECT_EQ(sketch.sketchTensorsBottom.data(), bottom);
    ASSERT_NE(second.realismImage, nullptr);
    EXPECT_TRUE(sameBytes(*second.realismImage, *expected));
}

TEST(SketchRender, ShortImagesStillFillEveryRowOfTheLooseImage)
{
    // 70 rows at scale 1: the overlap of 120 rows is larger than each half.
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    SxRef<SxImageRgbaBytes> strip(new SxImageRgbaBytes(photo->width, 70));
    const float rows[4] = { 0.0f, 100.0f, (float) (photo->width - 1), 169.0f };
    const float origin[2] = { 0.0f, 0.0f };
    strip->copyRegion(*photo, rows, origin);

    PictraSketch sketch;
    setLook(sketch, 1);
    SxRef<SxImageRgbaBytes>(renderAt(sketch, *strip, 1.0f, false));
    ASSERT_NE(sketch.realismImage, nullptr);
    EXPECT_TRUE(sameBytes(*sketch.realismImage, *looseByHand(*strip, 1.0f)));
    for (int y = 0; y < strip->height; ++y)
        EXPECT_NE(std::memcmp(sketch.realismImage->rowPointer(y), strip->rowPointer(y), (size_t) strip->bytesPerRow()), 0)
            << "row " << y << " was not painted";
}

TEST(SketchRender, SwitchingToAccurateAndBackReusesTheLooseImage)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    PictraSketch sketch;
    setLook(sketch, 1);
    sketch.buildControls();
    auto* styleRow = styletest::findByName(*sketch.getMainTabs()[0], "brushStyleSegmentControl");
    SxRef<SxImageRgbaBytes> loose(renderAt(sketch, *photo, 0.4f, false));
    SxImageRgbaBytes* const realism = sketch.realismImage.get();
    ASSERT_NE(realism, nullptr);

    sketch.brushStyle = 0;
    sketch.controlChanged(styleRow);
    SxRef<SxImageRgbaBytes> accurate(renderAt(sketch, *photo, 0.4f, false));
    EXPECT_EQ(sketch.realismImage.get(), realism);
    sketch.brushStyle = 1;
    sketch.controlChanged(styleRow);
    SxRef<SxImageRgbaBytes> looseAgain(renderAt(sketch, *photo, 0.4f, false));
    EXPECT_EQ(sketch.realismImage.get(), realism);
    EXPECT_TRUE(sameBytes(*loose, *looseAgain));
    EXPECT_FALSE(sameBytes(*loose, *accurate));
    sketch.releaseControls();
}

TEST(SketchRender, FullSizeFollowsThePreviewRecipeWithItsOwnOutline)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    for (int style : { 0, 1 })
    {
        // A fresh preview at scale 1 is the reference.
        PictraSketch reference;
        setLook(reference, style);
        SxRef<SxImageRgbaBytes> preview(renderAt(reference, *photo, 1.0f, false));
        EXPECT_NE(reference.outlineCache, nullptr) << "a preview keeps its outline";

        // A preview with other outline settings leaves an outline behind; the
        // full-size render does not use it, and drops its own.
        PictraSketch sketch;
        setLook(sketch, style);
        sketch.mOutline = 0.9f;
        SxRef<SxImageRgbaBytes>(renderAt(sketch, *photo, 0.5f, false));
        sketch.mOutline = 0.5f;
        sketch.beginFullResolution(nullptr, nullptr);
        SxRef<SxImageRgbaBytes> full(renderAt(sketch, *photo, 1.0f, true));
        EXPECT_EQ(sketch.outlineCache, nullptr);
        sketch.endFullResolution(nullptr, nullptr);
        EXPECT_TRUE(sameBytes(*full, *preview)) << style;
    }
}

TEST(SketchRender, TransparencyComesFromTheSource)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("astronaut.png"));
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
            photo->rowPointer(y)[4 * x] = (uint8_t) (x < 60 ? 0 : (x < 120 ? 128 : 255));
    for (int style : { 0, 1 })
    {
        PictraSketch sketch;
        setLook(sketch, style);
        SxRef<SxImageRgbaBytes> out(renderAt(sketch, *photo, 0.5f, false));
        for (int i = 0; i < photo->width * photo->height; ++i)
            ASSERT_EQ(out->data[4 * i], photo->data[4 * i]) << "pixel " << i;
    }
}

TEST(SketchRender, MissingMaterialsSkipTheirSteps)
{
    // A flat white picture draws nothing but the paper.
    SxRef<SxImageRgbaBytes> white(new SxImageRgbaBytes(240, 160));
    white->fill(0xFFFFFFFFu);

    // An archive without any entry: no paper (white), no patterns, no edge.
    SxRef<SxImageRgbaBytes> blank, drawn;
    {
        styletest::EmptyResourceArchive empty;
        ASSERT_EQ(resourceEntryCount(PictraSketch::papersGroup), 0);

        PictraSketch sketch;
        setLook(sketch, 0);
        sketch.canvasColorStrength = 0.0f;
        blank.reset(renderAt(sketch, *white, 0.3f, false));
        SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
        drawn.reset(renderAt(sketch, *photo, 0.4f, false));
        EXPECT_EQ(sketch.paperTexture, nullptr);
    }

    ASSERT_TRUE(blank && drawn);
    for (int i = 0; i < blank->width * blank->height; ++i)
        ASSERT_EQ(reinterpret_cast<const uint32_t*>(blank->data)[i], 0xFFFFFFFFu) << i;
    // The photo is still sketched: shading and outline on white paper.
    int dark = 0;
    for (int i = 0; i < drawn->width * drawn->height; ++i)
        dark += (drawn->data[4 * i + 1] + drawn->data[4 * i + 2] + drawn->data[4 * i + 3]) / 3 < 180 ? 1 : 0;
    EXPECT_GT(dark, 100);
}

TEST(SketchRender, WorkerObjectsAreDeletedOnlyOnceTheyHaveRun)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    SxRef<SxImageRgbaBytes> direct(photo->clone()), threaded(photo->clone());
    SxTensorField directField, threadField;
    LayerRenderContext context;
    context.scale = 0.4f;
    SketchRealismThread(*direct, *photo, &directField, context, 0.1f, 0.25f, 0.8f, 0.75f, 0.5f).run();
    {
        SketchRealismThread worker(*threaded, *photo, &threadField, context, 0.1f, 0.25f, 0.8f, 0.75f, 0.5f);
        EXPECT_EQ(worker.getThreadName(), "SketchRealismThread");
        worker.startThread();
        // Deleted at once: the destructor waits for the run to end.
    }
    EXPECT_TRUE(sameBytes(*direct, *threaded));
    EXPECT_FALSE(sameBytes(*direct, *photo));
}
}
