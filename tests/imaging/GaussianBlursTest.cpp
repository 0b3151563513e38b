/*
 * Checks the blur, sharpen and unsharp functions, mostly byte for byte, against reference versions
 * built from the same input. Line filters or OpenCV passes make a reference blur, then highBoost
 * or a local float formula combines it with the source. Rounding is part of what is tested, so the
 * integer divisions, truncating casts and float steps in the references must keep their exact
 * form. In-place calls run after the comparisons that still need the untouched source.
 */
#include "imaging/Blurs.h"

#include "ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace imagingtest;

namespace
{
// Taps of the mask gaussian written from their definition.
std::vector<int> maskTaps(double radius)
{
    // The gaussian falls to 1/255 at distance a, so L is a rounded up. Radius 1 gives a = 2.35, L
    // = 3 and 7 taps; 255 * exp(-1 / 0.9966) = 93.5 is cut to 93.
    const double a = std::fabs(radius * (double) 1.35f) + 1.0;
    const double sigma = std::sqrt(a * a / (2.0 * std::log(255.0)));
    const double v = 2.0 * sigma * sigma;
    const int L = (int) std::ceil(std::sqrt(std::log(255.0) * v));
    std::vector<int> taps((size_t) (2 * L + 1));
    for (int i = -L; i <= L; ++i)
        taps[(size_t) (i + L)] = i == 0 ? 255 : (int) (255.0 * std::exp(-(double) (i * i) / v));
    return taps;
}

// Columns then rows, each an OpenCV correlation with replicated ends followed
// by the integer division by the tap total.
cv::Mat referenceMaskGaussian(const cv::Mat& mask, double radius)
{
    const std::vector<int> taps = maskTaps(radius);
    // The divisor is the sum of the truncated taps, 449 for radius 1, so a flat area comes back
    // unchanged.
    int total = 0;
    for (int t : taps)
        total += t;
    cv::Mat kernel((int) taps.size(), 1, CV_64F);
    for (size_t i = 0; i < taps.size(); ++i)
        kernel.at<double>((int) i) = taps[i];
    auto pass = [&](const cv::Mat& in, const cv::Mat& k) {
        cv::Mat in64, sums;
        in.convertTo(in64, CV_64F);
        cv::filter2D(in64, sums, CV_64F, k, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        cv::Mat out(in.size(), CV_8UC1);
        // llround restores the exact integer sum after the double arithmetic; the division then
        // drops the fraction, so 255 * 93 / 449 = 52.8 gives 52.
        for (int y = 0; y < in.rows; ++y)
            for (int x = 0; x < in.cols; ++x)
                out.at<uint8_t>(y, x) = (uint8_t) ((long long) std::llround(sums.at<double>(y, x)) / total);
        return out;
    };
    // The first pass stores truncated bytes, so merging the passes into one kernel or swapping
    // them could change the result.
    return pass(pass(mask, kernel), kernel.t());
}

// Six filled discs of radius 5 to 34, later ones painted over earlier ones, leave long runs of
// equal values.
cv::Mat blobMask(int w, int h, unsigned seed)
{
    cv::Mat mask(h, w, CV_8UC1, cv::Scalar(0));
    std::mt19937 rng(seed);
    for (int i = 0; i < 6; ++i)
        cv::circle(mask, cv::Point((int) (rng() % (unsigned) w), (int) (rng() % (unsigned) h)),
                   (int) (5 + rng() % 30), cv::Scalar((double) (rng() % 256)), cv::FILLED);
    return mask;
}

// The sampled gaussian kernel from its definition.
std::vector<double> sampledTaps(double sigma)
{
    // Sigma is widened by 1 and the kernel reaches two widened sigmas: sigma 2 gives s = 3, h = 6,
    // t = 6 and 13 taps.
    const double s = std::fabs(sigma) + 1.0, h = 2.0 * s;
    const int c = 2 * (int) std::ceil(h - 0.5) + 1, t = c / 2;
    std::vector<double> w((size_t) c);
    double total = 0.0;
    for (int i = -t; i <= t; ++i)
    {
        double sum = 0.0;
        // The centre tap averages 51 samples from -0.5 to 0.5. The others skip j = 0, the border
        // point shared with the pixel nearer the centre, and average 50.
        const int first = i == 0 ? 0 : 1;
        for (int j = first; j <= 50; ++j)
        {
            const double x = i == 0 ? -0.5 + 0.02 * j : std::abs(i) - 0.5 + 0.02 * j;
            if (x <= h)
                sum += std::exp(-x * x / (2.0 * s * s));
        }
        // Samples past h add nothing but still count in the divisor. With sigma 2 the tap at 6
        // spans 5.5 to 6.5, and only its inner half contributes.
        w[(size_t) (i + t)] = sum / (i == 0 ? 51.0 : 50.0);
        total += w[(size_t) (i + t)];
    }
    for (double& v : w)
        v /= total;
    return w;
}

// One line of the RGBA gaussian: renormalised at the ends, rounded half up.
void gaussianLine(const std::vector<double>& w, const uint8_t* in, uint8_t* out, int n, int stride)
{
    const int t = (int) w.size() / 2;
    for (int m = 0; m < n; ++m)
        for (int c = 0; c < 4; ++c)
        {
            // weight is the part of the kernel that lies inside the line. Dividing by it keeps a
            // flat line flat near the ends, even if the line is shorter than the kernel. stride is
            // the byte distance between neighbouring pixels, so rows and columns share this code.
            double sum = 0.0, weight = 0.0;
            for (int j = -t; j <= t; ++j)
                if (m + j >= 0 && m + j < n)
                {
                    sum += w[(size_t) (j + t)] * in[(m + j) * stride + c];
                    weight += w[(size_t) (j + t)];
                }
            out[m * stride + c] = (uint8_t) (int) (sum / weight + 0.5);
        }
}

// One line of three boxes: window o - before .. o + after clipped,
// (sum + count / 2) / count.
void boxLine(const uint8_t* in, uint8_t* out, int n, int stride, int before, int after)
{
    for (int m = 0; m < n; ++m)
        for (int c = 0; c < 4; ++c)
        {
            // Near an end, count is the number of pixels really in the window: with before = after
            // = 2 and m = 0 it is 3. Adding half of it rounds the mean to nearest.
            int sum = 0, count = 0;
            for (int j = std::max(0, m - before); j <= std::min(n - 1, m + after); ++j)
            {
                sum += in[j * stride + c];
                ++count;
            }
            out[m * stride + c] = (uint8_t) ((sum + count / 2) / count);
        }
}

// Rows, then columns, with the line filter given.
template <typename LineFilter>
cv::Mat separable(const cv::Mat& image, LineFilter filter)
{
    cv::Mat rows = image.clone(), out = image.clone();
    for (int y = 0; y < image.rows; ++y)
        filter(image.ptr<uint8_t>(y), rows.ptr<uint8_t>(y), image.cols, 4);
    // The column pass steps from row to row by this many bytes, which holds because clone() stores
    // its rows without gaps.
    const int stride = image.cols * 4;
    for (int x = 0; x < image.cols; ++x)
        filter(rows.ptr<uint8_t>(0) + x * 4, out.ptr<uint8_t>(0) + x * 4, image.rows, stride);
    return out;
}

cv::Mat referenceGaussianRgba(const cv::Mat& image, double sigma)
{
    if (sigma < 10.0)
    {
        const std::vector<double> w = sampledTaps(sigma);
        return separable(image, [&](const uint8_t* in, uint8_t* out, int n, int stride) {
            gaussianLine(w, in, out, n, stride);
        });
    }
    // Sigma 10 gives 18.8 + 0.5, so d = 19; sigma 14 gives 26.3 + 0.5, so d = 26 and the even
    // branch runs.
    const int d = (int) (3.0 * sigma * std::sqrt(2.0 * M_PI) / 4.0 + 0.5);
    return separable(image, [&](const uint8_t* in, uint8_t* out, int n, int stride) {
        std::vector<uint8_t> a((size_t) n * (size_t) stride), b((size_t) n * (size_t) stride);
        if (d % 2 == 1)
        {
            boxLine(in, a.data(), n, stride, d / 2, d / 2);
            boxLine(a.data(), b.data(), n, stride, d / 2, d / 2);
            boxLine(b.data(), out, n, stride, d / 2, d / 2);
        }
        else
        {
            // An even width has no middle pixel. The first box leans half a pixel forward and the
            // second half a pixel back, so the shifts cancel; the third is d + 1 wide and centred.
            // For d = 26 the widths are 26, 26 and 27.
            boxLine(in, a.data(), n, stride, d / 2 - 1, d / 2);
            boxLine(a.data(), b.data(), n, stride, d / 2, d / 2 - 1);
            boxLine(b.data(), out, n, stride, d / 2, d / 2);
        }
    });
}

// Amount -1 yields the blurred bytes, 0 the source, and positive amounts push away from the blur.
// The cast drops the fraction before the clamp. All channels are treated alike, and both images
// must have no gaps between rows, as data is indexed as one flat array.
cv::Mat highBoost(const cv::Mat& source, const cv::Mat& blurred, double amount)
{
    cv::Mat out = source.clone();
    for (size_t i = 0; i < out.total() * (size_t) out.channels(); ++i)
    {
        const double v = source.data[i] + (source.data[i] - (double) blurred.data[i]) * amount;
        out.data[i] = (uint8_t) std::clamp((int) v, 0, 255);
    }
    return out;
}
}

TEST(GaussianBlurAlpha, RadiusOneUsesTheListedTaps)
{
    // The taps add up to 449, so the lone 255 spreads to 255 * 255 / 449 = 144, 255 * 93 / 449 =
    // 52 and 255 * 4 / 449 = 2. The mask is one pixel wide, so the row pass sees only replicated
    // values and changes nothing.
    EXPECT_EQ(maskTaps(1.0), (std::vector<int> { 0, 4, 93, 255, 93, 4, 0 }));
    SxImageAlphaByte column(1, 11);
    column.setPixel(255, 0, 5);
    gaussianBlurAlpha(column, 1.0);
    const int expected[11] = { 0, 0, 0, 2, 52, 144, 52, 2, 0, 0, 0 };
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(column.getPixel(0, y), expected[y]) << y;
}

TEST(GaussianBlurAlpha, MatchesTwoOpenCvPassesWithTheTaps)
{
    // Noise (filtered directly), blobs (filtered through runs of equal
    // values) and a wide kernel (columns through the transposed mask).
    struct Case { int w, h; double radius; bool blobs; };
    // Radius 70 makes 193 taps for a 50 x 40 mask, so every window runs past both ends and leans
    // on the replicated edge values.
    const Case cases[] = { { 90, 70, 1.0, false }, { 120, 80, 3.7, false }, { 200, 150, 12.0, true },
                           { 160, 120, 8.5, true }, { 110, 90, 55.0, true }, { 50, 40, 70.0, false },
                           { 1, 30, 4.0, false } };
    unsigned seed = 3;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " radius " << c.radius);
        cv::Mat input;
        if (c.blobs)
            input = blobMask(c.w, c.h, seed++);
        else
        {
            input = cv::Mat(c.h, c.w, CV_8UC1);
            fillRandom(input.data, input.total(), seed++);
        }
        SxImageAlphaByte mask(c.w, c.h);
        std::memcpy(mask.data, input.data, input.total());
        gaussianBlurAlpha(mask, c.radius);
        EXPECT_TRUE(sameBytes(matOf(mask), referenceMaskGaussian(input, c.radius)));
    }
}

