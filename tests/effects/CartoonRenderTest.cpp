// The cartoon renders: the two bands, the band filters' recipes, the outline
// modes, region renders of the brush, and the single-colour style.

#include "CartoonTestSupport.h"
#include "tools/ToolTestSupport.h"

#include "core/Helpers.h"
#include "core/RowBands.h"
#include "effects/cartoon/Cartoon.h"
#include "effects/cartoon/GreyStepped.h"
#include "effects/cartoon/VevUror.h"
#include "tools/SxBrushTool.h"
#include "ui/controls/SxImageButton.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/PaletteMapping.h"
#include "imaging/TensorSmoothing.h"
#include "imaging/Tone.h"

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstring>
#include <mutex>
#include <set>

using namespace cartoontest;
using namespace styletest;

namespace
{
// Channel 0 is alpha and 1 to 3 are red, green and blue, the byte order of a pixel in memory. The
// position is not checked, so it must lie inside the image.
int channel(const SxImageRgbaBytes& image, int x, int y, int c)
{
    return image.rowPointer(y)[4 * x + c];
}

// The photograph serves as both input and source, as if no other layer lay below. The context
// keeps a plain pointer, so the photograph must outlive it.
LayerRenderContext contextFor(SxImageRgbaBytes& photo, float scale)
{
    LayerRenderContext context;
    context.scale = scale;
    context.inputImage = &photo;
    context.sourceImage = &photo;
    return context;
}

// Returns a new image that the caller owns, in these tests through an SxRef. The rectangles run
// from the first pixel to the last, hence the - 1: at a width of 320, column 319 takes the
// photograph's last column.
SxImageRgbaBytes* scaledPhoto(const SxImageRgbaBytes& photo, int width, int height)
{
    auto* image = new SxImageRgbaBytes(width, height);
    const float from[4] = { 0.0f, 0.0f, (float) (photo.width - 1), (float) (photo.height - 1) };
    const float to[4] = { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
    image->copyScaledRegion(photo, from, to, 1);
    return image;
}

// The family brush size back at its start after a test.
struct FamilyBrushSize
{
    // The brush state is shared by the whole family and survives the style, so a changed size
    // would carry over into later tests. A destructor restores it even when an ASSERT leaves the
    // test early.
    ~FamilyBrushSize()
    {
        Vectorize::brushState().brushSize = 50.0f;
        Vectorize::brushState().brushOnWasActive = true;
        Vectorize::brushState().brushOffWasActive = false;
    }
};

// A band filter that only copies its rows, recording what it was given.
struct Recording : Vectorize
{
    struct Band
    {
        float scale;
        int width, height;
        float sampling;
        juce::String thread;
    };

    // Called for both bands at the same time, each on its own thread. The copy touches only the
    // band's own images and needs no lock; the shared list and counter are changed under the
    // mutex.
    void filterBand(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView) override
    {
        bandCopy->copyPixelsFrom(*bandView);
        // This is null on a thread that JUCE did not start, so a band run directly on the test's
        // thread is recorded with an empty name.
        auto* thread = juce::Thread::getCurrentThread();
        std::unique_lock<std::mutex> lock(mutex);
        bands.push_back({ context->scale, bandCopy->width, bandCopy->height, bandSampling(*bandCopy),
                          thread != nullptr ? thread->getThreadName() : juce::String() });
        // Each band waits for the other: they only meet when they run at once.
        ++arrived;
        // Wakes the band that came first. Its condition holds as soon as the second arrival makes
        // the count even.
        met.notify_all();
        // The wait stands left of the && so that it is carried out even when together is already
        // false. If the bands ran one after the other, the first would wait 30 seconds at a count
        // of 1 and set together to false, and the second could not set it back.
        together = met.wait_for(lock, std::chrono::seconds(30), [this] { return arrived % 2 == 0; }) && together;
    }

    std::mutex mutex;
    std::condition_variable met;
    int arrived = 0;
    bool together = true;
    std::vector<Band> bands;
};
}

TEST(CartoonRender, BandsRunAtOnceOnTheirNamedThreads)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    ASSERT_TRUE(photo);
    Recording style;
    setInkLook(style);
    SxRef<SxImageRgbaBytes> out(renderInSession(style, *photo));
    ASSERT_TRUE(out);
    ASSERT_EQ(style.bands.size(), 2u);
    EXPECT_TRUE(style.together);
    // A set, because which band arrives first changes from run to run.
    std::set<juce::String> names;
    for (const auto& band : style.bands)
        names.insert(band.thread);
    EXPECT_EQ(names, (std::set<juce::String> { "DualCoreEffectTopThread", "DualCoreEffectBottomThread" }));
}

