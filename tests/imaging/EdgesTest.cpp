/*
 * Checks the edge, threshold and outline masks, and the smoothing of a mask along a flow field.
 * Expected values come from OpenCV, from small hand-made masks, or from running the same building
 * blocks step by step. RecordingFlowServices takes the place of the flow services:
 * smoothMaskAlongFlow reaches it through the instance set by registerInstance, and the test then
 * reads back the sizes and strengths it was handed. Several functions work in place or overwrite
 * their source, so the tests pass copies where the original is needed again.
 */
#include "imaging/Edges.h"

#include "core/Helpers.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Blurs.h"
#include "imaging/FlowFieldServices.h"
#include "imaging/Median.h"

#include "ImagingTestSupport.h"
#include "ToolkitTestImages.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstring>

namespace
{
// Records the calls and smooths nothing; the flow field becomes mid-grey.
struct RecordingFlowServices : FlowFieldServices
{
    void computeFlowField(SxImageRgbaBytes& image, bool keepSize, float preBlur, float tensorBlur) override
    {
        flowWidth = image.width;
        flowHeight = image.height;
        flowKeepSize = keepSize;
        flowPreBlur = preBlur;
        flowTensorBlur = tensorBlur;
        image.fill(SxImageRgbaBytes::packPixel(255, 128, 128, 128));
    }
    void runAnisotropicSmooth(SxImageRgbaBytes& image, const SxImageRgbaBytes& flow, int passes, float sigma,
                              float scale) override
    {
        smooths.push_back({ image.width, image.height, flow.width, passes, sigma, scale });
    }
    struct Smooth
    {
        int width, height, flowWidth, passes;
        float sigma, scale;
    };
    int flowWidth = 0, flowHeight = 0;
    bool flowKeepSize = true;
    // The starting values -1 and 0 differ from the expected 0 and 6, so a flow field that is never
    // requested fails the checks.
    float flowPreBlur = -1.0f, flowTensorBlur = 0.0f;
    std::vector<Smooth> smooths;
};
}

TEST(Edges, SobelMatchesOpenCv)
{
    AlphaPtr grey = loadTestPhotoGrey("astronaut.png");
    ASSERT_NE(grey, nullptr);
    AlphaPtr edges(new SxImageAlphaByte(grey->width, grey->height));
    sobelEdgeMask(*grey, *edges);

    cv::Mat dx, dy, magnitude;
    // A 3 x 3 Sobel of bytes reaches 4 * 255 = 1020 in either direction, so the result needs
    // signed 16 bits; the sum of both is formed in 32.
    cv::Sobel(imagingtest::matOf(*grey), dx, CV_16S, 1, 0, 3);
    cv::Sobel(imagingtest::matOf(*grey), dy, CV_16S, 0, 1, 3);
    cv::add(cv::abs(dx), cv::abs(dy), magnitude, cv::noArray(), CV_32S);
    for (int y = 0; y < grey->height; ++y)
        for (int x = 0; x < grey->width; ++x)
        {
            // The 3 x 3 window does not fit at the border. The mask is 0 there, while OpenCV
            // extends the image, so the two are compared on the inside only.
            const bool border = x == 0 || y == 0 || x == grey->width - 1 || y == grey->height - 1;
            const int expected = border ? 0 : std::min(255, magnitude.at<int>(y, x));
            ASSERT_EQ(edges->getPixel(x, y), expected) << x << "," << y;
        }

    // In place gives the same.
    AlphaPtr inPlace(new SxImageAlphaByte(*grey));
    sobelEdgeMask(*inPlace, *inPlace);
    EXPECT_TRUE(sameBytes(*inPlace, *edges));

    // A one-pixel vertical step: 255 in the two columns beside it.
    AlphaPtr step = filledMask(8, 6, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 4; x < 8; ++x)
            step->setPixel(255, x, y);
    sobelEdgeMask(*step, *step);
    for (int x = 0; x < 8; ++x)
    {
        EXPECT_EQ(step->getPixel(x, 0), 0);
        // Beside the step the gradient is 4 * 255 = 1020, held to 255.
        EXPECT_EQ(step->getPixel(x, 3), (x == 3 || x == 4) ? 255 : 0) << x;
    }
}

