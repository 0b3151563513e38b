// The HDR family's renders over a photograph.

#include "BrushTestServices.h"
#include "StyleTestSupport.h"

#include "core/ResourceArchive.h"
#include "effects/hdr/ContrastedHDR.h"
#include "effects/hdr/ContrastedLight.h"
#include "effects/hdr/HDRBlackWhite.h"
#include "effects/hdr/ShadowsAndHighlights.h"
#include "effects/hdr/SingleHDR.h"
#include "imaging/LocalEqualization.h"
#include "imaging/Tone.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace styletest;

namespace
{
using Family = EffectBrushState::Family;

// Settings with every step off but the HDR step.
template <typename Style>
void onlyTheHdrStep(Style& style)
{
    style.radius = 0.4f;
    style.strength = 0.7f;
    style.vignette = 0.5f;
    style.vignetteStrength = 0.0f;
    style.textureStrength = 0.0f;
    style.colorStrength = 0.0f;
}

// Wash, grain and vignette on as well (the vignette without its dither's
// randomness only where a test compares bytes).
template <typename Style>
void everyStep(Style& style)
{
    onlyTheHdrStep(style);
    style.backGroundFileName = "Grain_04";
    style.textureStrength = 0.4f;
    style.colorFileName = "Color_01";
    style.colorStrength = 0.5f;
    style.colorShift = 0.1f;
}

// The HDR style with the HDR step left out: what brushing shows.
struct HdrStepLeftOut : SingleHDR
{
    void applyHdr(LayerRenderContext*, SxImageRgbaBytes&, const SxImageRgbaBytes&) override {}
};

// The style's render without the brush mask: the output image itself.
SxImageRgbaBytes* renderWithoutMask(Layer& style, SxImageRgbaBytes& photo, bool fullResolution = false)
{
    style.releaseRenderCaches(nullptr, false);
    LayerRenderContext context;
    context.inputImage = &photo;
    context.sourceImage = &photo;
    context.fullResolution = fullResolution;
    style.setNeedsRender(true);
    SxImageRgbaBytes* out = style.getRenderedImage(&context);
    return out != nullptr ? out->clone() : nullptr;
}

// The HDR step is the local equalisation at the figures of the settings.
TEST(ToneforgeRender, HdrStepIsTheLocalEqualisation)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    SingleHDR style;
    onlyTheHdrStep(style);
    SxRef<SxImageRgbaBytes> rendered(renderInSession(style, *photo));
    SxRef<SxImageRgbaBytes> expected(photo->clone());
    equalizeLocalHistogram(*expected, *expected, 0.4f * 0.55f + 0.25f, 0.7f * 0.8f + 0.2f, 0.7f * 0.8f + 0.2f, 0.0f, 0.0f);
    ASSERT_TRUE(rendered);
    EXPECT_TRUE(sameBytes(*rendered, *expected));
    keepForALook(*rendered, "HDR");

    // Without the brush mask the style renders straight into its output.
    SxRef<SxImageRgbaBytes> direct(renderWithoutMask(style, *photo));
    EXPECT_TRUE(sameBytes(*direct, *expected));
    EXPECT_EQ(style.hdrResult, nullptr);
    EXPECT_EQ(style.plainResult, nullptr);
}

// Each optional step at strength 0, or with a name its group lacks, leaves
// the picture as it is without the step.
TEST(ToneforgeRender, StepsAtZeroChangeNothing)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    SingleHDR plain;
    onlyTheHdrStep(plain);
    SxRef<SxImageRgbaBytes> reference(renderInSession(plain, *photo));

    const std::pair<const char*, std::function<void(SingleHDR&)>> cases[] = {
        { "vignette 0 at any fade", [](SingleHDR& s) { s.vignette = 0.9f; } },
        { "grain 0", [](SingleHDR& s) { s.backGroundFileName = "Grain_08"; } },
        { "grain missing", [](SingleHDR& s) { s.backGroundFileName = "Grain_99"; s.textureStrength = 0.5f; } },
        { "wash 0", [](SingleHDR& s) { s.colorFileName = "Color_13"; s.colorShift = 0.2f; } },
        { "wash missing", [](SingleHDR& s) { s.colorFileName = "nothing"; s.colorStrength = 0.5f; } },
    };
    for (const auto& [what, change] : cases)
    {
        SCOPED_TRACE(what);
        SingleHDR style;
        onlyTheHdrStep(style);
        change(style);
        SxRef<SxImageRgbaBytes> rendered(renderInSession(style, *photo));
        EXPECT_TRUE(sameBytes(*rendered, *reference));
    }

    // And each one changes the picture when it is on.
    for (const auto& change : std::vector<std::function<void(SingleHDR&)>> {
             [](SingleHDR& s) { s.vignetteStrength = 0.5f; },
             [](SingleHDR& s) { s.backGroundFileName = "Grain_04"; s.textureStrength = 0.3f; },
             [](SingleHDR& s) { s.colorFileName = "Color_05"; s.colorStrength = 0.4f; } })
    {
        SingleHDR style;
        onlyTheHdrStep(style);
        change(style);
        SxRef<SxImageRgbaBytes> rendered(renderInSession(style, *photo));
        EXPECT_GT(largestDifference(*rendered, *reference), 10);
    }
}