TEST(CartoonRender, FullSizeBandsFollowThePreviewRecipeAtTheirScale)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    struct Case
    {
        int width, height;
        float scale;
        // For 950 rows at scale 1425 / 1024 this is 475 + trunc(194.8) = 669. Two such bands hold
        // 1338 rows, so they overlap by 388, twice the 194 extra rows.
        int bandRows; // H / 2 + trunc(140 x scale)
        float sampling;
    };
    const Case cases[] = { { 1425, 950, 1425.0f / 1024.0f, 475 + 194, 18.0f },
                           { 4000, 3000, 4000.0f / 1024.0f, 1500 + 546, 8.0f } };
    for (const auto& c : cases)
    {
        SxRef<SxImageRgbaBytes> image(scaledPhoto(*photo, c.width, c.height));
        Recording style;
        setInkLook(style);
        StyleRenderSession::Options options;
        // Only the 4000-pixel case is a full-size render; the 1425-pixel one goes through the
        // preview path with a scale above 1.
        options.fullResolution = c.width == 4000;
        SxRef<SxImageRgbaBytes> out(renderInSession(style, *image, options));
        ASSERT_TRUE(out);
        ASSERT_EQ(style.bands.size(), 2u);
        for (const auto& band : style.bands)
        {
            EXPECT_FLOAT_EQ(band.scale, c.scale);
            EXPECT_EQ(band.width, c.width);
            EXPECT_EQ(band.height, c.bandRows);
            EXPECT_EQ(band.sampling, c.sampling);
        }
        // The outline belongs to the whole image, so its mask has the image's height and not that
        // of a band.
        ASSERT_NE(style.outlineMask.get(), nullptr);
        EXPECT_EQ(style.outlineMask->width, c.width);
        EXPECT_EQ(style.outlineMask->height, c.height);
    }
}

TEST(CartoonRender, BandFiltersFollowTheirRecipes)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    // A band of the photograph; its view is the photograph's rows.
    SxRef<SxImageRgbaBytes> view(scaledPhoto(*photo, 180, 120));
    const uint32_t palette[5] = { 0x302010FFu, 0x804020FFu, 0x40A060FFu, 0xC0C040FFu, 0xF0F0E0FFu };

    struct Case
    {
        const char* className;
        float colorSmoothing;
        float scale;
        // The factor runs in a straight line between its ends: GreyStepped goes from 0.3375 to
        // 0.75, so a smoothing of 0.5 gives 0.54375. Its passes do the same, 2, 4 and 6, while the
        // listed cases of Vectorize and Cartoon keep theirs at 6 and 3.
        float sm; // the smoothing factor, by hand
        int passes;
    };
    const Case cases[] = {
        { "Vectorize", 0.0f, 1.0f, 0.2625f, 6 },   { "Vectorize", 1.0f, 2.5f, 0.75f, 6 },
        { "Cartoon", 0.0f, 1.0f, 0.3375f, 3 },     { "Cartoon", 1.0f, 2.5f, 0.75f, 3 },
        { "GreyStepped", 0.0f, 1.0f, 0.3375f, 2 }, { "GreyStepped", 0.5f, 1.0f, 0.54375f, 4 },
        { "GreyStepped", 1.0f, 2.5f, 0.75f, 6 },   { "VevUror", 1.0f, 1.5f, 0.75f, 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.className) + " " + juce::String(c.colorSmoothing));
        auto style = makeStyle(c.className);
        style->colorSmoothing = c.colorSmoothing;
        style->saturation = 0.9f;
        // Only VevUror has a palette and a brightness; for the other classes the cast gives null
        // and the block is skipped.
        if (auto* palettes = dynamic_cast<VevUror*>(style.get()))
        {
            palettes->color1 = palette[0];
            palettes->color2 = palette[1];
            palettes->color3 = palette[2];
            palettes->color4 = palette[3];
            palettes->color5 = palette[4];
            palettes->brightness = 0.4f;
        }
        LayerRenderContext context = contextFor(*photo, c.scale);
        SxImageRgbaBytes band(view->width, view->height);
        // The filter is called here without a render around it, so the test has to call
        // takeSettings itself, after the last field has been set.
        style->takeSettings();
        style->filterBand(&context, &band, view.get());

        // Blur sizes and the smoothing's first distance grow with the scale, while its 8.4 and 18
        // do not. For Cartoon at scale 2.5 and factor 0.75 the call below gets 22.5, 6.3 and 18.
        const float s = c.scale;
        SxImageRgbaBytes expected(view->width, view->height);
        const juce::String name(c.className);
        if (name == "Vectorize")
            blurRgbaFractional(*view, expected, 0.25f * s);
        else if (name == "GreyStepped")
        {
            // GreyStepped blurs and turns grey before the smoothing, so the bilateral passes see
            // grey values only.
            blurRgba(*view, expected, 0.375f * s);
            mixToGrey(expected, expected, nullptr, 0.35f, 0.33f, 0.32f, 1.0f);
        }
        else
            expected.copyPixelsFrom(*view);
        if (name == "Cartoon")
            blurRgbaFractional(expected, expected, 0.35f * s);
        bilateralSmoothRgb(expected, c.passes, 12.0f * c.sm * s, 8.4f * c.sm, 18.0f);
        if (name == "VevUror")
        {
            // The order counts: the palette replaces the photograph's colours first, so
            // saturation, brightness and sharpening act on palette colours.
            applyGradientMap(expected, { palette[0], palette[1], palette[2], palette[3], palette[4] });
            // The slider is measured from 0.65, so 0.9 means a change of 0.25; the brightness of
            // 0.4 below becomes 0.08 in the same way.
            adjustSaturation(expected, expected, 0.9f - 0.65f);
            adjustBrightnessContrast(expected, expected, nullptr, 0.4f * 0.2f, 0.0f);
            sharpenRgba(expected, expected, (double) (80.0f * s), (double) (0.4f * 0.6f));
        }
        // The other classes end with this small blur. GreyStepped has already had the same amount
        // at its start, and a second one here would soften its steps.
        if (name != "GreyStepped")
            blurRgba(expected, expected, 0.375f * s);
        // The hand-written factors may lie one float step from the computed ones.
        int far = 0, near = 0;
        for (size_t i = 0; i < band.byteCount(); ++i)
        {
            const int d = std::abs((int) band.data[i] - (int) expected.data[i]);
            far += d > 1;
            near += d == 1;
        }
        EXPECT_EQ(far, 0);
        // Differences of one level are allowed in fewer than one byte in a hundred, which absorbs
        // rounding but not a recipe that is slightly off everywhere.
        EXPECT_LT(near, (int) band.byteCount() / 100);
    }
}

