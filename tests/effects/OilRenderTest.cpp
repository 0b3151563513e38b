// The oil renders: repeatable bytes, transparency, the full-size render
// right after a load, the painted edge and a missing canvas texture.

#include "StyleTestSupport.h"

#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "effects/oil/OilFamily.h"
#include "effects/oil/PhotoPictoraOil.h"
#include "effects/oil/TexturedOil.h"
#include "ui/PackedColour.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// A quarter-size copy of a test photograph, quick to paint.
SxImageRgbaBytes* photoAt(const char* name, int width, int height)
{
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto(name));
    if (photo.get() == nullptr)
        return nullptr;
    auto* small = new SxImageRgbaBytes(width, height);
    const float from[4] = { 0.0f, 0.0f, (float) (photo->width - 1), (float) (photo->height - 1) };
    const float to[4] = { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
    small->copyScaledRegion(*photo, from, to, 4);
    return small;
}

void setUp(PhotoPictoraOil& style, const char* edge)
{
    style.edgeFileName = edge;
    style.mBrushSize = 0.5f;
    style.mDepth = 0.6f;
    style.mVariation = 0.4f;
    style.mCanvas = 0.3f;
    style.contrast = 0.35f;
    style.hueShift = -0.04f;
    style.mEdgeZoom = 0.0f;
    style.brushStyle = 2;
    style.edgeCanvasTexture = 0.4f;
    style.sepiaColor = packedFromChannels(60, 30, 10, 255);
    style.sepiaStrength = 0.15f;
    style.canvasColor = packedFromChannels(220, 210, 200, 255);
}

std::unique_ptr<PhotoPictoraOil> makeStyle(bool impressionism)
{
    if (impressionism)
        return std::make_unique<TexturedOil>();
    return std::make_unique<PhotoPictoraOil>();
}
}

TEST(OilRender, RepeatableAndKeepsTransparency)
{
    SxRef<SxImageRgbaBytes> photo(photoAt("coffee.png", 400, 300));
    ASSERT_NE(photo.get(), nullptr);
    // The left quarter transparent, a half-transparent band below it.
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
        {
            uint8_t* p = photo->rowPointer(y) + 4 * x;
            if (x < 100)
                p[0] = 0;
            else if (y > 200)
                p[0] = 128;
        }
    for (bool impressionism : { false, true })
    {
        SxRef<SxImageRgbaBytes> renders[2];
        for (auto& render : renders)
        {
            auto style = makeStyle(impressionism);
            setUp(*style, "Pictora-03");
            render.reset(styletest::renderInSession(*style, *photo));
            ASSERT_NE(render.get(), nullptr);
        }
        EXPECT_TRUE(styletest::sameBytes(*renders[0], *renders[1])) << impressionism;
        const SxImageRgbaBytes& out = *renders[0];
        EXPECT_EQ(out.rowPointer(150)[4 * 50], 0);
        EXPECT_EQ(out.rowPointer(250)[4 * 300], 128);
        EXPECT_EQ(out.rowPointer(100)[4 * 300], 255);
        // Painted: far from the photo in colour.
        EXPECT_GT(styletest::largestDifference(out, *photo), 60);
        styletest::keepForALook(out, impressionism ? "impressionism-render" : "oil-render");
    }
}

TEST(OilRender, FullSizeRightAfterALoadFollowsThePreview)
{
    SxRef<SxImageRgbaBytes> photo(photoAt("chelsea.png", 300, 200));
    ASSERT_NE(photo.get(), nullptr);
    for (bool impressionism : { false, true })
    {
        auto style = makeStyle(impressionism);
        setUp(*style, "Pictora-05");
        StyleRenderSession session(*style, *photo);
        StyleRenderSession::Options full;
        full.fullResolution = true;
        // A full-size render with no strokes traced yet traces them as the
        // preview would; afterwards it uses the preview's strokes.
        style->releaseRenderCaches(photo.get(), false);
        ASSERT_TRUE(OilFamily::get().strokes.isEmpty());
        SxRef<SxImageRgbaBytes> afterLoad(session.render(full));
        EXPECT_FALSE(OilFamily::get().strokes.isEmpty());
        EXPECT_EQ(style->canvasCache.get(), nullptr);
        EXPECT_EQ(style->strokeCache.get(), nullptr);
        style->releaseRenderCaches(photo.get(), false);
        SxRef<SxImageRgbaBytes> preview(session.render({}));
        SxRef<SxImageRgbaBytes> afterPreview(session.render(full));
        ASSERT_NE(afterLoad.get(), nullptr);
        EXPECT_TRUE(styletest::sameBytes(*afterLoad, *afterPreview)) << impressionism;
        // At the preview's size the full-size render repeats the preview; the
        // gouache pass keeps more shading at full size.
        EXPECT_EQ(styletest::sameBytes(*preview, *afterPreview), !impressionism);
    }
}