// The vignette darkens the corners and leaves the middle.
TEST(ToneforgeRender, VignetteDarkensTowardTheCorners)
{
    SxImageRgbaBytes grey(300, 200);
    grey.fill(SxImageRgbaBytes::packPixel(255, 200, 200, 200));
    SingleHDR style;
    style.vignetteStrength = 1.0f;
    for (float fade : { 1.0f, 0.0f })
    {
        SxImageRgbaBytes picture(grey);
        style.vignette = fade;
        style.applyVignette(picture, nullptr);
        const auto red = [&](int x, int y) { return (int) ((picture.getPixel(x, y) >> 8) & 0xFFu); };
        EXPECT_NEAR(red(150, 100), 200, 1) << fade << ": the middle keeps its value (the mask is dithered)";
        EXPECT_LT(red(2, 2), red(15, 10));
        EXPECT_LT(red(15, 10), 200);
        if (fade == 1.0f)
            EXPECT_LE(red(1, 1), 8) << "the corners reach the full mask";
        else
            EXPECT_NEAR(red(1, 1), 200 - 200 * 125 / 255, 15) << "the corners reach about half";
    }
}

// A full-size render adds half the preview's grain, and otherwise follows
// the preview's recipe.
TEST(ToneforgeRender, FullSizeAddsHalfTheGrain)
{
    // At the grain texture's own size, so that its resampling keeps the grain.
    SxImageRgbaBytes grey(1200, 900);
    grey.fill(SxImageRgbaBytes::packPixel(255, 128, 128, 128));
    SingleHDR style;
    onlyTheHdrStep(style);
    style.strength = 0.0f;
    SxRef<SxImageRgbaBytes> none(renderWithoutMask(style, grey));
    SxRef<SxImageRgbaBytes> noneFull(renderWithoutMask(style, grey, true));
    EXPECT_TRUE(sameBytes(*none, *noneFull));

    style.backGroundFileName = "Grain_03";
    style.textureStrength = 0.5f;
    SxRef<SxImageRgbaBytes> preview(renderWithoutMask(style, grey));
    SxRef<SxImageRgbaBytes> full(renderWithoutMask(style, grey, true));
    int largest = 0;
    for (size_t i = 0; i < grey.byteCount(); i += 4)
        for (size_t c = 1; c < 4; ++c)
        {
            const int previewGrain = (int) preview->data[i + c] - (int) none->data[i + c];
            const int fullGrain = (int) full->data[i + c] - (int) none->data[i + c];
            largest = std::max(largest, std::abs(previewGrain));
            ASSERT_NEAR(fullGrain, previewGrain / 2.0, 1.0) << i;
        }
    EXPECT_GT(largest, 20);
}

