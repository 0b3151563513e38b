// The portrait styles: detail-ellipse keys, the palette and the render.

#include "StyleTestSupport.h"

#include "core/RowBands.h"
#include "core/SxPropertySet.h"
#include "effects/portrait/ColorfulPortrait.h"
#include "effects/portrait/OilRealism.h"
#include "layers/LayerAppServices.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "ui/PackedColour.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

using namespace styletest;

namespace
{
// The application's side: a working image of a given size.
struct WorkingImage : LayerAppServices
{
    SxImageRgbaBytes image;
    WorkingImage(int width, int height) : image(width, height) { LayerAppServices::setInstance(this); }
    ~WorkingImage() override { LayerAppServices::setInstance(nullptr); }
    SxImageRgbaBytes* getWorkingImage() const override { return const_cast<SxImageRgbaBytes*>(&image); }
};

EllipseMask ellipseAt(float x, float y, float rx, float ry, double inner)
{
    EllipseMask e;
    e.center = SxStrokePoint(x, y);
    e.radii = SxStrokePoint(rx, ry);
    e.innerFraction = inner;
    return e;
}
}

TEST(LikenistaPortrait, EllipsesAreStoredInTheThousandFrame)
{
    WorkingImage working(2000, 1000);
    OilRealism style;
    auto& list = OilRealism::detailEllipses();
    list = { ellipseAt(1000.0f, 500.0f, 400.0f, 200.0f, 0.4), ellipseAt(200.0f, 100.0f, 100.0f, 50.0f, 0.2) };
    SxPropertySet saved;
    style.saveParameters(saved, nullptr);
    EXPECT_FLOAT_EQ(saved.getFloatValue("ellipseXValue"), 500.0f);
    EXPECT_FLOAT_EQ(saved.getFloatValue("ellipseYValue"), 500.0f);
    EXPECT_FLOAT_EQ(saved.getFloatValue("ellipseRadiusXValue"), 200.0f);
    EXPECT_FLOAT_EQ(saved.getFloatValue("ellipseRadiusYValue"), 200.0f);
    EXPECT_FLOAT_EQ(saved.getFloatValue("ellipseXValue1"), 100.0f);
    EXPECT_FLOAT_EQ(saved.getFloatValue("numberEllipses"), 2.0f);
    // The list itself keeps its pixel values.
    EXPECT_FLOAT_EQ(list[0].center.x, 1000.0f);

    list.clear();
    style.loadParameters(saved, nullptr);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[0].center.x, 1000.0f);
    EXPECT_FLOAT_EQ(list[0].radii.y, 200.0f);
    EXPECT_DOUBLE_EQ(list[0].innerFraction, (double) 0.4f);
    EXPECT_NE(list[0].tag, 0);
    EXPECT_EQ(list[1].tag, 0);
    EXPECT_DOUBLE_EQ(list[1].innerFraction, (double) 0.2f);

    // An empty list writes no ellipse keys; loading that keeps the list empty.
    list.clear();
    SxPropertySet none;
    style.saveParameters(none, nullptr);
    EXPECT_FALSE(none.containsKey("numberEllipses"));
    EXPECT_FALSE(none.containsKey("ellipseXValue"));
    list = { ellipseAt(1.0f, 1.0f, 1.0f, 1.0f, 0.0) };
    style.loadParameters(none, nullptr);
    EXPECT_TRUE(list.empty());
    style.loadParameters(SxPropertySet(), nullptr);
    EXPECT_FLOAT_EQ(style.detailStrength, 0.75f);
}

TEST(LikenistaPortrait, EllipseCountRules)
{
    WorkingImage working(1000, 1000);
    struct Case
    {
        double number;
        int firstRadius, storedExtras;
        size_t expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { 3.0, 0, 2, 2 },  // a first ellipse without radius is left out
        { 3.0, 50, 2, 3 },
        { 9.0, 50, 8, 4 }, // never more than four
        { 5.0, 50, 1, 2 }, // only ellipses whose keys are there
        { nan, 50, 3, 1 }, // a count that is not a number gives no further ellipse
        { 0.0, 50, 3, 1 },
    };
    for (const auto& c : cases)
    {
        OilRealism style;
        SxPropertySet set;
        set.setFloat("ellipseXValue", 500.0f);
        set.setFloat("ellipseYValue", 500.0f);
        set.setFloat("ellipseRadiusXValue", (float) c.firstRadius);
        set.setFloat("ellipseRadiusYValue", (float) c.firstRadius);
        set.setFloat("mOrientation", 0.0f);
        set.setValue("numberEllipses", c.number);
        for (int j = 1; j <= c.storedExtras; ++j)
            for (const char* key : { "ellipseXValue", "ellipseYValue", "ellipseRadiusXValue", "ellipseRadiusYValue",
                                     "mOrientation" })
                set.setFloat(key + juce::String(j), 100.0f);
        style.loadParameters(set, nullptr);
        EXPECT_EQ(OilRealism::detailEllipses().size(), c.expected) << c.number << " " << c.firstRadius;
    }
}

