// The black-and-white renders over the test photographs.

#include "BlackWhiteTestSupport.h"
#include "StyleRenderSession.h"

#include "core/ImageCodec.h"
#include "core/Resampling.h"
#include "core/ResourceArchive.h"
#include "effects/blackwhite/BlackWhite.h"
#include "effects/blackwhite/BlackWhiteOperations.h"
#include "effects/blackwhite/StormtoneBlackWhite.h"
#include "effects/blackwhite/StormtoneInfrared.h"
#include "imaging/Blurs.h"
#include "layers/EffectStyleFactory.h"
#include "layers/LayerRenderContext.h"

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

using namespace blackwhitetest;
using namespace styletest;

namespace
{
const auto& kStyles = styleClasses;

int channel(const SxImageRgbaBytes& image, int x, int y, int c)
{
    return image.rowPointer(y)[4 * x + c];
}

// Settings under which only the grey mix (of the given weights) acts: full
// strength, no tone, no brightness, contrast, softening, grain or spotlight
// darkening.
void plainGrey(BlackWhite& style, float red = 0.3f, float green = 0.4f, float blue = 0.3f)
{
    style.redColorOutsideStrength = red;
    style.greenColorOutsideStrength = green;
    style.blueColorOutsideStrength = blue;
    style.saturationOutsideStrength = 1.0f;
    style.toneColorStrength = 0.0f;
    style.brightnessStrength = 0.0f;
    style.contrastOutsideStrength = 0.0f;
    style.blurOutsideStrength = 0.0f;
    style.grainFileName = {};
    style.grainStrength = 0.0f;
    style.brightnessOutsideStrength = 0.0f;
}

// A render in the single-effect stack (owned by the caller). The session puts
// one default spotlight in place; spotlights set replaces them afterwards.
SxImageRgbaBytes* renderInSession(BlackWhite& style, SxImageRgbaBytes& photo,
                                  const std::vector<EllipseMask>* spotlights = nullptr, bool fullResolution = false)
{
    StyleRenderSession session(style, photo);
    if (spotlights != nullptr)
        *style.getSpotlights() = *spotlights;
    StyleRenderSession::Options options;
    options.fullResolution = fullResolution;
    return session.render(options);
}

const std::vector<EllipseMask> none;
}

TEST(BlackWhiteRender, FullStrengthWithoutToneIsTheWeightedGrey)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    ASSERT_TRUE(photo);
    BlackWhite style;
    plainGrey(style, 0.5f, 0.3f, 0.2f);
    SxRef<SxImageRgbaBytes> rendered(renderInSession(style, *photo, &none));
    ASSERT_TRUE(rendered);
    int wrong = 0;
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
        {
            const float grey = (float) channel(*photo, x, y, 1) * 0.5f + (float) channel(*photo, x, y, 2) * 0.3f
                               + (float) channel(*photo, x, y, 3) * 0.2f;
            const int expected = std::min(255, (int) grey);
            for (int c = 1; c < 4; ++c)
                wrong += channel(*rendered, x, y, c) != expected;
            wrong += channel(*rendered, x, y, 0) != 255;
        }
    EXPECT_EQ(wrong, 0);

    // Every style at full black-and-white strength without tone gives grey,
    // whatever its other settings.
    for (const char* className : kStyles)
    {
        auto styled = makeStyle(className);
        styled->saturationOutsideStrength = 1.0f;
        styled->toneColorStrength = 0.0f;
        styled->grainFileName = "Grain-05";
        styled->grainStrength = 0.5f;
        styled->blurOutsideStrength = 0.6f;
        SxRef<SxImageRgbaBytes> out(renderInSession(*styled, *photo));
        int coloured = 0;
        for (int y = 0; y < out->height; ++y)
            for (int x = 0; x < out->width; ++x)
                coloured += channel(*out, x, y, 1) != channel(*out, x, y, 2) || channel(*out, x, y, 2) != channel(*out, x, y, 3);
        EXPECT_EQ(coloured, 0) << className;
        keepForALook(*out, juce::String(className) + "Grey");
    }
}

TEST(BlackWhiteRender, TransparentSourceStaysTransparent)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    const int edge = photo->width / 3;
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < edge; ++x)
            photo->rowPointer(y)[4 * x] = 0;
    for (const char* className : kStyles)
    {
        auto style = makeStyle(className);
        style->blurOutsideStrength = -1.0f;
        SxRef<SxImageRgbaBytes> rendered(renderInSession(*style, *photo));
        int clear = 0, kept = 0, opaque = 0;
        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                const int a = channel(*rendered, x, y, 0);
                if (x < edge)
                    clear += a == 0;
                else if (x >= edge + 30) // beyond the reach of the softening
                {
                    ++opaque;
                    kept += a == 255;
                }
            }
        EXPECT_EQ(clear, edge * photo->height) << className;
        EXPECT_EQ(kept, opaque) << className;
        keepForALook(*rendered, juce::String(className) + "Transparent");
    }
}