// Each render in a fresh session, so that no kept colours or outline are
// reused; the palette and the shade are set after the session has drawn its
// own from the photograph.
TEST(CartoonRender, RendersRepeatWhateverTheThreadCount)
{
    useGpuFlow();
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    ASSERT_TRUE(photo);
    // OpenCV keeps its thread count for the whole process, so the number in force is remembered
    // and put back after each render.
    const int cvThreads = cv::getNumThreads();
    struct Case
    {
        const char* className;
        int outlineStyle;
    };
    const Case cases[] = { { "Vectorize", 1 }, { "Vectorize", 0 }, { "Cartoon", 1 }, { "VevUror", 1 },
                           { "GreyStepped", 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.className) + " outline style " + juce::String(c.outlineStyle));
        auto style = makeStyle(c.className);
        ASSERT_TRUE(style);
        // Renders once on the given number of threads and returns an image the caller owns.
        // Everything process-wide is set here and undone before the return, so a failing check
        // afterwards cannot leave later tests on one thread.
        const auto renderOn = [&](int threads) {
            RowBands::setThreadCount(threads);
            cv::setNumThreads(threads);
            // Small loops split too.
            RowBands::setMinimumBandWork(threads > 1 ? 1 : 0);
            // The look is set only after this line, because opening the session would overwrite a
            // palette or shade set before it.
            StyleRenderSession session(*style, *photo);
            setInkLook(*style);
            style->outlineStyle = c.outlineStyle;
            if (auto* palettes = dynamic_cast<VevUror*>(style.get()))
            {
                palettes->color1 = 0x302010FFu;
                palettes->color2 = 0x804020FFu;
                palettes->color3 = 0x40A060FFu;
                palettes->color4 = 0xC0C040FFu;
                palettes->color5 = 0xF0F0E0FFu;
                palettes->brightness = 0.4f;
            }
            if (auto* grey = dynamic_cast<GreyStepped*>(style.get()))
                grey->monoColor = 0x305070FFu;
            SxImageRgbaBytes* out = session.render({});
            RowBands::setMinimumBandWork(0);
            RowBands::setThreadCount(0);
            cv::setNumThreads(cvThreads);
            return out;
        };
        // The repeat on eight threads tells two faults apart: if it differs, the render is not
        // repeatable at all, and if only the single thread differs, the result depends on how the
        // rows are split.
        SxRef<SxImageRgbaBytes> first(renderOn(8));
        SxRef<SxImageRgbaBytes> again(renderOn(8));
        SxRef<SxImageRgbaBytes> oneThread(renderOn(1));
        ASSERT_TRUE(first && again && oneThread);
        EXPECT_TRUE(sameBytes(*first, *again));
        // On failure the largest difference of a channel is printed, which separates a rounding
        // step from a misplaced band.
        EXPECT_TRUE(sameBytes(*first, *oneThread)) << largestDifference(*first, *oneThread);
        // An outline was drawn over the filtered colours.
        EXPECT_FALSE(sameBytes(*first, *style->cleanCopy));
        keepForALook(*first, juce::String(c.className) + "-outline-style-" + juce::String(c.outlineStyle));
    }
}

