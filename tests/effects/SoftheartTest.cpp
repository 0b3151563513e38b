// The soft-glow photo looks: frame figures, looks, keys and renders.

#include "BrushTestServices.h"
#include "StyleTestSupport.h"

#include "core/SxImageAlphaByte.h"
#include "effects/shared/EffectBrushState.h"
#include "effects/softglow/CM_BLUR_OVERLAY.h"
#include "effects/softglow/Color_Filter.h"
#include "effects/softglow/Hard_Glow.h"
#include "effects/softglow/Hard_Light.h"
#include "effects/softglow/Sepia_Overlay.h"
#include "effects/softglow/Shadow_Medium_Hardlight.h"
#include "effects/softglow/Soft_Glow.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"
#include "ui/SxMainTabComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace styletest;

namespace
{
uint32_t opaque(int r, int g, int b)
{
    return SxImageRgbaBytes::packPixel(255, (uint32_t) r, (uint32_t) g, (uint32_t) b);
}

// Every frame step off.
void plainFrame(Sepia_Overlay& style)
{
    style.saturation = 0.0f;
    style.vignetteStrength = 0.0f;
    style.borderStrength = 0.0f;
    style.shadowStrength = 0.0f;
    style.focusStrength = 0.0f;
}

LayerRenderContext contextAt(float scale, SxImageRgbaBytes* source = nullptr, bool fullSize = false)
{
    LayerRenderContext context;
    context.scale = scale;
    context.inputImage = source;
    context.sourceImage = source;
    context.fullResolution = fullSize;
    return context;
}

// Rows from the top that are entirely the colour.
int rowsOfColour(const SxImageRgbaBytes& image, uint32_t colour)
{
    int rows = 0;
    for (; rows < image.height; ++rows)
        for (int x = 0; x < image.width; ++x)
            if (image.getPixel(x, rows) != colour)
                return rows;
    return rows;
}
}

// Border widths: n = 30 x strength x scale rows and columns on each side; a
// border wider than half the picture fills it.
TEST(SoftheartFrame, BorderWidths)
{
    const struct
    {
        float strength, scale;
        int width;
    } cases[] = { { 0.15f, 1.0f, 5 }, { 0.15f, 2.0f, 9 }, { 0.5f, 1.0f, 15 }, { 1.0f, 1.0f, 40 } };
    const uint32_t red = opaque(200, 10, 10), green = opaque(0, 90, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        Sepia_Overlay style;
        plainFrame(style);
        style.borderStrength = c.strength;
        style.borderColor = red;
        SxImageRgbaBytes image(60, 40);
        image.fill(green);
        LayerRenderContext context = contextAt(c.scale);
        style.applyBorderAndShadow(image, &context);
        if (c.width >= 20)
        {
            EXPECT_EQ(rowsOfColour(image, red), 40);
            continue;
        }
        EXPECT_EQ(rowsOfColour(image, red), c.width);
        for (const auto& [x, y] : { std::pair<int, int> { c.width - 1, 20 }, { 59 - (c.width - 1), 20 },
                                    { 30, 39 - (c.width - 1) } })
            EXPECT_EQ(image.getPixel(x, y), red) << x << ", " << y;
        for (const auto& [x, y] : { std::pair<int, int> { c.width, 20 }, { 59 - c.width, 20 }, { 30, 39 - c.width } })
            EXPECT_EQ(image.getPixel(x, y), green) << x << ", " << y;
    }
}