TEST(BlackWhiteRender, SpotlightsDarkenTheSurroundings)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    const int w = photo->width, h = photo->height;
    BlackWhite style;
    plainGrey(style);

    // Without a spotlight nothing is darkened, whatever "Spotlight" says.
    SxRef<SxImageRgbaBytes> plain(renderInSession(style, *photo, &none));
    style.brightnessOutsideStrength = 1.0f;
    SxRef<SxImageRgbaBytes> stillPlain(renderInSession(style, *photo, &none));
    EXPECT_TRUE(sameBytes(*plain, *stillPlain));

    // One small spotlight in the middle: far from it black of alpha
    // trunc(0.2 x 255) = 51 (50 where the dither lowers the mask), "over" the grey.
    const std::vector<EllipseMask> one { spotlight(0.5f * (float) w, 0.5f * (float) h, 60.0f, 50.0f) };
    style.brightnessOutsideStrength = 0.0f;
    SxRef<SxImageRgbaBytes> lit(renderInSession(style, *photo, &one));
    const auto darkenedBy = [&](const SxImageRgbaBytes& image, int x, int y, int e)
    {
        const int g = channel(*plain, x, y, 1);
        return std::abs(channel(image, x, y, 1) - (int) std::lround(g * (255 - e) / 255.0)) <= 1;
    };
    int outsideWrong = 0, insideWrong = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float dx = ((float) x - 0.5f * (float) w) / 60.0f, dy = ((float) y - 0.5f * (float) h) / 50.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > 1.2f)
            {
                ++outside;
                outsideWrong += !(darkenedBy(*lit, x, y, 51) || darkenedBy(*lit, x, y, 50));
            }
            else if (d < 0.3f)
                insideWrong += channel(*lit, x, y, 1) != channel(*plain, x, y, 1);
        }
    EXPECT_GT(outside, w * h / 2);
    EXPECT_EQ(outsideWrong, 0);
    EXPECT_EQ(insideWrong, 0);

    // At full "Spotlight" the surroundings turn black (the dither may leave
    // up to two levels of the grey).
    style.brightnessOutsideStrength = 1.0f;
    SxRef<SxImageRgbaBytes> black(renderInSession(style, *photo, &one));
    EXPECT_LE(channel(*black, 0, 0, 1), 2);
    EXPECT_LE(channel(*black, w - 1, h - 1, 3), 2);
    // Inside, the dither of +-1.5 can reach one level of opaque black.
    EXPECT_LE(std::abs(channel(*black, w / 2, h / 2, 2) - channel(*plain, w / 2, h / 2, 2)), 1);
    keepForALook(*black, "BlackWhiteSpotlight");

    // Two overlapping spotlights light their union; outside both the
    // darkening is that of one.
    const std::vector<EllipseMask> two { spotlight(0.35f * (float) w, 0.5f * (float) h, 60.0f, 50.0f),
                                         spotlight(0.35f * (float) w + 70.0f, 0.5f * (float) h, 60.0f, 50.0f, 0.3) };
    style.brightnessOutsideStrength = 0.0f;
    SxRef<SxImageRgbaBytes> both(renderInSession(style, *photo, &two));
    for (const auto& centre : two)
        EXPECT_EQ(channel(*both, (int) centre.center.x, (int) centre.center.y, 1),
                  channel(*plain, (int) centre.center.x, (int) centre.center.y, 1));
    EXPECT_TRUE(darkenedBy(*both, 0, 0, 51) || darkenedBy(*both, 0, 0, 50));
    EXPECT_TRUE(darkenedBy(*both, w - 1, 0, 51) || darkenedBy(*both, w - 1, 0, 50));
    // Between the centres, where each alone lights less than fully, the union is lit at least as much.
    const std::vector<EllipseMask> first { two[0] };
    SxRef<SxImageRgbaBytes> left(renderInSession(style, *photo, &first));
    const int mx = (int) (two[0].center.x + 35.0f), my = (int) two[0].center.y;
    EXPECT_GE(channel(*both, mx, my, 1) + 1, channel(*left, mx, my, 1));
}

