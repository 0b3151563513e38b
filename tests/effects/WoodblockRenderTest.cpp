// The woodblock renders: repeatable bytes, transparency, the outline halves
// on one or two threads, the outline print, the prepared photo, small images
// and the five-colour style's paper kept between previews.

#include "WoodblockTestSupport.h"

#include "core/Helpers.h"
#include "core/RowBands.h"
#include "layers/EffectStyleFactory.h"
#include "effects/woodblock/CarvoOutlineThread.h"
#include "effects/woodblock/GraphicNovel.h"
#include "effects/woodblock/PaletteColors.h"
#include "imaging/Blurs.h"
#include "imaging/LocalEqualization.h"
#include "imaging/Tone.h"
#include "ui/PackedColour.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace woodblocktest;

namespace
{
// Settings of a print: a paper, an edge and every slider set.
void setUpPrint(GraphicNovel& style)
{
    style.backgroundFileName = "06-Wood6";
    style.edgeImagePath = "Pictora-03";
    style.numberColors = 0.4f;
    style.saturation = 0.8f;
    style.imageStrength = 0.75f;
    style.outlineSmoothing = 0.5f;
    style.outlineWidth = 0.5f;
    style.outlineStrength = 0.9f;
    style.blackStyle = 0;
    style.paperTintColor = packedFromChannels(215, 155, 86, 255);
    style.paperTintStrength = 0.2f;
}

// The photo with its left fifth transparent and a half-transparent band.
SxImageRgbaBytes* photoWithTransparency()
{
    SxImageRgbaBytes* photo = styletest::loadTestPhoto("chelsea.png");
    if (photo == nullptr)
        return nullptr;
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
        {
            uint8_t* p = photo->rowPointer(y) + 4 * x;
            if (x < photo->width / 5)
                p[0] = 0;
            else if (y >= 100 && y < 130)
                p[0] = 128;
        }
    return photo;
}

// The grey outline source of a photo (the truncated third of R + G + B).
SxImageAlphaByte greyOf(const SxImageRgbaBytes& image)
{
    SxImageAlphaByte mask(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint32_t p = image.getPixel(x, y);
            mask.setPixel((uint8_t) ((red(p) + green(p) + blue(p)) / 3), x, y);
        }
    return mask;
}

bool sameMask(const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    return a.width == b.width && a.height == b.height && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}

// Threads of this process with that system name, other than the caller.
// The framework's names of the workers are longer than the system keeps, so
// they run under the name of the thread that started them.
int threadsNamed(const char* name, pid_t except)
{
    int count = 0;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        if (task.getFileName().getIntValue() != (int) except
            && task.getChildFile("comm").loadFileAsString().trim() == name)
            ++count;
    return count;
}
}

TEST(WoodblockRender, RendersRepeatExactlyAndKeepTheSourceAlpha)
{
    SxRef<SxImageRgbaBytes> photo(photoWithTransparency());
    ASSERT_TRUE(photo);
    const float scale = (float) maxInt(photo->width, photo->height) / 1024.0f;
    for (const char* className : { "GraphicNovel", "PaletteColors" })
    {
        std::unique_ptr<Layer> layer(EffectStyleFactory::create(className));
        auto* style = dynamic_cast<GraphicNovel*>(layer.get());
        ASSERT_NE(style, nullptr);
        setUpPrint(*style);
        style->seed = 5;
        SxRef<SxImageRgbaBytes> first(styletest::renderAt(*style, *photo, scale, false));
        style->seed = 1999;
        SxRef<SxImageRgbaBytes> second(styletest::renderAt(*style, *photo, scale, false));
        EXPECT_TRUE(styletest::sameBytes(*first, *second)) << className << ": the seed changes nothing";
        // The row engine split finely over every core gives the bytes of one
        // thread (each render from an empty preview cache).
        RowBands::setMinimumBandWork(1);
        style->sourceImageChanged();
        SxRef<SxImageRgbaBytes> split(styletest::renderAt(*style, *photo, scale, false));
        RowBands::setMinimumBandWork(0);
        RowBands::setThreadCount(1);
        style->sourceImageChanged();
        SxRef<SxImageRgbaBytes> single(styletest::renderAt(*style, *photo, scale, false));
        RowBands::setThreadCount(0);
        EXPECT_TRUE(styletest::sameBytes(*split, *single)) << className;
        EXPECT_TRUE(styletest::sameBytes(*first, *single)) << className;
        styletest::keepForALook(*first, juce::String("woodblock-") + className);

        int differing = 0;
        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                EXPECT_EQ(alpha(first->getPixel(x, y)), alpha(photo->getPixel(x, y))) << x << ", " << y;
                differing += (first->getPixel(x, y) | 0xFFu) != (photo->getPixel(x, y) | 0xFFu) ? 1 : 0;
                if (HasFailure())
                    return;
            }
        EXPECT_GT(differing, photo->width * photo->height / 2) << className;
    }
}