// The shadow shrinks the picture by 18 pixels a side at offset 1 and scale 1
// onto the background, and its darkest point comes from alpha trunc(strength x 200).
TEST(SoftheartFrame, ShadowInsetAndAlpha)
{
    const uint32_t green = opaque(0, 160, 0), white = opaque(255, 255, 255);
    const struct
    {
        float strength, scale;
        int inset, alpha;
    } cases[] = { { 0.55f, 1.0f, 18, 110 }, { 1.0f, 1.0f, 18, 200 }, { 0.55f, 2.0f, 36, 110 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.inset);
        Sepia_Overlay style;
        plainFrame(style);
        style.shadowStrength = c.strength;
        style.shadowOffset = 1.0f;
        style.shadowDirection = 0.0f;
        style.shadowColor = opaque(0, 0, 0);
        style.backColor = white;
        SxImageRgbaBytes image(240, 160);
        image.fill(green);
        LayerRenderContext context = contextAt(c.scale);
        style.applyBorderAndShadow(image, &context);
        const int k = c.inset;
        EXPECT_EQ(image.getPixel(k, 80), green);
        EXPECT_EQ(image.getPixel(239 - k, 80), green);
        EXPECT_EQ(image.getPixel(120, k), green);
        EXPECT_NE(image.getPixel(k - 1, 80), green);
        EXPECT_NE(image.getPixel(120, k - 1), green);
        EXPECT_EQ(image.getPixel(0, 0), white) << "the shadow falls to the right";
        // The darkest background pixel: never darker than the shadow alpha allows.
        int darkest = 255;
        for (int y = 0; y < 160; ++y)
            for (int x = 240 - k; x < 240; ++x)
                darkest = std::min(darkest, (int) ((image.getPixel(x, y) >> 8) & 255u));
        EXPECT_GE(darkest, 255 - c.alpha - 1);
        EXPECT_LT(darkest, 255 - c.alpha / 3);
    }
}

// The vignette paints the colour outside an ellipse of k = 0.7 .. 0.95 of the
// picture; strength 0 changes nothing.
TEST(SoftheartFrame, VignetteSizeFollowsStrength)
{
    const uint32_t grey = opaque(128, 128, 128);
    Sepia_Overlay style;
    style.paperColor = Sepia_Overlay::black;
    SxImageRgbaBytes image(200, 100);
    image.fill(grey);
    style.vignetteStrength = 0.0f;
    style.applyVignette(image, nullptr);
    EXPECT_EQ(image.getPixel(0, 0), grey);

    style.vignetteStrength = 1.0f;
    style.applyVignette(image, nullptr);
    const auto red = [&image](int x, int y) { return (int) ((image.getPixel(x, y) >> 8) & 255u); };
    // The mask's dither moves a level by at most 2.
    EXPECT_NEAR(red(100, 50), 128, 2) << "the middle stays clear";
    // Outside the ellipse of radii 0.7 w, 0.7 h: black. The corner lies at
    // sqrt(0.5^2 + 0.5^2) / 0.7 = 1.01 of the radius.
    EXPECT_LE(red(0, 0), 1);
    // At 0.6 of the radius (inside the 0.65 core) as it was.
    EXPECT_NEAR(red(100 + (int) (0.6f * 0.7f * 200.0f), 50), 128, 2);
    // In the ring: black by the smoothstep of (r - 0.65) / 0.35.
    const double r = std::hypot((181.0 - 100.0) / 140.0, (90.0 - 50.0) / 70.0);
    const double v = (r - 0.65) / 0.35, a = v * v * (3.0 - 2.0 * v);
    EXPECT_NEAR(red(181, 90), 128.0 * (1.0 - a), 2.5);
}