TEST(LikenistaPortrait, ColourListCountsOnlyStoredColours)
{
    OilRealism style;
    SxPropertySet set;
    set.setInt("ColorListSize", 5);
    for (int i = 0; i < 2; ++i)
        for (const char* channel : { "red", "green", "blue", "alpha" })
            set.setInt(juce::String::formatted("colorListColor%d.", i) + channel, 258 + i);
    style.loadParameters(set, nullptr);
    ASSERT_EQ(style.colorList.size(), 2u);
    EXPECT_EQ(style.colorList[1], packedFromChannels(3, 3, 3, 3));
}

// The first of two equally near entries gives the hue; grey stays grey.
TEST(LikenistaPortrait, RecolouringByTheNearestEntry)
{
    const uint32_t green = packedFromChannels(0, 255, 0, 255), blue = packedFromChannels(0, 0, 255, 255);
    struct Case
    {
        std::vector<uint32_t> palette;
        uint32_t pixel;
        int dominant; // 1 red, 2 green, 3 blue, 0 grey
    };
    const Case cases[] = {
        { { green, blue }, packedFromChannels(255, 0, 0, 255), 2 },
        { { blue, green }, packedFromChannels(255, 0, 0, 255), 3 },
        { { green, blue }, packedFromChannels(120, 120, 120, 255), 0 },
        { {}, packedFromChannels(255, 0, 0, 255), 1 },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image(2, 2);
        image.fill(c.pixel);
        ColorfulPortrait::recolourWithPalette(image, c.palette);
        const uint32_t p = image.getPixel(1, 1);
        const int rgb[3] = { packedRed(p), packedGreen(p), packedBlue(p) };
        if (c.dominant == 0)
        {
            EXPECT_EQ(rgb[0], rgb[1]);
            EXPECT_EQ(rgb[1], rgb[2]);
            EXPECT_EQ(rgb[0], 120);
        }
        else
            for (int k = 0; k < 3; ++k)
                if (k != c.dominant - 1)
                    EXPECT_LT(rgb[k], 10) << c.dominant;
                else
                    EXPECT_GT(rgb[k], 240) << c.dominant;
        EXPECT_EQ(packedAlpha(p), 255);
    }
}

TEST(LikenistaPortrait, PaletteFromTheSourceImage)
{
    SxImageRgbaBytes three(90, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 90; ++x)
            three.setPixel(x < 30   ? packedFromChannels(200, 40, 40, 255)
                           : x < 60 ? packedFromChannels(40, 200, 40, 255)
                                    : packedFromChannels(40, 40, 200, 255),
                           x, y);
    ColorfulPortrait style;
    // Without a source image the list stays as it is.
    style.colorList = { 1u, 2u };
    style.pickPortraitPalette();
    EXPECT_EQ(style.colorList, (std::vector<uint32_t> { 1u, 2u }));
    {
        StyleRenderSession session(style, three);
        style.pickPortraitPalette();
    }
    EXPECT_EQ(style.colorList.size(), 3u);
}