// Previews keep the prepared photo, the colour areas and the outline between
// renders: after each change (of a setting or of the photo's bytes in the
// same image) the preview equals a fresh style's render of the same state.
TEST(WoodblockRender, KeptPreviewStepsGiveTheBytesOfAFreshRender)
{
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("chelsea.png"));
    ASSERT_TRUE(photo);
    const float scale = (float) maxInt(photo->width, photo->height) / 1024.0f;
    const std::function<void(GraphicNovel&)> changes[] = {
        [](GraphicNovel& s) { s.outlineStrength = 0.3f; },
        [](GraphicNovel& s) { s.saturation = 0.2f; },
        [](GraphicNovel& s) { s.numberColors = 0.9f; },
        [](GraphicNovel& s) { s.outlineWidth = 0.1f; },
        [](GraphicNovel& s) { s.outlineSmoothing = 0.9f; },
        [](GraphicNovel& s) { s.blackStyle = 1; },
        [](GraphicNovel& s) { s.paletteColor3 = packedFromChannels(250, 250, 20, 255); },
        // A new name drops the loaded texture, as a choice in the list does.
        [](GraphicNovel& s) { s.backgroundFileName = "03-Wood3", s.releaseTextures(); },
        [](GraphicNovel& s) { s.paperTintStrength = 0.6f; },
        [](GraphicNovel& s) { s.edgeImagePath = "Pictora-04", s.releaseTextures(); },
        [](GraphicNovel& s) { s.edgeImagePath = {}, s.releaseTextures(); },
    };
    for (const char* className : { "GraphicNovel", "PaletteColors" })
    {
        std::unique_ptr<Layer> layer(EffectStyleFactory::create(className));
        auto* style = dynamic_cast<GraphicNovel*>(layer.get());
        ASSERT_NE(style, nullptr);
        setUpPrint(*style);
        SxRef<SxImageRgbaBytes>(styletest::renderAt(*style, *photo, scale, false));
        const auto expectFresh = [&](const char* what)
        {
            SxRef<SxImageRgbaBytes> kept(styletest::renderAt(*style, *photo, scale, false));
            std::unique_ptr<Layer> freshLayer(EffectStyleFactory::create(className));
            auto* fresh = dynamic_cast<GraphicNovel*>(freshLayer.get());
            static_cast<WoodblockSettings&>(*fresh) = *style;
            SxRef<SxImageRgbaBytes> made(styletest::renderAt(*fresh, *photo, scale, false));
            EXPECT_TRUE(styletest::sameBytes(*kept, *made)) << className << ": " << what;
        };
        for (size_t i = 0; i < std::size(changes); ++i)
        {
            changes[i](*style);
            expectFresh(("change " + std::to_string(i)).c_str());
        }
        // New bytes in the same image.
        for (int x = 0; x < photo->width; ++x)
            photo->setPixel(packedFromChannels(10, 200, 30, 255), x, photo->height / 2);
        expectFresh("photo");
    }
}

TEST(WoodblockRender, OutlineHalvesGiveTheSameBytesOnOneOrTwoThreads)
{
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("astronaut.png"));
    ASSERT_TRUE(photo);
    const SxImageAlphaByte grey = greyOf(*photo);
    // Whole photos at two scales, and strips of a few rows whose overlap
    // covers them whole.
    struct Case
    {
        int rows;
        float scale;
        bool fullResolution;
    };
    for (const Case c : { Case { 512, 0.5f, false }, Case { 512, 1.0f, true }, Case { 9, 1.0f, false },
                          Case { 1, 0.5f, true } })
    {
        SxImageAlphaByte strip(grey.width, c.rows);
        std::memcpy(strip.data, grey.data, strip.byteCount());
        SxImageAlphaByte one(strip), two(strip);
        GraphicNovel::smoothOutlineMask(one, c.scale, c.fullResolution, 10.0f, 1.375f, 7.0f, false);
        GraphicNovel::smoothOutlineMask(two, c.scale, c.fullResolution, 10.0f, 1.375f, 7.0f, true);
        EXPECT_TRUE(sameMask(one, two)) << c.rows << " rows at " << c.scale;
        EXPECT_FALSE(sameMask(one, strip)) << "the outline was smoothed";
    }
}