TEST(GaussianBlurAlpha, FlatMasksAndZeroRadiusStay)
{
    SxImageAlphaByte flat(40, 30);
    std::memset(flat.data, 77, flat.byteCount());
    gaussianBlurAlpha(flat, 6.0);
    for (size_t i = 0; i < flat.byteCount(); ++i)
        ASSERT_EQ(flat.data[i], 77);
    auto noise = randomAlpha(20, 20, 9);
    SxImageAlphaByte copy(*noise);
    // Neither call may change the mask. maskTaps uses the magnitude of the radius, so -2 put
    // through it would blur like 2.
    gaussianBlurAlpha(*noise, 0.0);
    gaussianBlurAlpha(*noise, -2.0);
    EXPECT_EQ(std::memcmp(noise->data, copy.data, copy.byteCount()), 0);
}

TEST(GaussianBlurRgba, SampledAndBoxKernelsMatchTheirDefinitions)
{
    for (double sigma : { 0.65, 2.0, 4.3, 9.99, 10.0, 14.0 })
    {
        SCOPED_TRACE(sigma);
        SxImageRgbaBytes* source = randomRgba(150, 97, (unsigned) (sigma * 100));
        SxImageRgbaBytes out(150, 97);
        // Amount -1 reduces source + (source - blurred) * amount to the blur alone.
        gaussianBlurRgba(out, *source, sigma, -1.0);
        const cv::Mat blurred = referenceGaussianRgba(matOf(*source), sigma);
        EXPECT_TRUE(sameBytes(matOf(out), blurred));

        gaussianBlurRgba(out, *source, sigma, 0.8);
        EXPECT_TRUE(sameBytes(matOf(out), highBoost(matOf(*source), blurred, 0.8)));
        // Comes last because it overwrites the source that the references above are computed from.
        gaussianBlurRgba(*source, *source, sigma, 0.8);
        EXPECT_TRUE(sameBytes(matOf(*source), matOf(out)));
        source->release();
    }
}