// 512 x 512 on the software renderer: transparency survives, one tensor field
// per source, and the shared context's use count stays balanced.
TEST(LikenistaPortrait, RenderKeepsTransparencyAndOneFieldPerSource)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("astronaut.png"));
    ASSERT_TRUE(photo);
    photo->resize(512, 512, 3);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 100; ++x)
            photo->rowPointer(y)[4 * x] = 0;
    OilRealism style;
    OilRealism::detailEllipses() = { ellipseAt(256.0f, 200.0f, 120.0f, 150.0f, 0.4) };
    updateEllipseCache(OilRealism::detailEllipses()[0]);
    OilRealism::releasePortraitTensorCache();
    const int before = OilRealism::portraitTensorComputations();
    const int uses = GPUImageOpenGLESContext::getUseCount();
    SxRef<SxImageRgbaBytes> first(renderAt(style, *photo, 0.5f, false));
    SxRef<SxImageRgbaBytes> second(renderAt(style, *photo, 0.5f, false));
    EXPECT_EQ(OilRealism::portraitTensorComputations(), before + 1);
    EXPECT_EQ(GPUImageOpenGLESContext::getUseCount(), uses);
    EXPECT_EQ(packedAlpha(first->getPixel(50, 300)), 0);
    EXPECT_EQ(packedAlpha(first->getPixel(300, 300)), 255);
    EXPECT_GT(largestDifference(*first, *photo), 40);
    keepForALook(*first, "likenista-512");

    // Another source of another size gets its own field.
    SxRef<SxImageRgbaBytes> other(photo->clone());
    other->resize(400, 300, 3);
    SxRef<SxImageRgbaBytes> third(renderAt(style, *other, 0.4f, false));
    EXPECT_EQ(OilRealism::portraitTensorComputations(), before + 2);
    OilRealism::detailEllipses().clear();
}

// The row engine split finely over every core, or over three threads, gives
// the bytes of one thread, for both styles (without detail ellipses: their
// dither differs on every render).
TEST(LikenistaPortrait, SameBytesOnEveryThreadCount)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    ASSERT_TRUE(photo);
    photo->resize(300, 200, 3);
    OilRealism::detailEllipses().clear();
    OilRealism oil;
    oil.smoothing = 0.6f;
    oil.mBrushSize = 0.3f;
    oil.mCanvas = 0.8f;
    ColorfulPortrait colourful;
    colourful.colorList = { packedFromChannels(200, 60, 40, 255), packedFromChannels(40, 90, 200, 255),
                            packedFromChannels(220, 200, 90, 255) };
    for (OilRealism* style : { &oil, static_cast<OilRealism*>(&colourful) })
    {
        // Every render runs every step (a kept picture would hide the split).
        const auto render = [&] {
            style->releaseRenderStages();
            return renderAt(*style, *photo, 0.3f, false);
        };
        RowBands::setThreadCount(1);
        SxRef<SxImageRgbaBytes> single(render());
        RowBands::setMinimumBandWork(1);
        RowBands::setThreadCount(0);
        SxRef<SxImageRgbaBytes> split(render());
        RowBands::setThreadCount(3);
        SxRef<SxImageRgbaBytes> three(render());
        RowBands::setMinimumBandWork(0);
        RowBands::setThreadCount(0);
        EXPECT_GT(largestDifference(*single, *photo), 40) << style->getStyleName();
        EXPECT_TRUE(sameBytes(*single, *split)) << style->getStyleName();
        EXPECT_TRUE(sameBytes(*single, *three)) << style->getStyleName();
    }
}