TEST(WoodblockRender, RaisedCancelFlagStopsTheOutlineHalves)
{
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("astronaut.png"));
    ASSERT_TRUE(photo);
    const SxImageAlphaByte grey = greyOf(*photo);
    SxImageAlphaByte whole(grey);
    GraphicNovel::smoothOutlineMask(whole, 1.0f, false, 10.0f, 1.375f, 7.0f, true);
    // The flag reaches the halves only: the calling thread has no cancel
    // scope, so the median and the ink lines before them run whole.
    for (const bool onTwoThreads : { false, true })
    {
        std::atomic<bool> raised { true }, lowered { false };
        SxImageAlphaByte stopped(grey), smoothed(grey);
        EXPECT_THROW(GraphicNovel::smoothOutlineMask(stopped, 1.0f, false, 10.0f, 1.375f, 7.0f, onTwoThreads, &raised),
                     RowBands::Cancelled)
            << onTwoThreads;
        GraphicNovel::smoothOutlineMask(smoothed, 1.0f, false, 10.0f, 1.375f, 7.0f, onTwoThreads, &lowered);
        EXPECT_TRUE(sameMask(smoothed, whole)) << onTwoThreads;
    }
}

TEST(WoodblockRender, BothOutlineThreadsRunAtOnceAndAreJoined)
{
    CarvoOutlineThread named(nullptr, 1.0f, 7.0f, 1);
    EXPECT_EQ(named.getThreadName(), "CarvoOutlineThread");

    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("astronaut.png"));
    ASSERT_TRUE(photo);
    SxImageAlphaByte mask = greyOf(*photo);
    // The smoothing runs on a thread of a name of its own, which its workers
    // inherit: the median's one worker, then the two halves. The toolkit's
    // row engine stays on the calling threads, so that its pool (which would
    // inherit the name too) is not counted.
    RowBands::setThreadCount(1);
    std::atomic<pid_t> smoother { 0 };
    std::atomic<bool> done { false };
    std::thread smoothing([&] {
        pthread_setname_np(pthread_self(), "outlineProbe");
        smoother = (pid_t) syscall(SYS_gettid);
        GraphicNovel::smoothOutlineMask(mask, 1.0f, true, 10.0f, 1.375f, 7.0f, true);
        done = true;
    });
    while (smoother == 0)
        std::this_thread::yield();
    int most = 0;
    while (!done)
        most = std::max(most, threadsNamed("outlineProbe", smoother));
    smoothing.join();
    RowBands::setThreadCount(0);
    EXPECT_EQ(most, 2);
    // A joined thread can stay listed in /proc for a moment after it ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (threadsNamed("outlineProbe", 0) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(threadsNamed("outlineProbe", 0), 0) << "every worker was joined";
}

