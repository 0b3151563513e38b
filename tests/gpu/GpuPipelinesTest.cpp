/*
 * Runs the bilateral, unsharp mask, contrast and resize pipelines on real images and checks the
 * resulting bytes. The pipelines work in place: each check keeps or rebuilds the input, runs the
 * pipeline on a copy and compares the two. Expected values come from a property such as flat
 * staying flat, from a formula applied to a separate blur, or from OpenCV doing the same resize.
 * The last case drives a filter object directly instead of going through a pipeline function.
 * Texture limits set here are global and are cleared by the fixture's TearDown.
 */
#include "GpuTestSupport.h"

#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageSinglePassBilateralFilter.h"
#include "layers/gpu/GPUPipelines.h"

#include "common/TestSupport.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <functional>

using namespace gputest;

namespace
{
class GpuPipelinesTest : public GpuTest {};

ImagePtr fromMat(const cv::Mat& bgr)
{
    ImagePtr image = makeImage(bgr.cols, bgr.rows);
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x)
        {
            // OpenCV stores a pixel as blue, green, red, so p[2] is red. packPixel takes alpha
            // first and the photo gets full opacity.
            const cv::Vec3b p = bgr.at<cv::Vec3b>(y, x);
            image->setPixel(SxImageRgbaBytes::packPixel(255, p[2], p[1], p[0]), x, y);
        }
    return image;
}

cv::Mat loadPhoto(const char* name)
{
    // IMREAD_COLOR yields three 8-bit channels whatever the file holds, which the Vec3b access in
    // fromMat depends on.
    return cv::imread(testsupport::testDataFolder().getChildFile(name).getFullPathName().toStdString(), cv::IMREAD_COLOR);
}

TEST_F(GpuPipelinesTest, SmoothingAndContrastFiltersLeaveAFlatImageFlat)
{
    const std::pair<const char*, std::function<bool(SxImageRgbaBytes&)>> cases[] = {
        { "bilateral", [] (SxImageRgbaBytes& image) { return runBilateralFilter(image, 2, 12.5f, 0.5f, 1.0f); } },
        { "unsharp mask", [] (SxImageRgbaBytes& image) { return runUnsharpMask(image, 6.0f, 0.5f); } },
        { "contrast", [] (SxImageRgbaBytes& image) { return runContrastFilter(image, 40.0f, 0.75f); } },
    };
    // The 230 x 150 image is larger than the limit of 100 in both directions, so the second round
    // covers the tiled path, where a seam would show up as a nonzero difference.
    for (int limit : { 0, 100 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.first) + " limit " + juce::String(limit));
            GPUImageOpenGLESContext::setTextureSizeLimit(limit);
            ImagePtr flat = makeFlatImage(230, 150, 255, 90, 160, 40);
            ASSERT_TRUE(c.second(*flat));
            EXPECT_EQ(0, maxByteDifference(*makeFlatImage(230, 150, 255, 90, 160, 40), *flat));
        }
}

TEST_F(GpuPipelinesTest, ZeroIntensityReturnsTheInput)
{
    // The same image goes through both filters in turn, so the second comparison also relies on
    // the first filter having changed nothing. The pattern's alpha varies from 128 to 255, so
    // alpha has to survive as well.
    ImagePtr image = makePatternImage(190, 120);
    ASSERT_TRUE(runContrastFilter(*image, 30.0f, 0.0f));
    EXPECT_TRUE(sameBytes(*makePatternImage(190, 120), *image));
    ASSERT_TRUE(runUnsharpMask(*image, 5.0f, 0.0f));
    EXPECT_TRUE(sameBytes(*makePatternImage(190, 120), *image));
}

TEST_F(GpuPipelinesTest, UnsharpMaskAddsTheDifferenceToItsBlur)
{
    ImagePtr image = fromMat(loadPhoto("chelsea.png"));
    ImagePtr blurred(image->clone());
    ImagePtr sharpened(image->clone());
    ASSERT_TRUE(runGaussianBlur(*blurred, false, 5.0f));
    ASSERT_TRUE(runUnsharpMask(*sharpened, 5.0f, 0.8f));
    int worst = 0;
    for (size_t i = 0; i < image->byteCount(); ++i)
    {
        const double s = image->data[i];
        // Byte 0 of each pixel is alpha and must stay as it was. A colour byte of 200 with a blur
        // of 180 gives 200 + 20 * 0.8 = 216; one of 250 with a blur of 200 gives 290 and is
        // clamped to 255.
        const double expected = i % 4 == 0 ? s : juce::jlimit(0.0, 255.0, s + (s - blurred->data[i]) * 0.8);
        // The cast drops the fraction, so the bound of 2 below accepts any deviation under 3.
        worst = juce::jmax(worst, (int) std::abs(expected - sharpened->data[i]));
    }
    EXPECT_LE(worst, 2);
}