// Soft focus without any ellipse blurs the whole picture as the strongest
// level (radius focusStrength x 25 x scale).
TEST(SoftheartFrame, NoEllipseBlursAllAsTheStrongestLevel)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    Sepia_Overlay style;
    plainFrame(style);
    style.focusStrength = 0.4f;
    SoftGlowSpotlights::family().edited().clear();
    SxImageRgbaBytes image(*photo);
    LayerRenderContext context = contextAt(1.0f);
    style.applySoftFocus(image, &context);
    SxImageRgbaBytes expected(photo->width, photo->height);
    blurRgba(*photo, expected, 10.0f);
    EXPECT_LE(largestDifference(image, expected), 1);

    // With the default ellipse the middle stays sharp and the corners blur.
    SxImageRgbaBytes focused(*photo);
    EllipseMask centre = style.makeDefaultEllipse();
    centre.center = SxStrokePoint((float) (photo->width / 2), (float) (photo->height / 2));
    centre.radii = centre.center;
    SoftGlowSpotlights::family().edited() = { centre };
    style.applySoftFocus(focused, &context);
    const int cx = photo->width / 2, cy = photo->height / 2;
    const auto channelGap = [](uint32_t a, uint32_t b) {
        int most = 0;
        for (int shift = 8; shift < 32; shift += 8)
            most = std::max(most, std::abs((int) ((a >> shift) & 255u) - (int) ((b >> shift) & 255u)));
        return most;
    };
    EXPECT_LE(channelGap(focused.getPixel(cx, cy), photo->getPixel(cx, cy)), 3);
    EXPECT_LE(channelGap(focused.getPixel(0, 0), expected.getPixel(0, 0)), 3);
    EXPECT_GT(channelGap(expected.getPixel(cx - 60, cy - 40), photo->getPixel(cx - 60, cy - 40))
                  + channelGap(expected.getPixel(2, 2), photo->getPixel(2, 2)),
              0)
        << "the blur changes the picture";
}

// Hard Light keeps (1 - (strength x 0.8 + 0.2)) of the picture over its self-overlay.
TEST(SoftheartLooks, HardLightMixByStrength)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    SxImageRgbaBytes overlaid(photo->width, photo->height);
    blendOverlay(overlaid, *photo, *photo);
    for (float strength : { 1.0f, 0.0f, 0.5f })
    {
        SCOPED_TRACE(strength);
        Hard_Light look;
        look.strength = strength;
        SxImageRgbaBytes image(*photo);
        look.applyLook(image, nullptr);
        const float keep = 1.0f - (strength * 0.8f + 0.2f);
        int worst = 0;
        for (size_t i = 0; i < image.byteCount(); ++i)
        {
            const float expected = (float) photo->data[i] * keep + (float) overlaid.data[i] * (1.0f - keep);
            worst = std::max(worst, (int) std::lround(std::fabs(expected - (float) image.data[i])));
        }
        EXPECT_LE(worst, 1);
    }
}

// The blur radii of the looks that scale them: Soft Glow at scale 1 and glow
// size 0.65 uses 8.25; the golden tone look 14 x s in a preview, 10 x s at full size.
TEST(SoftheartLooks, BlurRadii)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    {
        Soft_Glow look;
        look.glowSize = 0.65f;
        look.strength = 0.6f;
        SxImageRgbaBytes image(*photo);
        LayerRenderContext context = contextAt(1.0f);
        look.applyLook(image, &context);
        SxImageRgbaBytes copy(*photo), expected(photo->width, photo->height);
        blurRgba(copy, expected, 8.25f);
        adjustBrightnessContrast(expected, expected, nullptr, 0.0f, 0.6f);
        blendLighten(expected, copy, expected, 0.6f);
        mixToGrey(expected, expected, nullptr, 0.33f, 0.34f, 0.33f, 1.0f);
        blendOverlay(expected, copy, expected);
        EXPECT_TRUE(sameBytes(image, expected));
    }
    for (const bool fullSize : { false, true })
    {
        SCOPED_TRACE(fullSize);
        Shadow_Medium_Hardlight look;
        look.strength = 0.5f;
        SxImageRgbaBytes image(*photo);
        LayerRenderContext context = contextAt(1.0f, nullptr, fullSize);
        look.applyLook(image, &context);
        SxImageRgbaBytes expected(*photo);
        {
            SxImageRgbaBytes copy(expected);
            applySoftLightContrast(expected, copy);
        }
        SxImageRgbaBytes blurred(expected);
        blurRgba(expected, blurred, fullSize ? 10.0f : 14.0f);
        blendHardLight(expected, expected, blurred);
        toneWithColor(expected, look.sepiaColor, nullptr, 0.5f * 0.55f + 0.2f);
        EXPECT_TRUE(sameBytes(image, expected));
    }
}