TEST(WoodblockRender, OutlinePrintFollowsItsFormula)
{
    // One pixel per case: the colour, the outline mask, the edge (-1: none) and
    // the strength.
    struct Case
    {
        int r, g, b, a, mask, edge;
        float strength;
    };
    const Case cases[] = {
        { 200, 150, 100, 255, 40, -1, 1.0f },  { 200, 150, 100, 255, 40, 255, 1.0f },
        { 200, 150, 100, 255, 40, 128, 1.0f }, { 200, 150, 100, 255, 40, 0, 1.0f },
        { 200, 150, 100, 255, 255, -1, 1.0f }, { 90, 250, 3, 100, 130, 200, 0.25f },
        { 255, 255, 255, 0, 0, -1, 0.6f },
    };
    const int n = (int) (sizeof(cases) / sizeof(cases[0]));
    SxImageRgbaBytes image(n, 1);
    SxImageAlphaByte outline(n, 1), edge(n, 1);
    for (int i = 0; i < n; ++i)
    {
        image.setPixel(packedFromChannels(cases[i].r, cases[i].g, cases[i].b, cases[i].a), i, 0);
        outline.setPixel((uint8_t) cases[i].mask, i, 0);
        edge.setPixel((uint8_t) (cases[i].edge < 0 ? 255 : cases[i].edge), i, 0);
    }
    for (bool withEdge : { false, true })
        for (float strength : { 1.0f, 0.25f, 0.6f })
        {
            SxImageRgbaBytes out(n, 1);
            out.copyPixelsFrom(image);
            GraphicNovel::compositeOutline(out, image, outline, withEdge ? &edge : nullptr, strength);
            for (int i = 0; i < n; ++i)
            {
                const Case& c = cases[i];
                const int e = withEdge ? (c.edge < 0 ? 255 : c.edge) : 255;
                int v[4] = { c.a, c.r, c.g, c.b };
                // Three times: p = trunc(t p + (1 - t) d) in float, with d the
                // colour darkened by the mask and t = 1 - g e / 255; a byte
                // mixed with itself (alpha, or a colour at mask 255) keeps
                // its value.
                if (e != 0)
                {
                    const float t = 1.0f - strength * (float) e / 255.0f;
                    for (int pass = 0; pass < 3; ++pass)
                        for (int k = 1; k < 4; ++k)
                        {
                            const int d = (int) std::lround((double) v[k] * c.mask / 255.0);
                            if (d != v[k])
                                v[k] = std::clamp((int) (t * (float) v[k] + (1.0f - t) * (float) d), 0, 255);
                        }
                }
                EXPECT_EQ(out.getPixel(i, 0), packedFromChannels(v[1], v[2], v[3], v[0]))
                    << "case " << i << (withEdge ? " with edge" : "") << " at " << strength;
            }
        }
    // At full strength a line pixel ends near its colour x (m / 255) cubed.
    SxImageRgbaBytes out(n, 1);
    GraphicNovel::compositeOutline(out, image, outline, nullptr, 1.0f);
    EXPECT_NEAR(red(out.getPixel(0, 0)), 200.0 * std::pow(40.0 / 255.0, 3.0), 1.0);
    EXPECT_EQ(out.getPixel(4, 0), image.getPixel(4, 0)) << "mask 255 leaves the pixel";
}

TEST(WoodblockRender, PreviewsAreSharpenedAtTheirOwnScale)
{
    // A preview below 1024 pixels: k = 800 / 1024 in floating point.
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("coffee.png"));
    ASSERT_TRUE(photo);
    SxImageRgbaBytes image(800, 600);
    const float from[4] = { 0.0f, 0.0f, (float) photo->width, (float) photo->height };
    const float to[4] = { 0.0f, 0.0f, 800.0f, 600.0f };
    image.copyScaledRegion(*photo, from, to, 1);

    SxImageRgbaBytes prepared(image), unsharpened(image);
    GraphicNovel::prepareImage(prepared);
    adjustBrightnessContrast(unsharpened, unsharpened, nullptr, 0.125f, 0.0f);
    equalizeLocalHistogram(unsharpened, unsharpened, 1.0f, 0.5f, 1.0f, 0.2f, 0.0f);
    SxImageRgbaBytes expected(unsharpened);
    sharpenRgba(expected, unsharpened, 100.0 * 800.0 / 1024.0, 1.0);
    EXPECT_TRUE(styletest::sameBytes(prepared, expected));
    EXPECT_FALSE(styletest::sameBytes(prepared, unsharpened));
}

TEST(WoodblockRender, ImagesOfAFewRowsRender)
{
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("coffee.png"));
    ASSERT_TRUE(photo);
    for (int rows : { 1, 3, 20 })
        for (const char* className : { "GraphicNovel", "PaletteColors" })
        {
            std::unique_ptr<Layer> layer(EffectStyleFactory::create(className));
            auto* style = dynamic_cast<GraphicNovel*>(layer.get());
            setUpPrint(*style);
            SxImageRgbaBytes strip(photo->width, rows);
            std::memcpy(strip.data, photo->data, strip.byteCount());
            SxRef<SxImageRgbaBytes> out(styletest::renderAt(*style, strip, 1.0f, rows == 3));
            ASSERT_TRUE(out);
            EXPECT_EQ(out->width, strip.width);
            EXPECT_EQ(out->height, rows);
        }
}

