/*
 * Checks the ink-line filter on flat, drawn and photographed input, and separately the recursive
 * gaussian. The filter tests compare the alpha and RGBA entry points with each other, run in
 * place, and with a destination wider than the source. The gaussian is tested in two stages: its
 * coefficients must keep constants, then a whole plane must match a plain column-then-row
 * reference byte for byte. That reference takes its coefficients from the same function as the
 * tested code, so the looser comparison with OpenCV's blur is what ties the plane result to an
 * independent gaussian.
 */
#include "imaging/InkLines.h"

#include "ToolkitTestImages.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>

namespace
{
// Returns the gain for constant input. With every sample equal to 1 the causal recursion settles
// at sum(n) / (1 + sum(d)) and the anti-causal one at sum(m) / (1 + sum(d)); the result is their
// total. One denominator serves both because dc equals d, which the loop checks as it sums.
double constantResponse(double sigma)
{
    double n[5], m[5], d[5], dc[5], e[5], f[5];
    dericheGaussianCoefficients(n, m, d, dc, e, f, sigma);
    EXPECT_EQ(n[4], 0.0);
    // The anti-causal sum starts one sample after the current one, so the centre is counted once,
    // by n[0].
    EXPECT_EQ(m[0], 0.0);
    EXPECT_EQ(d[0], 0.0);
    double numerator = 0.0, denominator = 1.0;
    for (int k = 0; k < 5; ++k)
    {
        numerator += n[k] + m[k];
        EXPECT_EQ(dc[k], d[k]);
        if (k > 0)
            denominator += d[k];
    }
    // The edge factors are the steady response to a constant edge.
    double causalSum = 0.0;
    for (int k = 0; k < 5; ++k)
        causalSum += n[k];
    // At a line end, e[k] times the edge sample replaces d[k] times an output that does not exist,
    // so it has to contain the settled causal output for an input of 1.
    for (int k = 1; k < 5; ++k)
        EXPECT_NEAR(e[k], d[k] * causalSum / denominator, 1e-15);
    return numerator / denominator;
}

}

TEST(InkLines, RecursiveGaussianKeepsConstants)
{
    // Sigma is about 0.601 here. A gain of 1.00144 adds at most 0.37 to a byte (255 * 0.00144), so
    // truncation brings a constant back to itself.
    EXPECT_NEAR(constantResponse(2.0 / std::sqrt(11.0825)), 1.00144, 5e-6);
    EXPECT_NEAR(constantResponse(9.5), 1.00028, 5e-6);
}

TEST(InkLines, FlatImages)
{
    // Constant: every ratio is 1, the light scale 0.25, every pixel 255.
    AlphaPtr flat = filledMask(37, 23, 180), out = filledMask(37, 23, 7);
    // The destination starts at 7, so a pixel that is never written fails the check.
    inkLinesFromAlpha(*flat, *out, 9.0f, 1.0f, 0.15f);
    for (size_t i = 0; i < out->byteCount(); ++i)
        ASSERT_EQ(out->data[i], 255);
    // Black: coarse values below 3.
    AlphaPtr black = filledMask(37, 23, 0);
    // The destination still holds 255 from the first run, so zeros prove that it was written
    // again.
    inkLinesFromAlpha(*black, *out, 9.0f, 1.0f, 0.15f);
    for (size_t i = 0; i < out->byteCount(); ++i)
        ASSERT_EQ(out->data[i], 0);
}

TEST(InkLines, DarkStrokesBecomeLines)
{
    // Wide enough that the line's surroundings stay below the light share.
    AlphaPtr page = filledMask(400, 60, 230);
    // A stroke two pixels wide with value 40 on a ground of 230; setPixel takes the value before
    // the coordinates.
    for (int y = 0; y < 60; ++y)
        for (int x = 39; x <= 40; ++x)
            page->setPixel(40, x, y);
    AlphaPtr out = filledMask(400, 60, 0);
    inkLinesFromAlpha(*page, *out, 9.0f, 1.0f, 0.15f);
    EXPECT_LT(out->getPixel(39, 30), 60);
    EXPECT_LT(out->getPixel(40, 30), 60);
    EXPECT_EQ(out->getPixel(10, 30), 255);
    EXPECT_EQ(out->getPixel(300, 5), 255);
}