TEST(CartoonRender, SaturationZeroCopiesTheSourceIntoTheBands)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    // Recording's filter only copies, so cleanCopy is exactly what the bands were given, joined
    // again. That exposes the saturation step before them.
    for (float saturation : { 0.0f, 0.4f })
    {
        Recording style;
        setInkLook(style);
        style.saturation = saturation;
        SxRef<SxImageRgbaBytes> out(renderInSession(style, *photo));
        SxRef<SxImageRgbaBytes> expected(photo->clone());
        if (saturation != 0.0f)
        {
            // At 0.4 the saturation is applied twice, by 0.4 and then by 0.2 on the result.
            // Rounding to bytes happens in between, so a single combined step need not give the
            // same bytes.
            adjustSaturation(*expected, *expected, saturation);
            adjustSaturation(*expected, *expected, saturation * 0.5f);
        }
        ASSERT_NE(style.cleanCopy.get(), nullptr);
        EXPECT_TRUE(sameBytes(*style.cleanCopy, *expected)) << saturation;
    }
}

TEST(CartoonRender, OutlineModesLayTheOutlineOverTheCleanColours)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    const uint32_t colour = 0x301008FFu; // R 8, G 16, B 48, opaque
    // Each mode has its own style, which dies with its turn of the loop, so the mask of mode 0 is
    // copied for the comparison in mode 2. Mode 0 therefore has to come first in the list.
    std::unique_ptr<SxImageAlphaByte> maskOfMode0;
    for (int mode : { 0, 1, 2 })
    {
        Vectorize style;
        setInkLook(style);
        style.outlineColor = colour & 0xFFFFFF00u; // its stored alpha takes no part
        style.outlineStrength = 0.6f;
        style.outlineMode = mode;
        SxRef<SxImageRgbaBytes> out(renderInSession(style, *photo));
        ASSERT_TRUE(out);
        ASSERT_NE(style.outlineMask.get(), nullptr);
        const SxImageAlphaByte& mask = *style.outlineMask;
        const SxImageRgbaBytes& clean = *style.cleanCopy;
        int wrong = 0, outlined = 0;
        for (int y = 0; y < out->height; ++y)
            for (int x = 0; x < out->width; ++x)
            {
                const int m = mask.getPixel(x, y);
                // Where the mask is 0, all four channels must equal the filtered colours exactly,
                // in each of the three modes.
                if (m == 0)
                {
                    for (int c = 0; c < 4; ++c)
                        wrong += channel(*out, x, y, c) != channel(clean, x, y, c);
                    continue;
                }
                ++outlined;
                if (mode == 0)
                {
                    // Coverage mask x trunc(0.6 x 255) / 255 of the colour over the clean pixel.
                    const float a = (float) m * 153.0f / (255.0f * 255.0f);
                    // With the mask at 255, a is 153 / 255 = 0.6, so a clean red of 100 becomes
                    // 100 x 0.4 + 8 x 0.6 = 44.8, rounded to 45. One level either way is accepted.
                    const int rgb[3] = { 8, 16, 48 };
                    for (int c = 1; c < 4; ++c)
                        wrong += std::abs(channel(*out, x, y, c)
                                          - (int) std::lround(channel(clean, x, y, c) * (1.0f - a) + rgb[c - 1] * a))
                                 > 1;
                }
            }
        EXPECT_EQ(wrong, 0) << mode;
        // At least a fiftieth of the pixels must carry an outline, otherwise an empty mask would
        // pass the comparison above.
        EXPECT_GT(outlined, out->width * out->height / 50) << mode;
        if (mode == 0)
            maskOfMode0 = std::make_unique<SxImageAlphaByte>(mask);
        if (mode == 2)
        {
            // The source's colours through the mask scaled by the strength.
            int differing = 0;
            // Here the strength is already in the mask: 255 becomes 153, and 101 becomes 60, cut
            // from 60.6.
            for (int i = 0; i < (int) mask.byteCount(); ++i)
                differing += mask.data[i] != (int) ((float) maskOfMode0->data[i] * 0.6f);
            EXPECT_EQ(differing, 0);
        }
        keepForALook(*out, "Vectorize-outline-mode-" + juce::String(mode));
    }
}