// Brushing everywhere shows the source with the wash, grain and vignette,
// without the local contrast; a preset thumbnail shows no brushing.
TEST(ToneforgeRender, BrushingEverywhereKeepsWashGrainAndVignette)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("astronaut.png"));
    SingleHDR style;
    everyStep(style);
    HdrStepLeftOut withoutStep;
    everyStep(withoutStep);
    SxRef<SxImageRgbaBytes> expected(renderInSession(withoutStep, *photo));
    SxRef<SxImageRgbaBytes> unbrushed(renderInSession(style, *photo));

    StyleRenderSession session(style, *photo);
    auto* mask = EffectBrushState::of(Family::hdr).brushMask.get();
    ASSERT_NE(mask, nullptr);
    std::memset(mask->data, 255, mask->byteCount());
    SxRef<SxImageRgbaBytes> brushed(session.render({}));
    EXPECT_TRUE(sameBytes(*brushed, *expected));
    EXPECT_GT(largestDifference(*brushed, *unbrushed), 40);
    EXPECT_GT(largestDifference(*brushed, *photo), 20) << "the wash and grain stay";

    StyleRenderSession::Options thumbnail;
    thumbnail.presetPreview = true;
    std::memset(mask->data, 255, mask->byteCount());
    SxRef<SxImageRgbaBytes> preview(session.render(thumbnail));
    EXPECT_TRUE(sameBytes(*preview, *unbrushed));

    // With the vignette on, brushed areas keep it too (its dither aside).
    style.vignetteStrength = withoutStep.vignetteStrength = 0.6f;
    SxRef<SxImageRgbaBytes> vignetted(renderInSession(withoutStep, *photo));
    StyleRenderSession again(style, *photo);
    mask = EffectBrushState::of(Family::hdr).brushMask.get();
    std::memset(mask->data, 255, mask->byteCount());
    SxRef<SxImageRgbaBytes> brushedVignette(again.render({}));
    keepForALook(*brushedVignette, "HDRBrushedEverywhere");
    keepForALook(*vignetted, "HDRLeftOutVignette");
    // The two renders draw their vignette dither (+-1.5 from the shared
    // generator) apart: up to 3 mask levels, 6 after the 1.75 raise (the blur
    // never widens it), 0.6 x 6 = 3.6 levels of the picture, plus one for the
    // rounding. A brushed area without the vignette is off by far more.
    EXPECT_LE(largestDifference(*brushedVignette, *vignetted), 5);
}

// A full-size render shows the brushing of the preview, scaled to the full size.
TEST(ToneforgeRender, FullSizeRenderKeepsTheBrushedAreas)
{
    SxRef<SxImageRgbaBytes> working(loadTestPhoto("coffee.png"));
    SxRef<SxImageRgbaBytes> full(working->clone());
    full->resize(working->width * 2, working->height * 2, 1);
    SingleHDR style;
    onlyTheHdrStep(style);
    style.releaseRenderCaches(working.get(), false);
    auto& state = EffectBrushState::of(Family::hdr);
    const float left[4] = { 0.0f, 0.0f, (float) working->width / 2.0f - 1.0f, (float) working->height - 1.0f };
    state.brushMask->fillRect(left, 255);

    style.beginFullResolution(working.get(), full.get());
    LayerRenderContext context;
    context.inputImage = full.get();
    context.sourceImage = full.get();
    context.fullResolution = true;
    style.setNeedsRender(true);
    SxRef<SxImageRgbaBytes> rendered(style.getRenderedImage(&context)->clone());
    style.endFullResolution(working.get(), full.get());

    ASSERT_EQ(rendered->width, full->width);
    int brushedOff = 0, effectOn = 0;
    for (int y = 0; y < full->height; y += 4)
    {
        for (int x = 0; x < full->width / 2 - 8; x += 4)
            brushedOff += rendered->getPixel(x, y) == full->getPixel(x, y) ? 0 : 1;
        for (int x = full->width / 2 + 8; x < full->width; x += 4)
            effectOn += rendered->getPixel(x, y) == full->getPixel(x, y) ? 0 : 1;
    }
    EXPECT_EQ(brushedOff, 0);
    EXPECT_GT(effectOn, 1000);
    EXPECT_EQ(state.brushMask->width, working->width);
}

