/*
 * Checks how a layer's image is combined with the image below it, on images small enough to
 * compare pixel by pixel. Each test fills a fixture with an input, a layer image and a
 * destination, sets a rectangle in the render context, calls compositeLayer and reads the
 * destination. The destination starts out in a marker colour, so pixels the call left alone can be
 * told from pixels it copied or blended.
 */
#include "TestLayers.h"

#include "core/Helpers.h"
#include "imaging/BlendModes.h"

#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace
{
struct Images
{
    // The input has its own size so that a test can make it smaller than the layer image and the
    // destination, which share one size.
    Images(int inputWidth, int inputHeight, int width, int height)
        : input(makeTestImage(inputWidth, inputHeight)), layer(new SxImageRgbaBytes(width, height)),
          destination(new SxImageRgbaBytes(width, height))
    {
        // Opaque white in the left half of the layer image, transparent elsewhere.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x)
                layer->setPixel(SxImageRgbaBytes::packPixel(255, 255, 255, 255), x, y);
        destination->fill(kUntouched);
        context.inputImage = input;
        context.sourceImage = input;
    }
    ~Images()
    {
        input->release();
        layer->release();
        destination->release();
    }
    static constexpr uint32_t kUntouched = 0x11223344u;
    SxImageRgbaBytes* input;
    SxImageRgbaBytes* layer;
    SxImageRgbaBytes* destination;
    LayerRenderContext context;
};

// The corners are inclusive pixel coordinates: 1, 1, 6, 3 covers x from 1 to 6 and y from 1 to 3,
// which is 6 by 3 pixels.
void setRect(LayerRenderContext& context, float x1, float y1, float x2, float y2)
{
    context.dirtyRect[0] = x1;
    context.dirtyRect[1] = y1;
    context.dirtyRect[2] = x2;
    context.dirtyRect[3] = y2;
}
}

TEST(LayerCompositing, UnknownModesKeepTheImageBelow)
{
    // 12 lies just above the highest mode in the table of the next test and -1 lies below zero, so
    // both ends of the range are tried.
    for (int mode : { 12, -1 })
    {
        Images images(8, 6, 8, 6);
        setRect(images.context, 1, 1, 6, 3);
        Layer layer;
        layer.compositeMode = mode;
        layer.compositeLayer(&images.context, images.layer, images.destination);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const bool inside = x >= 1 && x <= 6 && y >= 1 && y <= 3;
                EXPECT_EQ(images.destination->getPixel(x, y),
                          inside ? images.input->getPixel(x, y) : Images::kUntouched)
                    << mode << " at " << x << "," << y;
            }
    }
}

TEST(LayerCompositing, EachModeBlendsWithItsOwnFunction)
{
    using Blend = std::function<void(SxImageRgbaBytes&, const SxImageRgbaBytes&, const float*)>;
    // Three entries (2, 7 and 8) pass the rectangle on. The others are given none, so whatever
    // they do to the marker pixels outside it belongs to the expected result too.
    const std::pair<int, Blend> table[] = {
        { 1, [](auto& d, auto& t, auto*) { blendDarken(d, d, t); } },
        { 2, [](auto& d, auto& t, auto* r) { blendMultiply(d, d, t, r); } },
        { 3, [](auto& d, auto& t, auto*) { blendColorBurn(d, d, t); } },
        { 4, [](auto& d, auto& t, auto*) { blendLighten(d, d, t, 1.0f); } },
        { 5, [](auto& d, auto& t, auto*) { blendScreen(d, d, t); } },
        { 6, [](auto& d, auto& t, auto*) { blendColorDodge(d, d, t); } },
        { 7, [](auto& d, auto& t, auto* r) { blendOverlay(d, d, t, r); } },
        { 8, [](auto& d, auto& t, auto* r) { blendSoftLight(d, d, t, r); } },
        { 9, [](auto& d, auto& t, auto*) { blendHardLight(d, d, t); } },
        { 10, [](auto& d, auto& t, auto*) { blendVividLight(d, d, t); } },
        { 11, [](auto& d, auto& t, auto*) { blendLinearLight(d, d, t); } },
    };
    for (const auto& [mode, blend] : table)
    {
        Images images(8, 6, 8, 6);
        // A half-transparent, colourful layer image.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                images.layer->setPixel(SxImageRgbaBytes::packPixel(128 + 16 * (uint32_t) y, 40 * (uint32_t) x,
                                                                   200 - 30 * (uint32_t) y, 90),
                                       x, y);
        setRect(images.context, 1, 1, 6, 3);

        // Expected: the input inside the rectangle, then the mode's blend.
        std::unique_ptr<SxImageRgbaBytes, void (*)(SxImageRgbaBytes*)> expected(
            new SxImageRgbaBytes(*images.destination), [](SxImageRgbaBytes* i) { i->release(); });
        // The copy was taken from the untouched destination, so just these 18 pixels come from the
        // input and the marker stays around them.
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 6; ++x)
                expected->setPixel(images.input->getPixel(x, y), x, y);
        // Must name the same corners as the context's rectangle, or the blends that use it would
        // cover another area than the layer does.
        const float rect[4] = { 1, 1, 6, 3 };
        blend(*expected, *images.layer, rect);

        Layer layer;
        layer.compositeMode = mode;
        layer.compositeLayer(&images.context, images.layer, images.destination);
        // Comparing the whole buffer also catches a stray write outside the rectangle.
        EXPECT_EQ(std::memcmp(expected->data, images.destination->data, expected->byteCount()), 0)
            << compositeModeName(mode);
    }
}