// Colour filter with hue 0 and variance 0.25 keeps the colours within 10
// degrees of red (351 .. 9) and saturation above 50; variance 0 keeps none.
TEST(SoftheartLooks, ColorFilterKeepsHuesNearTheChosenOne)
{
    // 40-pixel blocks of one hue each, fully saturated, and a pale red.
    const int hues[] = { 0, 5, 9, 11, 20, 120, 240, 340, 349, 352, 356 };
    const int blocks = (int) (sizeof(hues) / sizeof(hues[0])) + 1;
    SxImageRgbaBytes image(40 * blocks, 40);
    for (int b = 0; b < blocks; ++b)
    {
        uint32_t colour = opaque(255, 230, 230); // saturation 25 of 255
        if (b < blocks - 1)
        {
            const int h = hues[b];
            if (h < 60)
                colour = opaque(255, (int) std::lround(255.0 * h / 60.0), 0);
            else if (h == 120)
                colour = opaque(0, 255, 0);
            else if (h == 240)
                colour = opaque(0, 0, 255);
            else
                colour = opaque(255, 0, (int) std::lround(255.0 * (360 - h) / 60.0));
        }
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                image.setPixel(colour, 40 * b + x, y);
    }
    for (const float variance : { 0.25f, 0.0f })
    {
        SCOPED_TRACE(variance);
        Color_Filter look;
        look.hueColor = 0.0f;
        look.hueVariance = variance;
        look.softness = 0.0f;
        look.strength = 0.0f;
        SxImageRgbaBytes out(image);
        LayerRenderContext context = contextAt(1.0f);
        look.applyLook(out, &context);
        for (int b = 0; b < blocks; ++b)
        {
            const int x = 40 * b + 20;
            const uint32_t p = out.getPixel(x, 20), q = image.getPixel(x, 20);
            const bool nearRed = b < blocks - 1 && (hues[b] < 10 || hues[b] > 350);
            const bool grey = ((p >> 8) & 255u) == ((p >> 16) & 255u) && ((p >> 16) & 255u) == ((p >> 24) & 255u);
            if (nearRed && variance > 0.0f)
                EXPECT_EQ(p, q) << "block " << b;
            else
                EXPECT_TRUE(grey) << "block " << b;
        }
    }
}

// Defaults of a reset look and the random frame.
TEST(SoftheartLooks, ResetGivesTheLookDefaultsAndARandomFrame)
{
    int borders = 0, shadows = 0;
    for (int i = 0; i < 200; ++i)
    {
        Hard_Glow look;
        look.resetParameters();
        ASSERT_EQ(look.strength, 0.75f);
        ASSERT_EQ(look.softness, 0.65f);
        ASSERT_EQ(look.backColor, Sepia_Overlay::white);
        ASSERT_EQ(look.shadowColor, Sepia_Overlay::black);
        ASSERT_EQ(look.shadowOffset, 1.0f);
        borders += look.borderStrength > 0.0f;
        shadows += look.shadowStrength > 0.0f;
    }
    EXPECT_GT(borders, 40);
    EXPECT_LT(borders, 120);
    EXPECT_GT(shadows, 60);
    EXPECT_LT(shadows, 140);
}