TEST(CartoonRender, ABrushStrokeOnlyCompositesItsRectanglesAgain)
{
    FamilyBrushSize restoreSize;
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    // Counts the calls of the band filter. A brush stroke must leave that count as it is, since it
    // changes only where the outline shows.
    Counted<Vectorize> style;
    setInkLook(style);
    tooltest::FakeDocument document;
    tooltest::FakeApp app(&document);
    StyleRenderSession session(style, *photo);
    SxRef<SxImageRgbaBytes> before(session.render({}));
    ASSERT_TRUE(before);
    // One full render filters two bands, so this is the number the count has to stay at until the
    // end of the test.
    const int filtered = style.bands.load();
    EXPECT_EQ(filtered, 2);

    // A stroke of the brush-on tool of the panel, at zoom 1 (view = image).
    Vectorize::brushState().brushSize = 30.0f;
    // The brush tools come into being with the panel, so it has to be built before brushOnTool can
    // be used.
    std::unique_ptr<juce::Component> panel(style.buildToolPanel());
    ASSERT_NE(style.brushOnTool, nullptr);
    tooltest::Pointer pointer(document, *style.brushOnTool);
    pointer.press(140, 120);
    // The steps of 10 pixels are smaller than the brush of 30, so the dabs overlap into one stroke
    // from x = 140 to 220.
    for (int x = 150; x <= 220; x += 10)
        pointer.drag(x, 125);
    pointer.release(220, 125);
    ASSERT_FALSE(app.renders.empty());

    // Each reported region is rendered as the application renders it.
    LayerRenderContext context = contextFor(*photo, 451.0f / 1024.0f);
    // Starts inside out, with the left edge far right of the right edge, so that the first union
    // gives that region itself and not one stretched to the origin.
    float stroke[4] = { 50000.0f, 50000.0f, -50000.0f, -50000.0f };
    for (const auto& render : app.renders)
    {
        // The region goes into the context as four floats, and the style then renders only that
        // part into the outputImage it keeps.
        std::memcpy(context.dirtyRect, render.rect.data(), sizeof(context.dirtyRect));
        style.getRenderedImage(&context);
        unionRect(stroke, render.rect.data());
    }
    EXPECT_EQ(style.bands.load(), filtered) << "no filter for a brush stroke";
    const SxImageRgbaBytes& brushed = *style.outputImage;
    const SxImageAlphaByte& mask = *style.getBrushMask();
    int outside = 0, notClean = 0, removed = 0;
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
        {
            // Both ends count as inside, so a pixel just on the border is not held to the strict
            // rule for the outside.
            const bool inside = x >= stroke[0] && x <= stroke[2] && y >= stroke[1] && y <= stroke[3];
            for (int c = 0; c < 4; ++c)
            {
                const int v = channel(brushed, x, y, c);
                if (!inside)
                    outside += v != channel(*before, x, y, c) || mask.getPixel(x, y) != 0;
                else if (mask.getPixel(x, y) == 255)
                {
                    // Only fully painted pixels are compared with the clean colours. On the
                    // brush's soft rim the mask lies between 0 and 255 and the outline is only
                    // partly gone, so no exact value is expected there.
                    notClean += v != channel(*style.cleanCopy, x, y, c);
                    removed += v != channel(*before, x, y, c);
                }
            }
        }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(notClean, 0) << "the painted mask takes the outline away";
    EXPECT_GT(removed, 0) << "an outline was there";

    // The restore button clears the mask and asks for the whole mask's region.
    app.renders.clear();
    // Calling controlChanged with the button stands in for a click, without a window or mouse
    // events.
    style.controlChanged(style.brushRestoreButton.getComponent());
    ASSERT_EQ(app.renders.size(), 1u);
    EXPECT_EQ(app.renders[0].rect, (std::array<float, 4> { 0.0f, 0.0f, (float) photo->width, (float) photo->height }));
    int painted = 0;
    for (size_t i = 0; i < mask.byteCount(); ++i)
        painted += mask.data[i] != 0;
    EXPECT_EQ(painted, 0);
    std::memcpy(context.dirtyRect, app.renders[0].rect.data(), sizeof(context.dirtyRect));
    // With the mask empty again, one region render must bring back the first image byte for byte,
    // still without filtering.
    EXPECT_TRUE(sameBytes(*style.getRenderedImage(&context), *before));
    EXPECT_EQ(style.bands.load(), filtered);
    // The panel, the app and the document were declared after the style and are destroyed before
    // it, so the controls are released while all of them still exist.
    style.releaseControls();
}