// A plug-in host's mask lays the photograph back inside a brush rectangle.
TEST(ToneforgeRender, HostMaskLaysThePhotographBack)
{
    BrushTestServices app;
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    SxImageAlphaByte host(photo->width / 2, photo->height / 2);
    const float top[4] = { 0.0f, 0.0f, (float) host.width - 1.0f, (float) host.height / 2.0f - 1.0f };
    host.fillRect(top, 255);
    SingleHDR style;
    onlyTheHdrStep(style);
    StyleRenderSession session(style, *photo);
    SxRef<SxImageRgbaBytes> effect(session.render({}));

    app.hostMask = &host;
    LayerRenderContext context;
    context.inputImage = photo.get();
    context.sourceImage = photo.get();
    const float region[4] = { 0.0f, 0.0f, 199.0f, 399.0f };
    std::memcpy(context.dirtyRect, region, sizeof(region));
    SxImageRgbaBytes* out = style.getRenderedImage(&context);
    EXPECT_EQ(out->getPixel(100, 20), photo->getPixel(100, 20)) << "inside the rectangle and the host's mask";
    EXPECT_EQ(out->getPixel(100, 380), effect->getPixel(100, 380)) << "outside the host's mask";
    EXPECT_EQ(out->getPixel(400, 20), effect->getPixel(400, 20)) << "outside the rectangle";
    app.hostMask = nullptr;
}

TEST(ToneforgeRender, ContrastedHdrKeepsThePhotographsColours)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    SxRef<SxImageRgbaBytes> grey(photo->clone());
    mixToGrey(*grey, *photo, nullptr, 0.3f, 0.6f, 0.1f, 1.0f);
    ContrastedHDR style;
    everyStep(style);
    style.colorStrength = 0.0f;
    SxRef<SxImageRgbaBytes> rendered(renderInSession(style, *grey));
    for (size_t i = 0; i < rendered->byteCount(); i += 4)
    {
        ASSERT_EQ(rendered->data[i + 1], rendered->data[i + 2]) << i;
        ASSERT_EQ(rendered->data[i + 2], rendered->data[i + 3]) << i;
    }
    EXPECT_GT(largestDifference(*rendered, *grey), 40);

    // In colour every pixel keeps the photograph's hue and saturation.
    ContrastedHDR colour;
    onlyTheHdrStep(colour);
    SxRef<SxImageRgbaBytes> coloured(renderInSession(colour, *photo));
    int hueOff = 0;
    for (size_t i = 0; i < coloured->byteCount(); i += 4)
    {
        uint8_t a[4], b[4];
        std::memcpy(a, coloured->data + i, 4);
        std::memcpy(b, photo->data + i, 4);
        rgbToHlsPixel(a);
        rgbToHlsPixel(b);
        if (a[3] > 60 && b[3] > 60 && a[2] > 40 && a[2] < 215)
            hueOff = std::max(hueOff, std::min(std::abs((int) a[1] - (int) b[1]), 255 - std::abs((int) a[1] - (int) b[1])));
    }
    EXPECT_LE(hueOff, 8);
    keepForALook(*coloured, "ContrastedHDR");
}

TEST(ToneforgeRender, BlackAndWhite)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    HDRBlackWhite style;
    onlyTheHdrStep(style);
    style.red = 0.2f;
    style.green = 0.7f;
    style.blue = 0.1f;
    SxRef<SxImageRgbaBytes> rendered(renderInSession(style, *photo));
    SxRef<SxImageRgbaBytes> expected(photo->clone());
    mixToGrey(*expected, *photo, nullptr, 0.2f, 0.7f, 0.1f, 1.0f);
    SxRef<SxImageRgbaBytes> grey(expected->clone());
    const float amount = 0.7f * 0.8f + 0.2f;
    equalizeLocalHistogram(*expected, *expected, 0.4f * 0.55f + 0.25f, amount, amount, 0.0f, 0.0f);
    EXPECT_TRUE(sameBytes(*rendered, *expected));

    // Brushing shows the plain grey picture.
    StyleRenderSession session(style, *photo);
    auto* mask = EffectBrushState::of(Family::hdr).brushMask.get();
    std::memset(mask->data, 255, mask->byteCount());
    SxRef<SxImageRgbaBytes> brushed(session.render({}));
    EXPECT_TRUE(sameBytes(*brushed, *grey));

    // A setting without the weights gives black.
    HDRBlackWhite loaded;
    SxPropertySet set;
    set.setFloat("strength", 0.5f);
    loaded.loadParameters(set, nullptr);
    loaded.vignetteStrength = 0.0f;
    SxRef<SxImageRgbaBytes> black(renderInSession(loaded, *photo));
    for (size_t i = 0; i < black->byteCount(); i += 4)
        ASSERT_EQ(black->data[i + 1] | black->data[i + 2] | black->data[i + 3], 0) << i;
}