// Ellipses saved on a 2000 x 1000 working image come back scaled on a
// 1000 x 500 one, the first selected; a preset without ellipse keys empties
// the list; counts beyond the keys present, above four or not finite are refused.
TEST(SoftheartKeys, EllipsesFollowTheWorkingImage)
{
    SxImageRgbaBytes large(2000, 1000), small(1000, 500);
    SxPropertySet set;
    {
        CM_BLUR_OVERLAY style;
        StyleRenderSession session(style, large);
        auto& list = SoftGlowSpotlights::family().edited();
        list.clear();
        for (int i = 0; i < 3; ++i)
        {
            EllipseMask e;
            e.center = SxStrokePoint(400.0f + 200.0f * (float) i, 300.0f + 100.0f * (float) i);
            e.radii = SxStrokePoint(100.0f + 50.0f * (float) i, 80.0f);
            e.angle = 0.25 * i;
            e.tag = i == 0;
            list.push_back(e);
        }
        style.saveParameters(set, nullptr);
    }
    EXPECT_FLOAT_EQ((float) set.getDoubleValue("ellipseXValue"), 200.0f);
    EXPECT_FLOAT_EQ((float) set.getDoubleValue("ellipseYValue2"), 500.0f);
    EXPECT_EQ(set.getValue("numberEllipses"), "3");

    CM_BLUR_OVERLAY loaded;
    StyleRenderSession session(loaded, small);
    loaded.loadParameters(set, nullptr);
    auto& list = SoftGlowSpotlights::family().edited();
    ASSERT_EQ(list.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(list[(size_t) i].center.x, 200.0f + 100.0f * (float) i);
        EXPECT_FLOAT_EQ(list[(size_t) i].center.y, 150.0f + 50.0f * (float) i);
        EXPECT_FLOAT_EQ(list[(size_t) i].radii.x, 50.0f + 25.0f * (float) i);
        EXPECT_NEAR(list[(size_t) i].angle, 0.25 * i, 1e-6);
        EXPECT_EQ(list[(size_t) i].tag != 0, i == 0);
    }

    SxPropertySet lying(set);
    lying.setValue("numberEllipses", "9");
    lying.setValue("ellipseXValue2", "nan");
    loaded.loadParameters(lying, nullptr);
    EXPECT_EQ(list.size(), 2u) << "the third holds no number, the rest have no keys";

    // Without a working image the ellipses keep their stored frame values.
    {
        CM_BLUR_OVERLAY alone;
        alone.loadParameters(set, nullptr);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_FLOAT_EQ(list[1].center.x, 300.0f);
        EXPECT_FLOAT_EQ(list[1].radii.x, 75.0f);
        loaded.loadParameters(set, nullptr);
    }

    SxPropertySet none;
    none.setFloat("strength", 0.5f);
    loaded.loadParameters(none, nullptr);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(loaded.vignetteStrength, 0.0f);
    EXPECT_EQ(loaded.paperColor, 0u);
}

// Look keys come first; the saturation key is written also without its slider.
TEST(SoftheartKeys, LookKeysAndSaturation)
{
    Color_Filter filter;
    filter.hueColor = 0.3f;
    filter.sepiaColor = opaque(10, 20, 30);
    SxPropertySet set;
    filter.saveParameters(set, nullptr);
    const juce::StringArray keys = set.getAllProperties().getAllKeys();
    EXPECT_LT(keys.indexOf("sepiaColor.alpha"), keys.indexOf("strength"));
    Color_Filter other;
    other.loadParameters(set, nullptr);
    EXPECT_EQ(other.sepiaColor, filter.sepiaColor);
    EXPECT_FLOAT_EQ(other.hueColor, 0.3f);

    Soft_Glow glow;
    glow.saturation = 0.2f;
    SxPropertySet glowSet;
    glow.saveParameters(glowSet, nullptr);
    EXPECT_TRUE(glowSet.containsKey("saturation"));
    EXPECT_EQ(glow.getStyleLongName(), "Daydream");
}