TEST(Edges, BandThreshold)
{
    struct Case
    {
        int low, high;
        uint8_t value, input, expected;
    };
    // The band includes low and excludes high: inputs inside it become value, the others 255 -
    // value. With the band 10 to 20 and value 200, input 10 gives 200 and input 9 gives 55.
    const Case cases[] = { { 0, 128, 255, 127, 255 }, { 0, 128, 255, 128, 0 }, { 0, 128, 0, 127, 0 },
                           { 0, 128, 0, 128, 255 },   { 10, 20, 200, 9, 55 },  { 10, 20, 200, 10, 200 } };
    for (const Case& c : cases)
    {
        AlphaPtr mask = filledMask(3, 2, c.input);
        thresholdMaskBand(*mask, c.low, c.high, c.value);
        EXPECT_EQ(mask->getPixel(2, 1), c.expected) << c.low << " " << c.high << " " << (int) c.value << " " << (int) c.input;
    }
}

TEST(Edges, AdaptiveThresholdOffsets)
{
    // The offset is -(1 - level) x 12.75 with the level clamped to 0 ... 1.
    struct Case
    {
        float level;
        int below; // how far the centre pixel lies below its blurred value
        uint8_t expected;
    };
    // At level 0.5 the offset is -6.375, so a pixel 6 below its blur still turns white and one 7
    // below turns black. Levels -3 and 5 act as 0 and 1.
    const Case cases[] = { { 1.0f, 0, 255 },  { 1.0f, 1, 0 },   { 0.0f, 12, 255 }, { 0.0f, 13, 0 },
                           { -3.0f, 12, 255 }, { -3.0f, 13, 0 }, { 5.0f, 0, 255 },  { 5.0f, 1, 0 },
                           { 0.5f, 6, 255 },  { 0.5f, 7, 0 } };
    for (const Case& c : cases)
    {
        // Noise around 120 gives the centre a blurred value; the centre is then
        // set relative to the blurred value its own change gives.
        AlphaPtr mask(new SxImageAlphaByte(41, 41));
        for (int i = 0; i < 41 * 41; ++i)
            mask->data[i] = (uint8_t) (110 + (i * 37) % 21);
        AlphaPtr blurred(new SxImageAlphaByte(41, 41));
        int pixel = 120;
        // The centre pixel takes part in its own blur, so setting it moves the target. Repeating
        // the step lets the two settle, and the ASSERT below stops the test if they have not.
        for (int iteration = 0; iteration < 5; ++iteration)
        {
            mask->setPixel((uint8_t) pixel, 20, 20);
            // The blur size must be the 6 that thresholdMaskAdaptive gets below, or the distance
            // would be measured against a different blur.
            blurAlpha(*mask, *blurred, 6.0f);
            pixel = blurred->getPixel(20, 20) - c.below;
        }
        mask->setPixel((uint8_t) pixel, 20, 20);
        blurAlpha(*mask, *blurred, 6.0f);
        ASSERT_EQ(blurred->getPixel(20, 20) - pixel, c.below);
        AlphaPtr out(new SxImageAlphaByte(41, 41));
        thresholdMaskAdaptive(*mask, *out, 6.0f, c.level);
        EXPECT_EQ(out->getPixel(20, 20), c.expected) << c.level << " " << c.below;
    }
}