TEST(WoodblockRender, FiveColourPaperIsKeptBetweenPreviewsOnly)
{
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("chelsea.png"));
    ASSERT_TRUE(photo);
    PaletteColors style;
    setUpPrint(style);
    const float scale = (float) photo->width / 1024.0f;
    SxRef<SxImageRgbaBytes> before(styletest::renderAt(style, *photo, scale, false));
    ASSERT_NE(style.paperImage, nullptr);
    EXPECT_EQ(style.paperImage->width, photo->width);
    EXPECT_EQ(style.paperImage->height, photo->height);
    ASSERT_NE(style.edgeImage, nullptr) << "the edge stays loaded";

    // The full-size render reloads the paper and drops it afterwards.
    SxRef<SxImageRgbaBytes> full(styletest::renderAt(style, *photo, 1.0f, true));
    EXPECT_EQ(style.paperImage, nullptr);
    SxRef<SxImageRgbaBytes> after(styletest::renderAt(style, *photo, scale, false));
    EXPECT_TRUE(styletest::sameBytes(*before, *after));
    styletest::keepForALook(*full, "woodblock-PaletteColors-full");

    // The multi-colour style drops both after every render.
    GraphicNovel multiColor;
    setUpPrint(multiColor);
    SxRef<SxImageRgbaBytes> print(styletest::renderAt(multiColor, *photo, scale, false));
    EXPECT_EQ(multiColor.paperImage, nullptr);
    EXPECT_EQ(multiColor.edgeImage, nullptr);

    // A name the archive cannot give is cleared: white paper, no edge.
    multiColor.backgroundFileName = "no such paper";
    multiColor.edgeImagePath = "no such edge";
    SxRef<SxImageRgbaBytes> plain(styletest::renderAt(multiColor, *photo, scale, false));
    EXPECT_EQ(multiColor.backgroundFileName, "");
    EXPECT_EQ(multiColor.edgeImagePath, "");
}

// A superseded preview stops at the next step of the chain: raised before
// the render it ends with the prepared photo, raised while the outline halves
// run it ends before the outline is printed; either way the layer renders
// again, and the next render gives the bytes of a fresh style's.
// A render of the photo comes first and only the outline changes, so that
// the only workers the cancelled render starts are the outline's.
TEST(WoodblockRender, CancelledPreviewsStopBetweenStepsAndRenderAgain)
{
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("astronaut.png"));
    ASSERT_TRUE(photo);
    const float scale = (float) maxInt(photo->width, photo->height) / 1024.0f;
    SxRef<SxImageRgbaBytes> prepared(photo->clone());
    GraphicNovel::prepareImage(*prepared);
    // The halves' workers inherit the render thread's name; the row engine
    // stays on the calling threads so that its pool is not counted.
    RowBands::setThreadCount(1);
    for (const char* className : { "GraphicNovel", "PaletteColors" })
        for (const bool whileSmoothing : { false, true })
        {
            const std::string what = std::string(className) + (whileSmoothing ? ", while smoothing" : ", before");
            std::unique_ptr<Layer> layer(EffectStyleFactory::create(className));
            auto* style = dynamic_cast<GraphicNovel*>(layer.get());
            ASSERT_NE(style, nullptr);
            setUpPrint(*style);
            SxRef<SxImageRgbaBytes>(styletest::renderAt(*style, *photo, scale, false));
            style->outlineWidth = 0.2f;
            std::atomic<bool> cancel { ! whileSmoothing }, finished { false };
            std::atomic<pid_t> renderer { 0 };
            SxRef<SxImageRgbaBytes> stoppedImage;
            std::thread rendering([&] {
                pthread_setname_np(pthread_self(), "cancelProbe");
                renderer = (pid_t) syscall(SYS_gettid);
                LayerRenderContext context;
                context.scale = scale;
                context.inputImage = context.sourceImage = photo.get();
                context.cancel = &cancel;
                style->setNeedsRender(true);
                stoppedImage.reset(style->getRenderedImage(&context)->clone());
                finished = true;
            });
            while (renderer == 0)
                std::this_thread::yield();
            while (whileSmoothing && ! cancel && ! finished)
                if (threadsNamed("cancelProbe", renderer) >= 2)
                    cancel = true;
            rendering.join();
            ASSERT_TRUE(stoppedImage) << what;
            EXPECT_TRUE(style->needsRender()) << what;

            SxRef<SxImageRgbaBytes> complete(styletest::renderAt(*style, *photo, scale, false));
            EXPECT_FALSE(style->needsRender()) << what;
            std::unique_ptr<Layer> freshLayer(EffectStyleFactory::create(className));
            auto* fresh = dynamic_cast<GraphicNovel*>(freshLayer.get());
            static_cast<WoodblockSettings&>(*fresh) = *style;
            SxRef<SxImageRgbaBytes> made(styletest::renderAt(*fresh, *photo, scale, false));
            EXPECT_TRUE(styletest::sameBytes(*complete, *made)) << what;
            if (whileSmoothing)
                EXPECT_FALSE(styletest::sameBytes(*stoppedImage, *complete)) << what << ": the outline is not printed";
            else
                EXPECT_TRUE(styletest::sameBytes(*stoppedImage, *prepared)) << what;
        }
    RowBands::setThreadCount(0);
}