TEST_F(GpuPipelinesTest, ContrastRaisesLocalContrast)
{
    ImagePtr image = fromMat(loadPhoto("coffee.png"));
    ImagePtr raised(image->clone());
    ASSERT_TRUE(runContrastFilter(*raised, 30.0f, 0.75f));
    // Standard deviation of the red channel, as the root of mean square minus squared mean. Equal
    // numbers of 100 and 200 give sqrt(25000 - 22500) = 50.
    auto spread = [] (const SxImageRgbaBytes& img) {
        double sum = 0.0, squares = 0.0;
        const size_t n = img.byteCount() / 4;
        for (size_t i = 0; i < n; ++i)
        {
            sum += img.data[4 * i + 1];
            squares += (double) img.data[4 * i + 1] * img.data[4 * i + 1];
        }
        return std::sqrt(squares / n - (sum / n) * (sum / n));
    };
    EXPECT_GT(spread(*raised), spread(*image) * 1.1);
    for (size_t i = 0; i < image->byteCount(); i += 4)
        ASSERT_EQ(255, raised->data[i]);
}

TEST_F(GpuPipelinesTest, ResizeShrinksLikeOpenCv)
{
    // Shrinking 1600 x 1200 to 200 x 150 is a factor of 8 each way, large enough to tell the two
    // types apart: averaging covers 64 source pixels, while the single sample for destination
    // column 0 falls at 0.5 * 8 - 0.5 = 3.5, between source columns 3 and 4.
    cv::Mat large;
    cv::resize(loadPhoto("astronaut.png"), large, cv::Size(1600, 1200), 0, 0, cv::INTER_LINEAR);

    // Type 2 averages the covered area; type 1 takes one bilinear sample at the
    // centre of each destination pixel.
    const struct { int type; int interpolation; double bound; } cases[] = {
        { 2, cv::INTER_AREA, 2.0 },
        { 1, cv::INTER_LINEAR, 0.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        cv::Mat reference;
        cv::resize(large, reference, cv::Size(200, 150), 0, 0, c.interpolation);
        const ImagePtr expected = fromMat(reference);
        ImagePtr image = fromMat(large);
        ASSERT_TRUE(runResize(*image, 200.0f, 150.0f, c.type));
        ASSERT_EQ(200, image->width);
        ASSERT_EQ(150, image->height);
        EXPECT_TRUE(image->ownsData);
        double total = 0.0;
        for (size_t i = 0; i < image->byteCount(); ++i)
            if (i % 4 != 0)
                total += std::abs((int) image->data[i] - (int) expected->data[i]);
        // Alpha was skipped in the sum, so the divisor counts colour bytes alone: 200 * 150 * 3 =
        // 90000.
        const double meanDifference = total / (double) (image->byteCount() / 4 * 3);
        EXPECT_LT(meanDifference, c.bound);
    }

    // A target width below one pixel is refused, and the refusal must leave both size and bytes
    // alone.
    ImagePtr untouched = makePatternImage(40, 30);
    EXPECT_FALSE(runResize(*untouched, 0.5f, 10.0f, 1));
    EXPECT_TRUE(sameBytes(*makePatternImage(40, 30), *untouched));
}

TEST_F(GpuPipelinesTest, BilateralPassesPingPongBetweenTwoFramebuffers)
{
    // The checks inside use EXPECT because a failing ASSERT returns without a value, which a
    // lambda that returns an image can't do.
    auto run = [] (const SxImageRgbaBytes& image, int passes) {
        auto* filter = new GPUImageSinglePassBilateralFilter();
        filter->init();
        filter->setRadius(7.9f);
        filter->setRangeSigma(10.0f);
        filter->totalPasses = passes;
        EXPECT_EQ(7, filter->radius);
        GLfloat rangeSigma = 0.0f;
        glGetUniformfv(filter->filterProgram->program, filter->rangeSigmaUniform, &rangeSigma);
        EXPECT_FLOAT_EQ(0.905f, rangeSigma);
        // The filter is both first and last of the chain. The result is a separate copy, so the
        // filter can be cleaned up and deleted before it is returned.
        ImagePtr result = runChainOnce(image, filter, filter);
        filter->cleanUp();
        delete filter;
        return result;
    };
    ImagePtr image = makePatternImage(70, 50, true);
    ImagePtr three = run(*image, 3);
    // Three passes inside one filter must equal three runs of one pass, each read back to bytes
    // and uploaded again. With two buffers taking turns, three is the smallest count that writes
    // one of them twice.
    ImagePtr once = run(*run(*run(*image, 1), 1), 1);
    EXPECT_TRUE(sameBytes(*once, *three));
    EXPECT_FALSE(sameBytes(*image, *three));
}
}