TEST(BlackWhiteRender, HighContrastStyleIgnoresBrightness)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    StormtoneBlackWhite style;
    style.grainFileName = "Grain-02";
    style.grainStrength = 0.4f;
    style.brightnessStrength = -0.9f;
    SxRef<SxImageRgbaBytes> dark(renderInSession(style, *photo, &none));
    style.brightnessStrength = 0.9f;
    SxRef<SxImageRgbaBytes> bright(renderInSession(style, *photo, &none));
    EXPECT_TRUE(sameBytes(*dark, *bright));

    // The infrared style does use it.
    StormtoneInfrared infrared;
    infrared.brightnessStrength = -0.9f;
    SxRef<SxImageRgbaBytes> a(renderInSession(infrared, *photo, &none));
    infrared.brightnessStrength = 0.9f;
    SxRef<SxImageRgbaBytes> b(renderInSession(infrared, *photo, &none));
    EXPECT_FALSE(sameBytes(*a, *b));
    keepForALook(*a, "StormtoneInfraredDark");
    keepForALook(*dark, "StormtoneBlackWhite");
}

// The full-size render follows the preview's recipe at scale 1 and hands the
// spotlights back as they were.
TEST(BlackWhiteRender, FullSizeFollowsThePreviewRecipeAtScaleOne)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    for (const char* className : kStyles)
    {
        auto style = makeStyle(className);
        style->grainFileName = {};
        style->getSpotlights()->clear();
        SxRef<SxImageRgbaBytes> preview(renderAt(*style, *photo, 1.0f, false));
        style->beginFullResolution(photo.get(), photo.get());
        SxRef<SxImageRgbaBytes> full(renderAt(*style, *photo, 1.0f, true));
        style->endFullResolution(photo.get(), photo.get());
        EXPECT_TRUE(sameBytes(*preview, *full)) << className;

        // Pixel sizes follow the scale.
        SxRef<SxImageRgbaBytes> quarter(renderAt(*style, *photo, 0.25f, false));
        EXPECT_FALSE(sameBytes(*preview, *quarter)) << className;
    }

    // A spotlight of the preview lights the same place of the twice as large
    // full-size photograph; around it the picture is black.
    BlackWhite style;
    plainGrey(style);
    style.brightnessOutsideStrength = 1.0f;
    SxRef<SxImageRgbaBytes> large(photo->clone());
    large->resize(photo->width * 2, photo->height * 2, 1);
    style.getSpotlights()->clear();
    SxRef<SxImageRgbaBytes> unlit(renderAt(style, *large, 1.0f, true));
    *style.getSpotlights() = { spotlight(100.0f, 120.0f, 40.0f, 30.0f, 0.0, true) };
    style.beginFullResolution(photo.get(), large.get());
    SxRef<SxImageRgbaBytes> full(renderAt(style, *large, 1.0f, true));
    style.endFullResolution(photo.get(), large.get());
    EXPECT_GT(channel(*full, 200, 240, 1), 0);
    // The mask's edge carries the generator's dither: one level either way.
    EXPECT_NEAR(channel(*full, 200, 240, 1), channel(*unlit, 200, 240, 1), 1);
    EXPECT_EQ(channel(*full, 200 + 100, 240, 1), 0) << "beyond 1.15 x the doubled radius";
    EXPECT_GT(channel(*unlit, 200 + 100, 240, 1), 0);
    const auto& after = style.getSpotlights()->front();
    EXPECT_EQ(after.center.x, 100.0f);
    EXPECT_EQ(after.center.y, 120.0f);
    EXPECT_EQ(after.radii.x, 40.0f);
    EXPECT_EQ(after.radii.y, 30.0f);
}

TEST(BlackWhiteRender, GrainIsTheStretchedTexture)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    BlackWhite style;
    plainGrey(style);
    SxRef<SxImageRgbaBytes> plain(renderInSession(style, *photo, &none));

    // A texture at strength 0 adds nothing.
    style.grainFileName = "Grain-03";
    SxRef<SxImageRgbaBytes> zero(renderInSession(style, *photo, &none));
    EXPECT_TRUE(sameBytes(*plain, *zero));

    // Each pixel gets (mask - 127) x strength x 0.75 of the area-averaged texture
    // in a preview, of the bilinear one at full size.
    style.grainStrength = 0.6f;
    SxRef<SxImageAlphaByte> texture(loadResourceAlphaImage(BlackWhite::grainGroup, "Grain-03"));
    ASSERT_TRUE(texture);
    for (const bool fullSize : { false, true })
    {
        SxRef<SxImageRgbaBytes> grainy(renderInSession(style, *photo, &none, fullSize));
        SxImageAlphaByte mask(photo->width, photo->height);
        float from[4] = { 0.0f, 0.0f, (float) texture->width, (float) texture->height };
        float to[4] = { 0.0f, 0.0f, (float) photo->width, (float) photo->height };
        resampleAlphaImage(mask, *texture, from, to, fullSize ? 1 : 3);
        int wrong = 0;
        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                const float added = ((float) mask.getPixel(x, y) - 127.0f) * 0.45f;
                const int expected = juce::jlimit(0, 255, (int) ((float) channel(*plain, x, y, 2) + added));
                wrong += std::abs(channel(*grainy, x, y, 2) - expected) > 1;
            }
        EXPECT_EQ(wrong, 0) << (fullSize ? "full size" : "preview");
        keepForALook(*grainy, fullSize ? "BlackWhiteGrainFull" : "BlackWhiteGrain");
    }

    // A grain the group does not have is forgotten, and the picture has no grain.
    style.grainFileName = "Grain-99";
    SxRef<SxImageRgbaBytes> missing(renderInSession(style, *photo, &none));
    EXPECT_TRUE(style.grainFileName.isEmpty());
    EXPECT_TRUE(sameBytes(*plain, *missing));
}