TEST(OilRender, EdgeStretchedOverTheImagePaintsTheCanvasColour)
{
    SxRef<SxImageRgbaBytes> photo(photoAt("coffee.png", 360, 240));
    ASSERT_NE(photo.get(), nullptr);
    PhotoPictoraOil style;
    setUp(style, "Pictora-04");
    style.edgeCanvasTexture = 0.0f;
    SxRef<SxImageRgbaBytes> out(styletest::renderInSession(style, *photo));
    ASSERT_NE(out.get(), nullptr);

    // The edge mask at the image size by area averaging (zoom 0 maps the
    // texture exactly onto the image); where it and its neighbours are 0 the
    // canvas colour is painted, where they are 255 the painting shows.
    SxRef<SxImageAlphaByte> edge(loadResourceAlphaImage("Oil_Edges", "Pictora-04"));
    ASSERT_NE(edge.get(), nullptr);
    cv::Mat texture(edge->height, edge->width, CV_8UC1, edge->data);
    cv::Mat mask, low, high;
    cv::resize(texture, mask, cv::Size(out->width, out->height), 0, 0, cv::INTER_AREA);
    cv::dilate(mask, high, cv::Mat::ones(5, 5, CV_8U));
    cv::erode(mask, low, cv::Mat::ones(5, 5, CV_8U));
    int painted = 0, shown = 0;
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x)
        {
            const uint8_t* p = out->rowPointer(y) + 4 * x;
            if (high.at<uint8_t>(y, x) == 0)
            {
                ++painted;
                EXPECT_EQ(p[1], 220);
                EXPECT_EQ(p[2], 210);
                EXPECT_EQ(p[3], 200);
            }
            else if (low.at<uint8_t>(y, x) == 255)
                shown += (p[1] == 220 && p[2] == 210 && p[3] == 200) ? 0 : 1;
        }
    EXPECT_GT(painted, 1000);
    EXPECT_GT(shown, out->width * out->height / 2);
}

TEST(OilRender, WithoutTheArchiveTexturesThePaintingStillRenders)
{
    SxRef<SxImageRgbaBytes> photo(photoAt("coffee.png", 200, 150));
    ASSERT_NE(photo.get(), nullptr);
    styletest::EmptyResourceArchive empty;
    for (bool impressionism : { false, true })
    {
        auto style = makeStyle(impressionism);
        setUp(*style, "Pictora-01");
        SxRef<SxImageRgbaBytes> out(styletest::renderInSession(*style, *photo));
        ASSERT_NE(out.get(), nullptr);
        EXPECT_TRUE(style->edgeFileName.isEmpty());
        EXPECT_EQ(style->canvasTexture.get(), nullptr);
        EXPECT_GT(styletest::largestDifference(*out, *photo), 30);
    }
}

namespace
{
uint64_t fnv1a(const SxImageRgbaBytes& image)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < image.byteCount(); ++i)
        h = (h ^ image.data[i]) * 1099511628211ull;
    return h;
}

// A preview render (tracing the strokes) and the full-size render that
// scales them up, of a photograph with a see-through corner.
std::pair<uint64_t, uint64_t> previewAndFullHashes(bool impressionism)
{
    SxRef<SxImageRgbaBytes> preview(photoAt("coffee.png", 320, 240));
    SxRef<SxImageRgbaBytes> full(photoAt("coffee.png", 640, 480));
    for (SxImageRgbaBytes* image : { preview.get(), full.get() })
        for (int y = 0; y < image->height / 4; ++y)
            for (int x = 0; x < image->width / 4; ++x)
                image->rowPointer(y)[4 * x] = 90;
    auto style = makeStyle(impressionism);
    setUp(*style, "Pictora-02");
    style->mEdgeZoom = 0.3f;
    OilFamily::get().strokes.clear();
    SxRef<SxImageRgbaBytes> small(styletest::renderAt(*style, *preview, 0.08f, false));
    SxRef<SxImageRgbaBytes> large(styletest::renderAt(*style, *full, 0.16f, true));
    OilFamily::get().strokes.clear();
    return { fnv1a(*small), fnv1a(*large) };
}
}

TEST(OilRender, SameBytesOnEveryThreadCountAsBefore)
{
    // The bytes of the step-by-step render as first built, on one thread.
    const std::pair<uint64_t, uint64_t> pinned[2] = { { 0xe08b2188a0e3fcfcull, 0xe1827d6c5ee82703ull },
                                                      { 0x3a3457f32d2838d9ull, 0x16837f72b6267836ull } };
    for (bool impressionism : { false, true })
    {
        for (const int threads : { 1, 2, 7, 0 })
        {
            RowBands::setThreadCount(threads);
            RowBands::setMinimumBandWork(threads == 1 ? 0 : 1); // bands as small as a row
            const auto hashes = previewAndFullHashes(impressionism);
            EXPECT_EQ(hashes, pinned[impressionism]) << impressionism << " on " << threads << " threads";
        }
    }
    RowBands::setThreadCount(0);
    RowBands::setMinimumBandWork(0);
}