TEST(CartoonRender, TheBrushMaskIsSharedByTheFamily)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    auto first = makeStyle("Cartoon");
    // Passing an image here sizes the shared mask to it, which is why the mask can be asked for
    // without a render.
    first->releaseRenderCaches(photo.get(), false);
    SxImageAlphaByte* mask = first->getBrushMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->width, photo->width);
    EXPECT_EQ(mask->height, photo->height);
    // Each class gets a new object, and all of them must return the same address: the mask belongs
    // to the family and not to a style.
    for (const char* className : styleClasses)
        EXPECT_EQ(makeStyle(className)->getBrushMask(), mask) << className;

    // Full-size renders work on the mask at the full size, and back.
    SxRef<SxImageRgbaBytes> full(scaledPhoto(*photo, 902, 600));
    // The begin and end calls form a pair. Leaving out the second would keep the mask at 902
    // pixels wide while previews are 451.
    first->beginFullResolution(photo.get(), full.get());
    EXPECT_EQ(Vectorize::brushState().brushMask->width, 902);
    first->endFullResolution(photo.get(), full.get());
    EXPECT_EQ(Vectorize::brushState().brushMask->width, photo->width);
}

TEST(CartoonRender, GreySteppedScreensTheGreyAndKeepsTheFamilyAlpha)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    // A transparent strip on the left and a half transparent one beside it.
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < 100; ++x)
            photo->rowPointer(y)[4 * x] = x < 50 ? 0 : 128;

    SxRef<SxImageRgbaBytes> renders[2];
    // The low byte of a packed colour is its alpha, so the first shade has a colour that must have
    // no effect.
    const uint32_t shades[2] = { 0x80402000u, 0x20406AFFu }; // alpha 0, then opaque
    for (int i = 0; i < 2; ++i)
    {
        GreyStepped style;
        setInkLook(style);
        // Without an outline, any colour found in the result can only come from the shade.
        style.outlineStrength = 0.0f;
        style.monoColor = shades[i];
        renders[i].reset(renderInSession(style, *photo));
        ASSERT_TRUE(renders[i]);
        keepForALook(*renders[i], "GreyStepped-shade-" + juce::String(i));
    }
    int coloured = 0, alphaDiffers = 0, transparent = 0, squared = 0;
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
        {
            const SxImageRgbaBytes& grey = *renders[0];
            coloured += channel(grey, x, y, 1) != channel(grey, x, y, 2) || channel(grey, x, y, 2) != channel(grey, x, y, 3);
            alphaDiffers += channel(grey, x, y, 0) != channel(*renders[1], x, y, 0);
            // The strip is clear up to column 50; stopping at 40 leaves ten columns for the blur,
            // which draws alpha in from its neighbour.
            if (x < 40)
                transparent += channel(*renders[1], x, y, 0) != 0;
            // The strip of alpha 128 away from the blurred edges: multiplied once, not twice.
            if (x >= 60 && x < 90)
                squared += channel(*renders[1], x, y, 0) < 60;
        }
    EXPECT_EQ(coloured, 0) << "an alpha-0 shade leaves the grey unscreened";
    EXPECT_EQ(alphaDiffers, 0) << "the screen keeps the alpha";
    EXPECT_EQ(transparent, 0);
    // Multiplying 128 by 128 / 255 once gives about 64, and a second time about 32, so the limit
    // of 60 lies between the two.
    EXPECT_EQ(squared, 0);
    // The opaque shade tints the grey.
    EXPECT_NE(channel(*renders[1], 300, 150, 1), channel(*renders[1], 300, 150, 3));
}