TEST(GaussianBlurRgba, AmountZeroCopiesAndShortLinesRenormalise)
{
    SxImageRgbaBytes* source = randomRgba(37, 5, 77);
    SxImageRgbaBytes out(37, 5);
    gaussianBlurRgba(out, *source, 3.0, 0.0);
    EXPECT_EQ(std::memcmp(out.data, source->data, source->byteCount()), 0);
    // Every column is shorter than the 19-tap kernel, and than the boxes of sigma 14.
    for (double sigma : { 3.0, 14.0, 30.0 })
    {
        gaussianBlurRgba(out, *source, sigma, -1.0);
        EXPECT_TRUE(sameBytes(matOf(out), referenceGaussianRgba(matOf(*source), sigma))) << sigma;
    }
    source->release();
}

TEST(Sharpening, HighBoostOnTheBoxBlur)
{
    SxImageRgbaBytes* source = randomRgba(60, 45, 5);
    const cv::Mat s = matOf(*source);
    SxImageRgbaBytes out(60, 45);
    sharpenRgba(out, *source, 0.6, 1.3); // trunc(1.05 + 0.5) = 1
    EXPECT_TRUE(sameBytes(matOf(out), highBoost(s, referenceBox(s, 1), 1.3)));
    // Radius 0.5 gives 0.875, and 0.875 + 0.5 would truncate to box radius 1. The unchanged output
    // therefore requires the limit to be applied before the rounding.
    for (double radius : { 0.2, 0.5 }) // 0.35 and 0.875: below 1, the box blur copies
    {
        sharpenRgba(out, *source, radius, 3.0);
        EXPECT_TRUE(sameBytes(matOf(out), s));
    }
    sharpenRgba(out, *source, 2.0, 0.7); // box radius trunc(3.5 + 0.5) = 4
    EXPECT_TRUE(sameBytes(matOf(out), highBoost(s, referenceBox(s, 4), 0.7)));
    sharpenRgba(*source, *source, 2.0, 0.7);
    EXPECT_TRUE(sameBytes(matOf(*source), matOf(out)));
    source->release();

    auto mask = randomAlpha(50, 40, 6);
    const cv::Mat m = matOf(*mask).clone();
    SxImageAlphaByte maskOut(50, 40);
    sharpenAlpha(maskOut, *mask, 1.0, 2.0);
    EXPECT_TRUE(sameBytes(matOf(maskOut), highBoost(m, referenceBox(m, 2), 2.0)));
    sharpenAlpha(*mask, *mask, 1.0, 2.0);
    EXPECT_TRUE(sameBytes(matOf(*mask), matOf(maskOut)));

    // A white pixel beside black saturates on both sides.
    SxImageRgbaBytes edge(8, 1);
    for (int x = 4; x < 8; ++x)
        edge.setPixel(0xFFFFFFFFu, x, 0);
    SxImageRgbaBytes sharp(8, 1);
    sharpenRgba(sharp, edge, 1.0, 1.0);
    // With box radius 2, pixel 3 has two white pixels among the five in its window: the blur is
    // 102, and 0 - 102 clamps to 0. Pixel 4 has three: the blur is 153, and 255 + 102 clamps to
    // 255. The shift drops the low byte.
    EXPECT_EQ(sharp.getPixel(3, 0) >> 8, 0u);
    EXPECT_EQ(sharp.getPixel(4, 0) >> 8, 0xFFFFFFu);
}