TEST(OilRender, CancelledPreviewKeepsNoHalfBuiltLayerAndRendersAgain)
{
    SxRef<SxImageRgbaBytes> photo(photoAt("coffee.png", 200, 150));
    ASSERT_NE(photo.get(), nullptr);
    for (bool impressionism : { false, true })
    {
        OilFamily::get().strokes.clear();
        auto reference = makeStyle(impressionism);
        setUp(*reference, "Pictora-02");
        SxRef<SxImageRgbaBytes> expected(styletest::renderAt(*reference, *photo, 0.2f, false));

        auto style = makeStyle(impressionism);
        setUp(*style, "Pictora-02");
        std::atomic<bool> superseded { true };
        LayerRenderContext context;
        context.scale = 0.2f;
        context.inputImage = photo.get();
        context.sourceImage = photo.get();
        context.cancel = &superseded;
        style->setNeedsRender(true);
        style->getRenderedImage(&context);
        EXPECT_TRUE(style->needsRender()) << impressionism;
        EXPECT_EQ(style->canvasCache.get(), nullptr);
        EXPECT_EQ(style->strokeCache.get(), nullptr);

        // The next request renders in full, to the bytes of an uninterrupted render.
        superseded = false;
        SxImageRgbaBytes* again = style->getRenderedImage(&context);
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(style->needsRender());
        EXPECT_TRUE(styletest::sameBytes(*again, *expected)) << impressionism;
    }
    OilFamily::get().strokes.clear();
}

// Another layer's cache release empties the shared strokes while renders
// trace, colour and paint them: each render still paints whole strokes, to
// the bytes of an undisturbed render (made first, on the same thread: the
// toolkit generator is the thread's own).
TEST(OilRender, StrokesEmptiedBesideARenderLeaveItWhole)
{
    SxRef<SxImageRgbaBytes> photo(photoAt("coffee.png", 200, 150));
    ASSERT_NE(photo.get(), nullptr);
    OilStrokeList& shared = OilFamily::get().strokes;
    PhotoPictoraOil style;
    setUp(style, "Pictora-02");
    shared.clear();
    std::atomic<bool> started { false }, rendering { true };
    std::atomic<int> differing { 0 };
    std::thread renders([&] {
        SxRef<SxImageRgbaBytes> expected(styletest::renderAt(style, *photo, 0.2f, false));
        started = true;
        for (int i = 0; i < 8; ++i)
        {
            style.releaseStrokeCaches(); // the strokes are painted again
            SxRef<SxImageRgbaBytes> out(styletest::renderAt(style, *photo, 0.2f, false));
            differing += styletest::sameBytes(*out, *expected) ? 0 : 1;
        }
        rendering = false;
    });
    while (! started.load())
        std::this_thread::yield();
    int clears = 0;
    while (rendering.load())
    {
        shared.clear();
        ++clears;
        std::this_thread::yield();
    }
    renders.join();
    EXPECT_EQ(differing.load(), 0);
    EXPECT_GT(clears, 8);
    shared.clear();
}

// Full-size renders scale the preview's strokes for their own painting: the
// shared ones keep the points they were traced with, and a layer with no
// preview of its own scales them from the size they were traced for, as the
// layer that traced them does.
TEST(OilRender, FullSizeRendersLeaveTheSharedStrokesAsTraced)
{
    SxRef<SxImageRgbaBytes> preview(photoAt("coffee.png", 300, 200));
    SxRef<SxImageRgbaBytes> full(photoAt("coffee.png", 700, 467));
    ASSERT_NE(preview.get(), nullptr);
    ASSERT_NE(full.get(), nullptr);
    OilStrokeList& shared = OilFamily::get().strokes;
    PhotoPictoraOil tracing, unpreviewed;
    setUp(tracing, "Pictora-02");
    setUp(unpreviewed, "Pictora-02");
    shared.clear();
    SxRef<SxImageRgbaBytes> small(styletest::renderAt(tracing, *preview, 0.2f, false));
    const std::vector<SxStroke> before(shared.current()->strokes);
    ASSERT_FALSE(before.empty());
    SxRef<SxImageRgbaBytes> large(styletest::renderAt(tracing, *full, 0.45f, true));
    SxRef<SxImageRgbaBytes> other(styletest::renderAt(unpreviewed, *full, 0.45f, true));
    EXPECT_TRUE(styletest::sameBytes(*large, *other));

    const OilStrokeList::Strokes after = shared.current();
    ASSERT_EQ(after->strokes.size(), before.size());
    int moved = 0;
    for (size_t i = 0; i < before.size(); ++i)
    {
        const SxStroke &a = before[i], &b = after->strokes[i];
        moved += a.mDiameter != b.mDiameter || a.mLine.size() != b.mLine.size() ? 1 : 0;
        for (size_t k = 0; k < std::min(a.mLine.size(), b.mLine.size()); ++k)
            moved += a.mLine[k].x != b.mLine[k].x || a.mLine[k].y != b.mLine[k].y ? 1 : 0;
    }
    EXPECT_EQ(moved, 0);
    shared.clear();
}