TEST(CartoonRender, FamilyImagesChangeOnlyOnceARunningPreviewHasEnded)
{
    // The application's wait for its preview render, recording what the
    // family held at that moment.
    struct Waits : LayerAppServices
    {
        Waits() { LayerAppServices::setInstance(this); }
        ~Waits() override { LayerAppServices::setInstance(nullptr); }
        // Looks at the family's images at the moment the wait is requested. Whatever is still in
        // place then was not changed before the wait, which is the order that keeps a running
        // preview from losing an image it is reading.
        void waitForPreviewRender() override
        {
            ++count;
            maskAtWait = Vectorize::brushState().brushMask.get();
            // The width is copied because the mask may be resized or replaced right after the
            // wait, and the pointer alone would not show what it was.
            maskWidthAtWait = maskAtWait != nullptr ? maskAtWait->width : 0;
            outlineAtWait = style != nullptr ? style->outlineMask.get() : nullptr;
        }
        Vectorize* style = nullptr;
        int count = 0;
        SxImageAlphaByte* maskAtWait = nullptr;
        int maskWidthAtWait = 0;
        SxImageAlphaByte* outlineAtWait = nullptr;
    };

    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    SxRef<SxImageRgbaBytes> full(scaledPhoto(*photo, 902, 600));
    Vectorize style;
    setInkLook(style);
    Waits waits;
    waits.style = &style;

    style.releaseRenderCaches(photo.get(), false);
    SxImageAlphaByte* mask = Vectorize::brushState().brushMask.get();
    ASSERT_NE(mask, nullptr);
    // Forces a new render so that an outline exists again. Each step below drops it, and without
    // this the next one would find null at the wait and prove nothing. The ASSERT inside leaves
    // only the lambda.
    const auto rendered = [&]
    {
        LayerRenderContext context = contextFor(*photo, 451.0f / 1024.0f);
        style.setNeedsRender(true);
        style.getRenderedImage(&context);
        ASSERT_NE(style.outlineMask.get(), nullptr);
    };

    // A new working image: the old mask was still in place when the wait came.
    rendered();
    // The waits are compared with the count just before the call, since earlier steps have already
    // raised it.
    int before = waits.count;
    style.releaseRenderCaches(photo.get(), false);
    EXPECT_GT(waits.count, before);
    EXPECT_EQ(waits.maskAtWait, mask);
    EXPECT_NE(waits.outlineAtWait, nullptr);
    mask = Vectorize::brushState().brushMask.get();

    // Full-size renders resize the mask after the wait.
    before = waits.count;
    style.beginFullResolution(photo.get(), full.get());
    EXPECT_GT(waits.count, before);
    // At the last wait the mask still had the preview's width, so the change to 902 came after it.
    EXPECT_EQ(waits.maskWidthAtWait, photo->width);
    style.endFullResolution(photo.get(), full.get());

    // Controls that drop the outline, the colour chip among them, and loads.
    juce::TextButton chip;
    // The chip is an ordinary button that is told apart by its name alone, so the name has to
    // match exactly.
    chip.setName("outlineColorSlider");
    rendered();
    before = waits.count;
    style.controlChanged(&chip);
    EXPECT_GT(waits.count, before);
    EXPECT_NE(waits.outlineAtWait, nullptr) << "the outline went only after the wait";
    EXPECT_EQ(style.outlineMask.get(), nullptr);

    rendered();
    before = waits.count;
    // The preset is empty: loading has to wait even when it brings no new value.
    SxPropertySet preset;
    style.loadParameters(preset, nullptr);
    EXPECT_GT(waits.count, before);
    EXPECT_NE(waits.outlineAtWait, nullptr);

    rendered();
    before = waits.count;
    style.sourceImageChanged();
    EXPECT_GT(waits.count, before);
    EXPECT_NE(waits.outlineAtWait, nullptr);
    style.releaseRenderCaches(nullptr, false);
}