TEST(UnsharpMasks, BlendRoundedAndCeilingRadii)
{
    SxImageRgbaBytes* source = randomRgba(55, 44, 12);
    const cv::Mat s = matOf(*source);
    // Unlike highBoost, this works in float and copies byte 0 of each pixel from the source, so
    // only the other three bytes are sharpened.
    auto expectColour = [&](const cv::Mat& blurred, float amount) {
        cv::Mat out = s.clone();
        for (size_t i = 0; i < out.total() * 4; ++i)
        {
            const float v = ((float) s.data[i] - (float) blurred.data[i]) * amount + (float) s.data[i];
            out.data[i] = i % 4 == 0 ? s.data[i] : (uint8_t) std::clamp((int) v, 0, 255);
        }
        return out;
    };
    SxImageRgbaBytes out(55, 44);
    unsharpMaskFractional(out, *source, 1.2f, 2.3f); // 0.3 blur(3) + 0.7 blur(2)
    // The subtraction and addition are kept as written because their float result differs from
    // 0.3f in the last bits.
    const float f = 2.3f - 3.0f + 1.0f;
    EXPECT_TRUE(sameBytes(matOf(out), expectColour(referenceMix(referenceBox(s, 2), referenceBox(s, 3), f), 1.2f)));
    // 2.7 rounds to 3 and its ceiling is 3 too, so both blurs of the blend are the same.
    unsharpMaskFractional(out, *source, 1.2f, 2.7f); // blur(3) with itself
    EXPECT_TRUE(sameBytes(matOf(out), expectColour(referenceBox(s, 3), 1.2f)));
    unsharpMaskFractional(out, *source, 0.9f, 0.4f); // 0.4 blur(1) + 0.6 source
    for (float radius : { 0.0f, 3.5f })
    {
        unsharpMaskFractional(out, *source, 0.0f, radius);
        EXPECT_TRUE(sameBytes(matOf(out), s));
    }
    unsharpMaskFractional(out, *source, 1.0f, 0.0f);
    EXPECT_TRUE(sameBytes(matOf(out), s));
    SxImageRgbaBytes inPlace(*source);
    unsharpMaskFractional(inPlace, inPlace, 1.2f, 2.3f);
    unsharpMaskFractional(out, *source, 1.2f, 2.3f);
    EXPECT_TRUE(sameBytes(matOf(inPlace), matOf(out)));
    source->release();

    // Mask form: 1/256 blend steps; a step edge overshoots on both sides.
    SxImageAlphaByte step(20, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
            step.setPixel(x < 10 ? 50 : 200, x, y);
    SxImageAlphaByte sharp(20, 3);
    unsharpMaskAlphaFractional(sharp, step, 1.0f, 2.3f);
    EXPECT_LT(sharp.getPixel(9, 1), 50);
    EXPECT_GT(sharp.getPixel(10, 1), 200);
    // Pixel 0 is more than 3 columns from the edge, so its blur is 50 and nothing is added.
    EXPECT_EQ(sharp.getPixel(0, 1), 50);
    // A mask of many row runs and a million bytes as well as a small one.
    for (const auto& [width, height] : { std::pair<int, int> { 30, 30 }, { 1200, 900 } })
    {
        auto mask = randomAlpha(width, height, 8);
        const cv::Mat m = matOf(*mask).clone();
        SxImageAlphaByte maskOut(width, height);
        unsharpMaskAlphaFractional(maskOut, *mask, 2.2f, 1.3f);
        const int w = (int) ((1.3f - 2.0f + 1.0f) * 256.0f);
        const cv::Mat b1 = referenceBox(m, 1), b2 = referenceBox(m, 2);
        for (int i = 0; i < width * height; ++i)
        {
            // Radius 1.3 makes w = 76, cut from 76.8. Blurs of 100 and 60 then blend to (100 * 76
            // + 60 * 180 + 127) >> 8 = 72.
            const int u = (b2.data[i] * w + b1.data[i] * (256 - w) + 127) >> 8;
            const float v = ((float) m.data[i] - (float) u) * 2.2f + (float) m.data[i];
            ASSERT_EQ(maskOut.data[i], std::clamp((int) v, 0, 255)) << width << " x " << height << " at " << i;
        }
    }
}

// Images of a million bytes and more take the integer form of the byte
// recipes: every amount gives the recipe's bytes, or falls back to it.
TEST(Sharpening, LargeImagesKeepTheRecipes)
{
    SxImageRgbaBytes* source = randomRgba(640, 420, 31);
    const cv::Mat s = matOf(*source);
    const cv::Mat box4 = referenceBox(s, 4), box3 = referenceBox(s, 3), box2 = referenceBox(s, 2);
    SxImageRgbaBytes out(640, 420);
    for (const double amount : { 0.8, 0.7, 1.3, 2.0, 0.37, 0.0 })
    {
        sharpenRgba(out, *source, 2.0, amount);
        EXPECT_TRUE(sameBytes(matOf(out), highBoost(s, box4, amount))) << amount;
    }
    // The blurs do not depend on the amount, so one blend serves all amounts of the loop below.
    const cv::Mat mixed = referenceMix(box2, box3, 2.3f - 3.0f + 1.0f);
    for (const float amount : { 1.2f, 0.9f, 1.6f, 0.5f })
    {
        cv::Mat expected = s.clone();
        for (size_t i = 0; i < expected.total() * 4; ++i)
        {
            const float v = ((float) s.data[i] - (float) mixed.data[i]) * amount + (float) s.data[i];
            expected.data[i] = i % 4 == 0 ? s.data[i] : (uint8_t) std::clamp((int) v, 0, 255);
        }
        unsharpMaskFractional(out, *source, amount, 2.3f);
        EXPECT_TRUE(sameBytes(matOf(out), expected)) << amount;
    }
    source->release();
}