TEST(BlackWhiteRender, InfraredGlowAndStretchedMix)
{
    // Red weight 1: the red channel becomes the blurred red, green and blue stay.
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto());
    SxRef<SxImageRgbaBytes> glowing(photo->clone());
    glowChannels(*glowing, 1.0f, 0.0f, 0.0f, 5.5f);
    SxImageAlphaByte reds(photo->width, photo->height);
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
            reds.setPixel((uint8_t) channel(*photo, x, y, 1), x, y);
    blurAlpha(reds, reds, 5.5f);
    int wrong = 0;
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
        {
            wrong += channel(*glowing, x, y, 1) != reds.getPixel(x, y);
            wrong += channel(*glowing, x, y, 2) != channel(*photo, x, y, 2);
            wrong += channel(*glowing, x, y, 3) != channel(*photo, x, y, 3);
            wrong += channel(*glowing, x, y, 0) != channel(*photo, x, y, 0);
        }
    EXPECT_EQ(wrong, 0);

    // Weights of 0.2 stretch to 0: with 0.2, 0.2, 0.6 the grey is the blue of
    // the glowing, screened mix.
    StormtoneInfrared style;
    plainGrey(style, 0.2f, 0.2f, 0.6f);
    SxRef<SxImageRgbaBytes> rendered(renderInSession(style, *photo, &none));
    SxRef<SxImageRgbaBytes> expected(photo->clone());
    glowChannels(*expected, 0.2f, 0.2f, 0.6f, 5.5f * (float) photo->width / 1024.0f);
    int off = 0;
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
        {
            const int b = channel(*expected, x, y, 3), s = channel(*photo, x, y, 3);
            const int screened = 255 - (255 - s) * (255 - b) / 255;
            const int mixed = (int) ((float) screened * 0.35f + (float) s * 0.65f);
            off += std::abs(channel(*rendered, x, y, 1) - mixed) > 1;
        }
    EXPECT_EQ(off, 0);
    keepForALook(*rendered, "StormtoneInfrared");
}

TEST(BlackWhiteRender, ThreadedRendersGiveTheBytesOfOneThread)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("astronaut.png"));
    const int threads = cv::getNumThreads();
    for (const char* className : kStyles)
    {
        auto style = makeStyle(className);
        style->grainFileName = "Grain-09";
        style->grainStrength = 0.5f;
        style->blurOutsideStrength = -0.7f;
        cv::setNumThreads(1);
        SxRef<SxImageRgbaBytes> single(renderInSession(*style, *photo, &none));
        cv::setNumThreads(std::max(4, threads));
        SxRef<SxImageRgbaBytes> many(renderInSession(*style, *photo, &none));
        EXPECT_TRUE(sameBytes(*single, *many)) << className;
    }
    cv::setNumThreads(threads);
}

// A render on another thread reads the settings as last published: a slider's
// write reaches it only once the control change is reported.
TEST(BlackWhiteRender, RendersOnOtherThreadsReadThePublishedSettings)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    BlackWhite style;
    plainGrey(style);
    style.getSharedSpotlights()->clear();
    style.controlChanged(nullptr);
    style.saturationOutsideStrength = 0.0f;
    LayerRenderContext context;
    context.scale = 1.0f;
    context.inputImage = photo.get();
    context.sourceImage = photo.get();
    const auto greyPixels = [&style] {
        int grey = 0;
        const SxImageRgbaBytes& out = *style.outputImage;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                grey += channel(out, x, y, 1) == channel(out, x, y, 2) && channel(out, x, y, 2) == channel(out, x, y, 3);
        return grey == out.width * out.height;
    };
    std::thread([&] { style.render(&context); }).join();
    ASSERT_NE(style.outputImage, nullptr);
    EXPECT_TRUE(greyPixels()) << "the published full grey";
    style.render(&context);
    EXPECT_FALSE(greyPixels()) << "the owning thread reads the field";
}