// Brushing everywhere removes only the look: the vignette, the border and
// the soft focus stay; transparent parts of the photograph stay transparent.
TEST(SoftheartRender, BrushingKeepsTheFrameAndTransparencyStays)
{
    BrushTestServices services;
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("astronaut.png"));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < photo->width; ++x)
            photo->setPixel(photo->getPixel(x, y) & 0xffffff00u, x, y);

    CM_BLUR_OVERLAY style;
    plainFrame(style);
    style.strength = 1.0f;
    style.vignetteStrength = 1.0f;
    style.paperColor = Sepia_Overlay::black;
    style.borderStrength = 0.3f;
    style.borderColor = opaque(250, 0, 0);
    style.shadowStrength = 0.6f;

    StyleRenderSession session(style, *photo);
    SxRef<SxImageRgbaBytes> unbrushed(session.render({}));
    auto* mask = EffectBrushState::of(EffectBrushState::Family::softGlow).brushMask.get();
    ASSERT_NE(mask, nullptr);
    std::memset(mask->data, 255, mask->byteCount());
    style.setNeedsRender(true);
    SxRef<SxImageRgbaBytes> brushed(session.render({}));
    std::memset(mask->data, 0, mask->byteCount());
    ASSERT_TRUE(unbrushed && brushed && style.restoreImage);
    keepForALook(*brushed, "SoftheartBrushed");

    // Where the picture is opaque (below the shrunken transparent rows) the
    // output is the picture without the look.
    const size_t opaqueFrom = (size_t) 4 * (size_t) photo->width * 50;
    int most = 0;
    for (size_t i = opaqueFrom; i < style.outputImage->byteCount(); ++i)
        most = std::max(most, std::abs((int) style.outputImage->data[i] - (int) style.restoreImage->data[i]));
    EXPECT_LE(most, 1);
    const int w = photo->width, h = photo->height;
    // The look is gone in the middle, the frame stays in the corner.
    EXPECT_GT(largestDifference(*brushed, *unbrushed), 40);
    // The shrunken red border and the shadow around it stay.
    const int inset = (int) (1.2 * 15.0 * 0.5 + 0.5);
    for (const auto& [x, y] : { std::pair<int, int> { inset + 1, h / 2 }, { w / 2, h - inset - 2 }, { w / 2, h - 2 } })
    {
        EXPECT_EQ(brushed->getPixel(x, y), unbrushed->getPixel(x, y)) << x << ", " << y;
        if (y != h - 2)
            EXPECT_EQ(brushed->getPixel(x, y), opaque(250, 0, 0)) << x << ", " << y;
    }
    for (int x = 0; x < w; x += 7)
    {
        ASSERT_EQ(unbrushed->getPixel(x, 10) & 255u, 0u) << x;
        ASSERT_EQ(brushed->getPixel(x, 10) & 255u, 0u) << x;
    }
}

// A render on another thread reads the settings as last published (a
// control's write reaches it only once reported); on the owning thread it
// reads them as they are.
TEST(SoftheartRender, RendersOnOtherThreadsReadThePublishedSettings)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    const auto lookAt = [&photo](float strength) {
        SxImageRgbaBytes expected(*photo), overlaid(photo->width, photo->height);
        blendOverlay(overlaid, *photo, *photo);
        expected.copyPixelsFrom(overlaid);
        expected.mixWith(*photo, nullptr, 1.0f - (strength * 0.8f + 0.2f));
        return expected;
    };
    Hard_Light look;
    plainFrame(look);
    look.strength = 1.0f;
    look.controlChanged(nullptr);
    look.strength = 0.0f;
    LayerRenderContext context = contextAt(1.0f, photo.get());
    std::thread([&] { look.render(&context); }).join();
    ASSERT_TRUE(look.effectImage);
    EXPECT_TRUE(sameBytes(*look.effectImage, lookAt(1.0f)));

    look.render(&context);
    EXPECT_TRUE(sameBytes(*look.effectImage, lookAt(0.0f)));
    look.controlChanged(nullptr);
    std::thread([&] { look.render(&context); }).join();
    EXPECT_TRUE(sameBytes(*look.effectImage, lookAt(0.0f)));
}