TEST(Edges, DivideByBlurMarksDarkLines)
{
    AlphaPtr page = filledMask(60, 40, 220);
    for (int y = 0; y < 40; ++y)
        page->setPixel(90, 30, y);
    AlphaPtr out = filledMask(60, 40, 0);
    divideByBlurMaskEntry(*page, *out, 4.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(out->getPixel(5, 20), 255);   // at least its blur: 255 before and after the levels
    EXPECT_LT(out->getPixel(30, 20), 100);  // the line is darker than its blur
    // Both the mask and its blur are 0 here, and the quotient 0 / 0 has to come out as 0.
    AlphaPtr black = filledMask(10, 10, 0);
    divideByBlurMask(*black, *black, 3.0f, 1.0f);
    EXPECT_EQ(black->getPixel(4, 4), 0);
}

TEST(Edges, OutlineMasks)
{
    AlphaPtr grey = loadTestPhotoGrey("chelsea.png");
    ASSERT_NE(grey, nullptr);
    // buildOutlineMask changes its source, so it gets a copy and grey stays intact for the median
    // check.
    AlphaPtr source(new SxImageAlphaByte(*grey)), outline(new SxImageAlphaByte(grey->width, grey->height));
    buildOutlineMask(*source, *outline, true, 1.0f, 0.5f, 0.0f, 1.0f);
    // Without speckle the source is left median-filtered.
    AlphaPtr median(new SxImageAlphaByte(grey->width, grey->height));
    // (9 * 0.5 + 3) * 1 = 7.5 is cut to 7.
    medianFilterAlpha(*grey, *median, (int) ((9.0f * 0.5f + 3.0f) * 1.0f));
    EXPECT_TRUE(sameBytes(*source, *median));
    // The bounds are loose: more than 1% of the pixels but fewer than half must be strong, so
    // neither an empty nor a flooded mask passes.
    size_t strong = 0;
    for (size_t i = 0; i < outline->byteCount(); ++i)
        strong += outline->data[i] > 128;
    EXPECT_GT(strong, outline->byteCount() / 100);
    EXPECT_LT(strong, outline->byteCount() / 2);

    // Speckle only brightens (a screen of the speckle mask).
    AlphaPtr speckleSource(new SxImageAlphaByte(*grey)), speckled(new SxImageAlphaByte(grey->width, grey->height));
    buildOutlineMask(*speckleSource, *speckled, true, 1.0f, 0.5f, 1.0f, 1.0f);
    for (size_t i = 0; i < speckled->byteCount(); ++i)
        ASSERT_GE(speckled->data[i], outline->data[i]);

    // Flat masks have no edges at any working size.
    AlphaPtr flat = filledMask(700, 300, 90);
    buildOutlineMaskScaled(*flat, 1.0f, 0.5f, 500.0f);
    // Starts at 5, so the zeros checked below have to be written by the call.
    AlphaPtr soft = filledMask(700, 300, 5);
    buildSoftEdgeMask(*flat, *soft, 1.0f, 500.0f);
    for (size_t i = 0; i < flat->byteCount(); ++i)
    {
        ASSERT_EQ(flat->data[i], 0);
        ASSERT_EQ(soft->data[i], 0);
    }

    // Soft edges: in place equals a separate destination, and follow the edges.
    AlphaPtr separate(new SxImageAlphaByte(grey->width, grey->height));
    buildSoftEdgeMask(*grey, *separate, 2.0f, 200.0f);
    AlphaPtr inPlace(new SxImageAlphaByte(*grey));
    buildSoftEdgeMask(*inPlace, *inPlace, 2.0f, 200.0f);
    EXPECT_TRUE(sameBytes(*separate, *inPlace));
    AlphaPtr square = filledMask(400, 400, 0);
    for (int y = 100; y < 300; ++y)
        for (int x = 100; x < 300; ++x)
            square->setPixel(255, x, y);
    AlphaPtr squareEdges(new SxImageAlphaByte(400, 400));
    buildSoftEdgeMask(*square, *squareEdges, 1.0f, 200.0f);
    // Column 100 is the first one inside the square, right at its edge. The centre and the point
    // (20, 20) are far from all four sides, so the softened edge must not reach them.
    EXPECT_GT(squareEdges->getPixel(100, 200), 100);
    EXPECT_EQ(squareEdges->getPixel(200, 200), 0);
    EXPECT_EQ(squareEdges->getPixel(20, 20), 0);
}

TEST(Edges, SmoothAlongFlowUsesTheServices)
{
    // Without services only the line extraction runs: the inverted adaptive threshold.
    AlphaPtr grey = loadTestPhotoGrey("coffee.png");
    ASSERT_NE(grey, nullptr);
    // The blur sizes refer to a longer side of 1024 and scale with the image. For a longer side of
    // 600, the 3 becomes 3 * 600 / 1024 = 1.76.
    const float k = 600.0f / 1024.0f;
    AlphaPtr expected(new SxImageAlphaByte(grey->width, grey->height));
    thresholdMaskAdaptive(*grey, *expected, 3.0f * k, 0.2f);
    // The threshold turns dark lines black, while the line mask marks them with 255, hence the
    // inversion.
    for (size_t i = 0; i < expected->byteCount(); ++i)
        expected->data[i] = (uint8_t) (255 - expected->data[i]);
    AlphaPtr plain(new SxImageAlphaByte(*grey));
    smoothMaskAlongFlow(*plain, false, 1.0f, 3.0f, 4.0f);
    EXPECT_TRUE(sameBytes(*plain, *expected));

    struct Case
    {
        int width, height;
        bool fullSize;
        int flowWidth, flowHeight;
    };
    // Without fullSize the two large masks ask for a flow field of half their size, 1000 on the
    // longer side; with it the field has the mask's own size.
    const Case cases[] = { { 2000, 1000, false, 1000, 500 }, { 1000, 2000, false, 500, 1000 },
                           { 300, 200, true, 300, 200 } };
    for (const Case& c : cases)
    {
        RecordingFlowServices services;
        // The registered pointer refers to a local object, so it must be cleared before services
        // goes out of scope at the end of the round. Clearing it ahead of the checks also covers a
        // failing ASSERT, which returns early.
        FlowFieldServices::registerInstance(&services);
        AlphaPtr mask = filledMask(c.width, c.height, 200);
        smoothMaskAlongFlow(*mask, c.fullSize, 0.7f, 3.0f, 6.0f);
        FlowFieldServices::registerInstance(nullptr);

        EXPECT_EQ(services.flowWidth, c.flowWidth);
        EXPECT_EQ(services.flowHeight, c.flowHeight);
        EXPECT_EQ(services.flowKeepSize, c.fullSize);
        EXPECT_EQ(services.flowPreBlur, 0.0f);
        EXPECT_EQ(services.flowTensorBlur, 6.0f);
        // For 2000 pixels the scale is 1.953125, and the second smoothing gets half of it.
        const float scale = (float) std::max(c.width, c.height) / 1024.0f;
        // An ASSERT rather than an EXPECT, because the entries are indexed below and fewer than
        // two would be read out of range.
        ASSERT_EQ(services.smooths.size(), 2u);
        EXPECT_EQ(services.smooths[0].passes, 4); // trunc(5 x 0.7 + 1)
        EXPECT_EQ(services.smooths[0].sigma, 7.5f);
        EXPECT_EQ(services.smooths[0].scale, scale);
        EXPECT_EQ(services.smooths[0].width, c.width);
        EXPECT_EQ(services.smooths[0].flowWidth, c.flowWidth);
        EXPECT_EQ(services.smooths[1].passes, 1);
        EXPECT_EQ(services.smooths[1].sigma, 3.5f);
        EXPECT_EQ(services.smooths[1].scale, scale * 0.5f);
        // A flat mask: no pixel is darker than its surroundings, so no line is set.
        EXPECT_EQ(mask->getPixel(c.width / 2, c.height / 2), 0);
    }
}