TEST(LayerCompositing, NormalDrawsTheLayerOverTheCopiedRectangle)
{
    Images images(8, 6, 8, 6);
    setEmptyRect(images.context.dirtyRect); // the empty rectangle means the whole layer image
    Layer layer;
    layer.compositeLayer(&images.context, images.layer, images.destination);
    // The fixture's layer image is opaque white for x below 8 / 2 = 4 and transparent from there
    // on, so the input has to show through in the right half.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(images.destination->getPixel(x, y),
                      x < 4 ? SxImageRgbaBytes::packPixel(255, 255, 255, 255) : images.input->getPixel(x, y))
                << x << "," << y;

    // Nothing happens without an input, a layer image or a destination.
    Images untouched(8, 6, 8, 6);
    untouched.context.inputImage = nullptr;
    layer.compositeLayer(&untouched.context, untouched.layer, untouched.destination);
    layer.compositeLayer(&images.context, nullptr, untouched.destination);
    // Nothing can be read back from this call; it passes by returning.
    layer.compositeLayer(&images.context, images.layer, nullptr);
    EXPECT_EQ(untouched.destination->getPixel(0, 0), Images::kUntouched);
}

TEST(LayerCompositing, AnInputSmallerThanTheRectangleIsNotReadOutside)
{
    Images images(3, 2, 8, 6);
    setRect(images.context, 0, 0, 7, 5);
    Layer layer;
    // An unknown mode adds no blend, so the destination shows the bare copy, cut to the 3 by 2
    // pixels the input has.
    layer.compositeMode = 12;
    layer.compositeLayer(&images.context, images.layer, images.destination);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(images.destination->getPixel(x, y),
                      x < 3 && y < 2 ? images.input->getPixel(x, y) : Images::kUntouched)
                << x << "," << y;

    // A destination smaller than the layer image is not written outside.
    Images small(8, 6, 8, 6);
    SxImageRgbaBytes tiny(3, 2);
    setRect(small.context, 0, 0, 7, 5);
    // Runs normal mode and the eleven blends with a rectangle reaching to 7, 5 on a 3 by 2
    // destination. The loop checks no pixels; a write past the end would show as a crash or in a
    // memory checker.
    for (int mode = 0; mode < 12; ++mode)
    {
        layer.compositeMode = mode;
        layer.compositeLayer(&small.context, small.layer, &tiny);
    }
    // The loop ended with mode 11, so one more normal pass gives pixel 0, 0 a known value: the
    // layer's opaque white.
    layer.compositeMode = 0;
    layer.compositeLayer(&small.context, small.layer, &tiny);
    EXPECT_EQ(tiny.getPixel(0, 0), SxImageRgbaBytes::packPixel(255, 255, 255, 255));
}
