/*
 * Checks the mask helpers against independent calculations. The edge and detail maps must equal,
 * byte for byte, what a chain of OpenCV calls makes from the same photograph; the signature is
 * recomputed sample by sample, and a brush stamp is predicted for each mask pixel. A change to a
 * threshold, kernel size, sample position or rounding in the helpers therefore has to be repeated
 * here.
 */
#include "common/TestSupport.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/SxBrush.h"
#include "tools/SelectiveMaskMaps.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cstring>

namespace
{
SxImageRgbaBytes loadPhoto(const char* name)
{
    const juce::Image image = juce::ImageFileFormat::loadFrom(testsupport::testDataFolder().getChildFile(name));
    return SxImageRgbaBytes(image);
}

// The photograph as OpenCV's grey image, built pixel by pixel.
cv::Mat referenceGrey(const SxImageRgbaBytes& photo)
{
    cv::Mat bgr(photo.height, photo.width, CV_8UC3);
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x)
        {
            // Blue sits in the top byte, then green, then red; the lowest byte is not used. The
            // order matters because the grey conversion weighs the three channels differently.
            const uint32_t p = photo.getPixel(x, y);
            bgr.at<cv::Vec3b>(y, x) = cv::Vec3b((uint8_t) (p >> 24), (uint8_t) (p >> 16), (uint8_t) (p >> 8));
        }
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

// Compares row by row, since the rows of the two images need not be equally far apart in memory.
// The map sets the size, so an empty map would match anything; the tests check the photograph's
// width first.
bool sameBytes(const cv::Mat& expected, const SxImageAlphaByte& map)
{
    for (int y = 0; y < map.height; ++y)
        if (std::memcmp(expected.ptr<uint8_t>(y), map.rowPointer(y), (size_t) map.width) != 0)
            return false;
    return true;
}
}

TEST(SelectiveMaskMaps, EdgeAndDetailMapsMatchOpenCv)
{
    const SxImageRgbaBytes photo = loadPhoto("chelsea.png");
    ASSERT_GT(photo.width, 0);
    const cv::Mat grey = referenceGrey(photo);

    cv::Mat edges;
    // Gradients above 200 start an edge, and those between 100 and 200 count only when connected
    // to one. The dilation then widens each edge pixel by two pixels on every side.
    cv::Canny(grey, edges, 100, 200, 3, false);
    cv::dilate(edges, edges, cv::getStructuringElement(cv::MORPH_RECT, { 5, 5 }));
    SxImageAlphaByte edgeMap(photo.width, photo.height);
    makeEdgeMap(&photo, &edgeMap);
    EXPECT_TRUE(sameBytes(edges, edgeMap));

    cv::Mat laplacian, energy, stretched, detail;
    // Float output keeps negative responses, and squaring makes -30 and 30 both count as 900.
    // After averaging, the stretch to 0-255 makes the threshold relative to the photograph's own
    // range: 41 becomes 255, 40 becomes 0. The closing fills small gaps.
    cv::Laplacian(grey, laplacian, CV_32F, 1);
    cv::multiply(laplacian, laplacian, energy);
    cv::blur(energy, energy, { 31, 31 });
    cv::normalize(energy, stretched, 0, 255, cv::NORM_MINMAX, CV_8U);
    cv::threshold(stretched, detail, 40, 255, cv::THRESH_BINARY);
    cv::morphologyEx(detail, detail, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, { 9, 9 }));
    SxImageAlphaByte detailMap(photo.width, photo.height);
    makeDetailMap(&photo, &detailMap);
    EXPECT_TRUE(sameBytes(detail, detailMap));

    // Both maps hold only 0 and 255, and both kinds of pixel.
    for (const SxImageAlphaByte* map : { &edgeMap, &detailMap })
    {
        int on = 0;
        for (size_t i = 0; i < map->byteCount(); ++i)
        {
            ASSERT_TRUE(map->data[i] == 0 || map->data[i] == 255);
            on += map->data[i] == 255;
        }
        EXPECT_GT(on, 0);
        EXPECT_LT(on, (int) map->byteCount());
    }

    // A target of another size, or none, is left alone.
    SxImageAlphaByte other(photo.width - 1, photo.height);
    // A map holds only 0 and 255, so a surviving 7 shows that nothing was written or cleared here.
    other.data[0] = 7;
    makeEdgeMap(&photo, &other);
    makeDetailMap(&photo, &other);
    makeDetailMap(nullptr, &other);
    makeEdgeMap(&photo, nullptr);
    EXPECT_EQ(other.data[0], 7);
    EXPECT_EQ(other.data[1], 0);
}

TEST(SelectiveMaskMaps, SignatureIsFnv1aOfSixtyFourBySixtyFourSamples)
{
    const SxImageRgbaBytes photo = loadPhoto("coffee.png");
    ASSERT_GT(photo.width, 0);
    // FNV-1a, 32 bits: offset basis 2166136261, prime 16777619.
    uint64_t h = 2166136261u;
    // The 64-bit product cannot overflow, and the mask brings it back to 32 bits. Each value is
    // mixed in whole, not byte by byte.
    const auto step = [&h](uint64_t value) { h = ((h ^ value) * 16777619u) & 0xffffffffu; };
    step((uint32_t) photo.width);
    step((uint32_t) photo.height);
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j)
        {
            // Samples lie at cell centres: a width of 640 gives columns 5, 15 and so on up to 635.
            const int x = (int) std::floor((j + 0.5) * photo.width / 64.0);
            const int y = (int) std::floor((i + 0.5) * photo.height / 64.0);
            const uint32_t p = photo.getPixel(x, y);
            step((p >> 8) & 0xff);
            step((p >> 16) & 0xff);
            step((p >> 24) & 0xff);
        }
    // Dropping the top bit keeps the result non-negative. Zero is what an empty or null image
    // gives.
    EXPECT_EQ(computeImageSignature(&photo), (int32_t) (h & 0x7fffffffu));
    EXPECT_NE(computeImageSignature(&photo), 0);

    SxImageRgbaBytes empty(0, 0);
    EXPECT_EQ(computeImageSignature(&empty), 0);
    EXPECT_EQ(computeImageSignature(nullptr), 0);
}

TEST(SelectiveMaskMaps, StampsWriteTheValueWhereTheDabIsAbove24)
{
    SxBrush brush(9.0f, 0.65f, 1.0f);
    const SxImageAlphaByte* dab = brush.scaledDab(1.0f);
    ASSERT_EQ(dab->width, 9);
    SxImageAlphaByte mask(20, 12);
    // Filling with 200, above the stamped 128, shows that the stamp replaces values and does not
    // keep the larger one.
    std::memset(mask.data, 200, mask.byteCount());
    // Half the dab hangs over the left edge.
    stampMaskValue(&mask, SxStrokePoint(1.0f, 5.0f), 128, &brush);
    // The casts truncate towards zero: -3.5 becomes -3, where rounding down would give -4, and 0.5
    // becomes 0. The dab thus spans columns -3 to 5 and rows 0 to 8.
    const int x0 = (int) (1.0f - 4.5f), y0 = (int) (5.0f - 4.5f);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            const int dx = x - x0, dy = y - y0;
            const bool under = dx >= 0 && dx < 9 && dy >= 0 && dy < 9 && dab->getPixel(dx, dy) > 24;
            EXPECT_EQ(mask.getPixel(x, y), under ? 128 : 200) << x << ", " << y;
        }
}