// A preview render keeps the filtered colours and the outline it made; after
// a change it must show what a style that never rendered shows with the same
// settings, whichever of the two the change feeds, and also after the input's
// pixels change in place.
TEST(CartoonRender, KeptColoursAndOutlineFollowEveryChange)
{
    useGpuFlow();
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    SxRef<SxImageRgbaBytes> input(scaledPhoto(*photo, 320, 214));
    struct Change
    {
        const char* what;
        // The functions take the base class so that one list serves every style. The casts to a
        // derived class are by reference and throw if a change is listed under the wrong style.
        std::function<void(Vectorize&)> apply;
    };
    const auto invertGreen = [&input](Vectorize&)
    {
        // Changes the first colour byte after alpha in each pixel, 40 becoming 215, while the
        // image keeps its address and size. Kept colours recognised by the address alone would be
        // used again wrongly.
        for (size_t i = 1; i < input->byteCount(); i += 4)
            input->data[i] = (uint8_t) (255 - input->data[i]);
    };
    const std::vector<std::pair<const char*, std::vector<Change>>> styles = {
        { "Vectorize",
          { { "colour smoothing", [](Vectorize& s) { s.colorSmoothing = 0.8f; } },
            { "vibrancy", [](Vectorize& s) { s.saturation = 0.6f; } },
            { "outline width", [](Vectorize& s) { s.outlineWidth = 0.7f; } },
            { "outline detail", [](Vectorize& s) { s.outlineDetail = 0.8f; } },
            { "outline mode", [](Vectorize& s) { s.outlineMode = 2; } },
            { "outline style", [](Vectorize& s) { s.outlineStyle = 0; } },
            { "new pixels in the same input", invertGreen } } },
        { "Cartoon", { { "colour smoothing", [](Vectorize& s) { s.colorSmoothing = 0.8f; } } } },
        { "VevUror",
          { { "palette", [](Vectorize& s) { dynamic_cast<VevUror&>(s).color3 = 0x10E0A0FFu; } },
            { "enhance", [](Vectorize& s) { dynamic_cast<VevUror&>(s).brightness = 0.5f; } } } },
        { "GreyStepped",
          { { "toon shade", [](Vectorize& s) { dynamic_cast<GreyStepped&>(s).monoColor = 0x405060FFu; } },
            { "colour smoothing", [](Vectorize& s) { s.colorSmoothing = 0.8f; } } } },
    };
    for (const auto& [className, changes] : styles)
    {
        SCOPED_TRACE(className);
        auto style = makeStyle(className);
        setInkLook(*style);
        // The first render only fills what the style keeps, and its image is dropped at once.
        SxRef<SxImageRgbaBytes>(renderAt(*style, *input, 0.5f, false));
        for (const auto& change : changes)
        {
            // The changes add up on the same style, so each is tried on top of those before it and
            // on whatever their renders have kept.
            change.apply(*style);
            SxRef<SxImageRgbaBytes> kept(renderAt(*style, *input, 0.5f, false));
            SxPropertySet settings;
            // The fresh style gets its settings through a save and a load, so a field that is not
            // stored faithfully also shows up as a difference here.
            style->saveParameters(settings, nullptr);
            auto fresh = makeStyle(className);
            fresh->loadParameters(settings, nullptr);
            SxRef<SxImageRgbaBytes> expected(renderAt(*fresh, *input, 0.5f, false));
            EXPECT_TRUE(sameBytes(*kept, *expected)) << change.what;
        }
    }
}

// The outline at its working size serves the full-size render that follows a
// preview: the result is the one a style that never rendered makes.
TEST(CartoonRender, AFullSizeRenderAfterThePreviewShowsWhatAFreshStyleShows)
{
    useGpuFlow();
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    SxRef<SxImageRgbaBytes> preview(scaledPhoto(*photo, 320, 214));
    SxRef<SxImageRgbaBytes> full(scaledPhoto(*photo, 640, 428));
    // Tells the styles that the preview is the working image and the larger one its source, so
    // both sizes are known to a render of either. It is declared before the styles, which hold its
    // address.
    Owner owner;
    owner.working = preview.get();
    owner.source = full.get();
    for (int outlineStyle : { 0, 1 })
    {
        SCOPED_TRACE(outlineStyle);
        // Both get the same look and owner, and they differ only in that style renders a preview
        // first.
        Vectorize style, fresh;
        for (Vectorize* s : { &style, &fresh })
        {
            setInkLook(*s);
            s->outlineStyle = outlineStyle;
            s->ownerCallback = &owner;
        }
        SxRef<SxImageRgbaBytes>(renderAt(style, *preview, 0.3f, false));
        // The full image has twice the preview's width, so its scale is doubled from 0.3 to 0.6.
        // Any outline carried over has to give the result the fresh style works out from the
        // start.
        SxRef<SxImageRgbaBytes> kept(renderAt(style, *full, 0.6f, true));
        SxRef<SxImageRgbaBytes> expected(renderAt(fresh, *full, 0.6f, true));
        EXPECT_TRUE(sameBytes(*kept, *expected));
    }
}