// A full-size render scales the spotlights with the picture and back.
TEST(SoftheartRender, FullSizeScalesTheSpotlights)
{
    SxImageRgbaBytes preview(500, 300), full(1000, 600);
    Soft_Glow style;
    StyleRenderSession session(style, preview);
    auto& list = SoftGlowSpotlights::family().edited();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list[0].center.x, 250.0f);
    EXPECT_FLOAT_EQ(list[0].radii.y, 150.0f);
    EXPECT_EQ(list[0].innerFraction, 0.4);
    style.beginFullResolution(&preview, &full);
    EXPECT_FLOAT_EQ(list[0].center.x, 500.0f);
    EXPECT_FLOAT_EQ(list[0].radii.y, 300.0f);
    style.endFullResolution(&preview, &full);
    EXPECT_FLOAT_EQ(list[0].center.y, 150.0f);
    EXPECT_FLOAT_EQ(list[0].radii.x, 250.0f);
}

// The page holds the saturation slider only where the look has it; the
// vignette buttons set the colour and leave the size.
TEST(SoftheartControls, PagesAndVignetteButtons)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BrushTestServices services;
    for (const bool withSaturation : { false, true })
    {
        std::unique_ptr<Sepia_Overlay> style;
        if (withSaturation)
            style = std::make_unique<Color_Filter>();
        else
            style = std::make_unique<CM_BLUR_OVERLAY>();
        style->buildControls();
        ASSERT_FALSE(style->mainTabs.isEmpty());
        auto& page = *style->mainTabs[0];
        EXPECT_EQ(page.getName(), "Adjust");
        EXPECT_EQ(findByName(page, "saturationSlider") != nullptr, withSaturation);
        for (const char* name : { "vignetteStrengthSlider", "borderWidthStrengthSlider", "shadowDirectionSlider",
                                  "focusSlider", "strengthSlider" })
            EXPECT_NE(findByName(page, name), nullptr) << name;
        saveSnapshot(page, 520, withSaturation ? "softheart-color-filter.png" : "softheart-heavenly.png");

        style->vignetteStrength = 0.4f;
        auto* white = findByName(page, "vignetteStrengthSliderwhite");
        ASSERT_NE(white, nullptr);
        style->controlChanged(white);
        EXPECT_EQ(style->paperColor, Sepia_Overlay::white);
        EXPECT_EQ(style->vignetteStrength, 0.4f);
        style->controlChanged(findByName(page, "vignetteStrengthSliderblack"));
        EXPECT_EQ(style->paperColor, Sepia_Overlay::black);
        style->releaseControls();
    }
}

// The strip remembers which tool was current.
TEST(SoftheartControls, StripRemembersTheCurrentTool)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BrushTestServices services;
    Soft_Glow style;
    auto& state = EffectBrushState::of(EffectBrushState::Family::softGlow);
    state.brushOnWasActive = true;
    state.brushOffWasActive = false;
    std::unique_ptr<juce::Component> strip(style.buildToolPanel());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getWidth(), 600);
    auto* ellipse = findByName(*strip, "ellipseTool");
    auto* label = findByName(*strip, "Spotlight");
    ASSERT_NE(ellipse, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(ellipse->getBounds(), juce::Rectangle<int>(535, 0, 60, 27));
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(485, 2, 72, 23));
    EXPECT_EQ(services.current, (SxTool*) style.brushPanel.brushOnTool);

    // The ellipse tool current: it comes back after a rebuild.
    services.setActiveTool(style.ellipseTool.getComponent());
    style.releaseControls();
    strip.reset();
    EXPECT_FALSE(state.brushOnWasActive);
    EXPECT_TRUE(SoftGlowSpotlights::family().ellipseToolWasActive);
    strip.reset(style.buildToolPanel());
    EXPECT_EQ(services.current, (SxTool*) style.ellipseTool.getComponent());
    style.releaseControls();
    strip.reset();
    state.brushOnWasActive = true;
}