TEST(ToneforgeRender, ShadowsAndLightsIgnoreAreaAndStrength)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("astronaut.png"));
    ShadowsAndHighlights style;
    onlyTheHdrStep(style);
    style.shadowStrength = 0.9f;
    style.highlightStrength = 0.5f;
    SxRef<SxImageRgbaBytes> first(renderInSession(style, *photo));
    style.radius = 0.95f;
    style.strength = 0.05f;
    SxRef<SxImageRgbaBytes> second(renderInSession(style, *photo));
    EXPECT_TRUE(sameBytes(*first, *second));
    EXPECT_GT(largestDifference(*first, *photo), 30);
}

// Transparent parts of the source stay transparent and opaque ones opaque
// in every style.
TEST(ToneforgeRender, SourceTransparencyIsKept)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width / 3; ++x)
            photo->rowPointer(y)[4 * x] = 0;
    const std::vector<std::function<SingleHDR*()>> makers {
        [] { return new SingleHDR(); }, [] { return new ContrastedLight(); }, [] { return new HDRBlackWhite(); },
        [] { return new ShadowsAndHighlights(); }, [] { return new ContrastedHDR(); } };
    for (const auto& make : makers)
    {
        std::unique_ptr<SingleHDR> style(make());
        everyStep(*style);
        style->vignetteStrength = 0.4f;
        SxRef<SxImageRgbaBytes> rendered(renderInSession(*style, *photo));
        for (int y = 0; y < photo->height; y += 3)
            for (int x = 0; x < photo->width; x += 3)
                ASSERT_EQ(rendered->rowPointer(y)[4 * x], photo->rowPointer(y)[4 * x])
                    << style->getStyleName() << " " << x << ", " << y;
    }
}

// Renders of the family wait for each other and give what they give alone.
TEST(ToneforgeRender, TwoRendersOnTwoThreadsEqualSoloRenders)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    SingleHDR first;
    ContrastedHDR second;
    everyStep(first);
    everyStep(second);
    // Renders on other threads read the settings as last loaded or edited
    // through a control; a load hands them over.
    for (SingleHDR* style : std::initializer_list<SingleHDR*> { &first, &second })
    {
        SxPropertySet set;
        style->saveParameters(set, {});
        style->loadParameters(set, {});
    }
    SxRef<SxImageRgbaBytes> firstAlone(renderWithoutMask(first, *photo));
    SxRef<SxImageRgbaBytes> secondAlone(renderWithoutMask(second, *photo, true));

    SxRef<SxImageRgbaBytes> results[2];
    const auto renderOn = [&photo](SingleHDR& style, bool fullResolution, SxRef<SxImageRgbaBytes>& result) {
        return std::thread([&photo, &style, fullResolution, &result] {
            LayerRenderContext context;
            context.inputImage = photo.get();
            context.fullResolution = fullResolution;
            style.setNeedsRender(true);
            result.reset(style.getRenderedImage(&context)->clone());
        });
    };
    std::thread a = renderOn(first, false, results[0]);
    std::thread b = renderOn(second, true, results[1]);
    a.join();
    b.join();
    EXPECT_TRUE(sameBytes(*results[0], *firstAlone));
    EXPECT_TRUE(sameBytes(*results[1], *secondAlone));
}

// Every style holds the family's lock through its render: another thread
// cannot take it meanwhile.
struct LockProbe : SingleHDR
{
    bool lockFreeDuringRender = true;
    void applyHdr(LayerRenderContext* context, SxImageRgbaBytes& picture, const SxImageRgbaBytes& source) override
    {
        std::thread probe([this] {
            lockFreeDuringRender = SingleHDR::renderLock().tryEnter();
            if (lockFreeDuringRender)
                SingleHDR::renderLock().exit();
        });
        probe.join();
        SingleHDR::applyHdr(context, picture, source);
    }
};

TEST(ToneforgeRender, RendersHoldTheFamilyLock)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    LockProbe style;
    onlyTheHdrStep(style);
    SxRef<SxImageRgbaBytes>(renderInSession(style, *photo));
    EXPECT_FALSE(style.lockFreeDuringRender);
    EXPECT_TRUE(SingleHDR::renderLock().tryEnter()) << "and lets it go";
    SingleHDR::renderLock().exit();
}
}