// A preview after a control move starts from the picture the last preview
// kept where the control acts later; it must give the bytes of a new layer
// rendering the moved settings from scratch, for a move of each stage and for
// a new source of the same size.
TEST(LikenistaPortrait, PreviewAfterAMoveEqualsAFreshRender)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    ASSERT_TRUE(photo);
    photo->resize(240, 160, 3);
    OilRealism::detailEllipses().clear();
    const auto look = [](OilRealism& style) {
        style.smoothing = 0.5f;
        style.mBrushSize = 0.4f;
        style.strokeLength = 0.4f;
        style.contrast = 0.3f;
        style.bristleDepth = 0.4f;
        style.mCanvas = 0.3f;
        style.canvasStyle = 0;
        style.mVariation = 0.3f;
        style.saturation = 0.2f;
        style.colorList = { packedFromChannels(200, 60, 40, 255), packedFromChannels(40, 90, 200, 255) };
    };
    struct Move
    {
        const char* name;
        void (*apply)(OilRealism&);
    };
    const Move moves[] = {
        { "smoothing", [](OilRealism& s) { s.smoothing = 0.7f; } },
        { "palette", [](OilRealism& s) { s.colorList[1] = packedFromChannels(90, 200, 40, 255); } },
        { "contrast", [](OilRealism& s) { s.contrast = 0.6f; } },
        { "brushSize", [](OilRealism& s) { s.mBrushSize = 0.7f; } },
        { "saturation", [](OilRealism& s) { s.saturation = 0.6f; } },
        { "strokeLength", [](OilRealism& s) { s.strokeLength = 0.7f; } },
        { "bristleDepth", [](OilRealism& s) { s.bristleDepth = 0.8f; } },
        { "canvas", [](OilRealism& s) { s.mCanvas = 0.9f; s.canvasStyle = 1; } },
        { "nothing", [](OilRealism&) {} },
    };
    SxRef<SxImageRgbaBytes> darker(photo->clone());
    for (size_t i = 0; i < darker->byteCount(); ++i)
        if (i % 4 != 0)
            darker->data[i] = (uint8_t) (darker->data[i] / 2);
    for (const bool colourful : { false, true })
        for (const Move& move : moves)
        {
            std::unique_ptr<OilRealism> kept(colourful ? new ColorfulPortrait() : new OilRealism());
            std::unique_ptr<OilRealism> fresh(colourful ? new ColorfulPortrait() : new OilRealism());
            look(*kept);
            look(*fresh);
            SxRef<SxImageRgbaBytes> before(renderAt(*kept, *photo, 0.25f, false));
            move.apply(*kept);
            move.apply(*fresh);
            SxRef<SxImageRgbaBytes> moved(renderAt(*kept, *photo, 0.25f, false));
            SxRef<SxImageRgbaBytes> reference(renderAt(*fresh, *photo, 0.25f, false));
            EXPECT_TRUE(sameBytes(*moved, *reference)) << move.name << (colourful ? " (colourful)" : "");
            const std::string name = move.name;
            if (name != "nothing" && (colourful || name != "palette"))
                EXPECT_FALSE(sameBytes(*moved, *before)) << move.name;

            // The same pointer with other pixels is another source.
            std::swap(photo->data, darker->data);
            OilRealism::releasePortraitTensorCache();
            SxRef<SxImageRgbaBytes> other(renderAt(*kept, *photo, 0.25f, false));
            OilRealism::releasePortraitTensorCache();
            fresh->releaseRenderStages();
            SxRef<SxImageRgbaBytes> otherReference(renderAt(*fresh, *photo, 0.25f, false));
            std::swap(photo->data, darker->data);
            OilRealism::releasePortraitTensorCache();
            EXPECT_TRUE(sameBytes(*other, *otherReference)) << move.name;
        }
}

namespace
{
// Raises its cancel flag when the render reaches the palette step, after the
// bilateral pass and before the local equalisation.
struct CancelledAtThePalette : OilRealism
{
    std::atomic<bool>* raise = nullptr;
    void applyPaletteColors(SxImageRgbaBytes& image) override
    {
        OilRealism::applyPaletteColors(image);
        if (raise != nullptr)
            *raise = true;
    }
};
}

// A superseded preview stops at its next step, gives back its GPU uses, stays
// in need of a render and keeps no picture of a step it did not finish: the
// render after it equals a new layer's.
TEST(LikenistaPortrait, CancelledPreviewStopsAndKeepsNothingUnfinished)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    ASSERT_TRUE(photo);
    photo->resize(240, 160, 3);
    OilRealism::detailEllipses().clear();
    CancelledAtThePalette style;
    style.smoothing = 0.5f;
    style.mBrushSize = 0.4f;
    style.strokeLength = 0.4f;
    SxRef<SxImageRgbaBytes> before(renderAt(style, *photo, 0.25f, false));

    style.smoothing = 0.8f;
    std::atomic<bool> cancel { false };
    style.raise = &cancel;
    const int uses = GPUImageOpenGLESContext::getUseCount();
    LayerRenderContext context;
    context.scale = 0.25f;
    context.inputImage = context.sourceImage = photo.get();
    context.cancel = &cancel;
    style.setNeedsRender(true);
    SxRef<SxImageRgbaBytes> stopped(style.getRenderedImage(&context)->clone());
    EXPECT_TRUE(style.needsRender());
    EXPECT_EQ(GPUImageOpenGLESContext::getUseCount(), uses);

    style.raise = nullptr;
    SxRef<SxImageRgbaBytes> resumed(renderAt(style, *photo, 0.25f, false));
    OilRealism fresh;
    static_cast<PortraitSettings&>(fresh) = style;
    SxRef<SxImageRgbaBytes> reference(renderAt(fresh, *photo, 0.25f, false));
    EXPECT_TRUE(sameBytes(*resumed, *reference));
    EXPECT_FALSE(sameBytes(*stopped, *reference));
    EXPECT_FALSE(sameBytes(*resumed, *before));
}