TEST(InkLines, VariantsAgree)
{
    const RgbaPtr photo = loadTestPhoto("chelsea.png");
    ASSERT_NE(photo, nullptr);
    // A grey photo: the lightness of R = G = B = v is v.
    RgbaPtr grey(photo->clone());
    AlphaPtr plane(new SxImageAlphaByte(photo->width, photo->height));
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
        {
            // Bits 16 to 23 hold green; that one channel becomes the grey value of both inputs.
            const uint32_t v = (photo->getPixel(x, y) >> 16) & 255u;
            grey->setPixel(SxImageRgbaBytes::packPixel(255, v, v, v), x, y);
            plane->setPixel((uint8_t) v, x, y);
        }
    AlphaPtr fromRgba(new SxImageAlphaByte(photo->width, photo->height));
    AlphaPtr fromAlpha(new SxImageAlphaByte(photo->width, photo->height));
    inkLinesFromRgba(*grey, *fromRgba, 9.0f, 1.0f, 0.2f);
    inkLinesFromAlpha(*plane, *fromAlpha, 9.0f, 1.0f, 0.2f);
    EXPECT_EQ(std::memcmp(fromRgba->data, fromAlpha->data, fromAlpha->byteCount()), 0);

    // In place equals a separate destination.
    inkLinesFromAlpha(*plane, *plane, 9.0f, 1.0f, 0.2f);
    // The in-place run has overwritten plane, so this works only because fromAlpha was computed
    // before it.
    EXPECT_EQ(std::memcmp(plane->data, fromAlpha->data, fromAlpha->byteCount()), 0);

    // Lines on a light ground: about the light share of the pixels is white.
    size_t white = 0, dark = 0;
    for (size_t i = 0; i < fromAlpha->byteCount(); ++i)
    {
        white += fromAlpha->data[i] == 255;
        dark += fromAlpha->data[i] < 128;
    }
    EXPECT_GT(white, fromAlpha->byteCount() / 10);
    EXPECT_GT(dark, fromAlpha->byteCount() / 200);

    // A wider destination receives the rows at its own width.
    AlphaPtr wide = filledMask(photo->width + 5, photo->height, 1);
    inkLinesFromRgba(*grey, *wide, 9.0f, 1.0f, 0.2f);
    for (int y = 0; y < photo->height; y += 37)
    {
        EXPECT_EQ(std::memcmp(wide->rowPointer(y), fromRgba->rowPointer(y), (size_t) photo->width), 0);
        // The five extra columns must keep their fill value of 1.
        EXPECT_EQ(wide->getPixel(photo->width + 2, y), 1);
    }
}

namespace
{
// The one-line recursion as written: causal and anti-causal sums with the edge
// samples repeated and the steady edge responses for missing outputs.
void referenceLine(std::vector<double>& line, double sigma)
{
    double n[5], m[5], d[5], dc[5], e[5], f[5];
    dericheGaussianCoefficients(n, m, d, dc, e, f, sigma);
    const int len = (int) line.size();
    // Clamping the index repeats the first and last samples beyond the ends, so lines shorter than
    // the recursion also work.
    auto x = [&](int i) { return line[(size_t) std::min(std::max(i, 0), len - 1)]; };
    std::vector<double> forward((size_t) len), backward((size_t) len);
    for (int i = 0; i < len; ++i)
    {
        double v = 0.0;
        for (int k = 0; k <= 4; ++k)
            v += n[k] * x(i - k);
        // Outputs before the start do not exist; the edge factor times the first sample stands in
        // for them. Ascending order guarantees that the others are already computed.
        for (int k = 1; k <= 4; ++k)
            v -= i - k >= 0 ? d[k] * forward[(size_t) (i - k)] : e[k] * line[0];
        forward[(size_t) i] = v;
    }
    for (int i = len - 1; i >= 0; --i)
    {
        double v = 0.0;
        for (int k = 1; k <= 4; ++k)
            v += m[k] * x(i + k);
        for (int k = 1; k <= 4; ++k)
            v -= i + k < len ? dc[k] * backward[(size_t) (i + k)] : f[k] * line[(size_t) len - 1];
        backward[(size_t) i] = v;
    }
    // The line is overwritten only now because both recursions read the original samples. Clamping
    // and truncating mimics storing bytes between the column and row passes.
    for (int i = 0; i < len; ++i)
        line[(size_t) i] = std::trunc(std::min(255.0, std::max(0.0, forward[(size_t) i] + backward[(size_t) i])));
}
}

TEST(InkLines, RecursiveGaussianPlane)
{
    AlphaPtr grey = loadTestPhotoGrey("coffee.png");
    ASSERT_NE(grey, nullptr);
    const int w = 150, h = 97; // odd sizes: partial strips of columns
    for (double sigma : { 2.0 / std::sqrt(11.0825), 3.0, 10.0 })
    {
        std::vector<uint8_t> plane((size_t) w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                plane[(size_t) y * w + x] = grey->getPixel(x * 3, y * 3);

        std::vector<double> expected(plane.begin(), plane.end());
        // Columns go first, then rows. The truncation between the passes makes the order matter
        // for an exact match.
        for (int x = 0; x < w; ++x)
        {
            std::vector<double> column((size_t) h);
            for (int y = 0; y < h; ++y)
                column[(size_t) y] = expected[(size_t) y * w + x];
            referenceLine(column, sigma);
            for (int y = 0; y < h; ++y)
                expected[(size_t) y * w + x] = column[(size_t) y];
        }
        for (int y = 0; y < h; ++y)
        {
            std::vector<double> row(expected.begin() + y * w, expected.begin() + (y + 1) * w);
            referenceLine(row, sigma);
            std::copy(row.begin(), row.end(), expected.begin() + y * w);
        }

        // This Mat is a view of plane's memory, not a copy, so the OpenCV blur has to run before
        // recursiveGaussianPlane overwrites the bytes.
        const cv::Mat original(h, w, CV_8UC1, plane.data());
        cv::Mat gaussian;
        // An empty kernel size lets OpenCV derive it from sigma, and the replicated border matches
        // the repeated edge samples of the recursion.
        cv::GaussianBlur(original, gaussian, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        recursiveGaussianPlane(plane.data(), w, h, sigma);
        double difference = 0.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                ASSERT_EQ(plane[(size_t) y * w + x], expected[(size_t) y * w + x]) << sigma << " at " << x << "," << y;
                difference += std::abs((int) plane[(size_t) y * w + x] - (int) gaussian.at<uint8_t>(y, x));
            }
        // Close to a true gaussian (bytes are truncated after each pass).
        EXPECT_LT(difference / (w * h), 1.5) << sigma;
    }
}
