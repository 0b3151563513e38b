/*
 * Turns a photograph into maps of 0 and 255 and draws brush dabs and curves into such masks. The
 * two map makers share greyOf for the colour conversion and viewOf to let OpenCV write straight
 * into the target. That works only when the target already has the photograph's size, which
 * sameSize checks first. The signature reduces the photograph to one number from a fixed grid of
 * samples, so its cost does not grow with the picture.
 */
#include "tools/SelectiveMaskMaps.h"

#include "core/Geometry.h"
#include "imaging/Brushes.h"
#include "imaging/SxBrush.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace
{
// The pointers are tested before they are followed, and empty pictures are refused along with
// targets of another size.
bool sameSize(const SxImageRgbaBytes* photograph, const SxImageAlphaByte* target)
{
    return photograph != nullptr && target != nullptr && photograph->data != nullptr && target->data != nullptr
           && photograph->width > 0 && photograph->height > 0 && target->width == photograph->width
           && target->height == photograph->height;
}

// The photograph (A, R, G, B bytes) as blue, green, red, then grey, a band
// of rows at a time so that the colour matrix stays small.
cv::Mat greyOf(const SxImageRgbaBytes& photograph)
{
    constexpr int bandRows = 64;
    const int w = photograph.width, h = photograph.height;
    cv::Mat grey(h, w, CV_8UC1);
    // Sized for one band and reused; the last band may be shorter. A height of 150 is done as 64,
    // 64 and 22 rows.
    cv::Mat bgr(std::min(bandRows, h), w, CV_8UC3);
    // Pairs of source and destination channel: 3 to 0 for blue, 2 to 1 for green, 1 to 2 for red.
    // Channel 0, the alpha, is left out.
    const int fromTo[] = { 3, 0, 2, 1, 1, 2 };
    for (int y0 = 0; y0 < h; y0 += bandRows)
    {
        const int rows = std::min(bandRows, h - y0);
        // Wraps the photograph's rows without copying. No row step is given, so the rows must
        // follow one another without padding.
        const cv::Mat argb(rows, w, CV_8UC4, photograph.rowPointer(y0));
        cv::Mat band = bgr.rowRange(0, rows);
        cv::mixChannels(&argb, 1, &band, 1, fromTo, 3);
        cv::Mat greyRows = grey.rowRange(y0, y0 + rows);
        cv::cvtColor(band, greyRows, cv::COLOR_BGR2GRAY);
    }
    return grey;
}

// The target's own pixels as an OpenCV matrix, so results land in it directly.
cv::Mat viewOf(SxImageAlphaByte& target)
{
    return cv::Mat(target.height, target.width, CV_8UC1, target.data);
}
}

void makeEdgeMap(const SxImageRgbaBytes* photograph, SxImageAlphaByte* target)
{
    if (! sameSize(photograph, target))
        return;
    // The header already has the size and type of the result, so OpenCV keeps its buffer and the
    // edges land in the target. A mismatch would make it allocate a new one and leave the target
    // unchanged.
    cv::Mat edges = viewOf(*target);
    cv::Canny(greyOf(*photograph), edges, 100.0, 200.0, 3, false);
    cv::dilate(edges, edges, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)), cv::Point(-1, -1), 1,
               cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
}

void makeDetailMap(const SxImageRgbaBytes* photograph, SxImageAlphaByte* target)
{
    if (! sameSize(photograph, target))
        return;
    // One float buffer carries the Laplacian, its square and their average (the
    // operations work in place); the 8-bit steps work in the target itself.
    cv::Mat energy;
    // Float output keeps negative responses and values above 255, which eight bits would cut off
    // before squaring.
    cv::Laplacian(greyOf(*photograph), energy, CV_32F, 1, 1.0, 0.0, cv::BORDER_DEFAULT);
    cv::multiply(energy, energy, energy, 1.0);
    cv::boxFilter(energy, energy, -1, cv::Size(31, 31), cv::Point(-1, -1), true, cv::BORDER_DEFAULT);
    cv::Mat detail = viewOf(*target);
    // The stretch makes the threshold relative to the photograph: after it, 40 of 255 is about 16
    // % of the range between the weakest and the strongest average.
    cv::normalize(energy, detail, 0.0, 255.0, cv::NORM_MINMAX, CV_8U);
    cv::threshold(detail, detail, 40.0, 255.0, cv::THRESH_BINARY);
    cv::morphologyEx(detail, detail, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(9, 9)),
                     cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
}

void stampMaskValue(SxImageAlphaByte* image, const SxStrokePoint& point, uint8_t value, SxBrush* brush)
{
    if (image == nullptr || brush == nullptr || image->data == nullptr)
        return;
    const SxImageAlphaByte* dab = brush->scaledDab(1.0f);
    if (dab == nullptr || dab->data == nullptr)
        return;
    // Truncation moves towards zero: a dab 5 wide at x = 10 starts at 7.5, so at 7, and covers
    // columns 7 to 11.
    const int x0 = truncToInt(point.x - (float) dab->width / 2.0f);
    const int y0 = truncToInt(point.y - (float) dab->height / 2.0f);
    // Clips the dab to the image. With x0 = -3 the columns start at 3; with x0 = 98 in an image
    // 100 wide they end before 2. A dab wholly outside leaves an empty range.
    const int firstRow = std::max(0, -y0), lastRow = std::min(dab->height, image->height - y0);
    const int firstColumn = std::max(0, -x0), lastColumn = std::min(dab->width, image->width - x0);
    for (int row = firstRow; row < lastRow; ++row)
    {
        const uint8_t* d = dab->rowPointer(row);
        uint8_t* m = image->rowPointer(y0 + row) + x0;
        for (int column = firstColumn; column < lastColumn; ++column)
            if (d[column] > 24)
                m[column] = value;
    }
}

int32_t computeImageSignature(const SxImageRgbaBytes* photograph)
{
    if (photograph == nullptr || photograph->data == nullptr || photograph->width <= 0 || photograph->height <= 0)
        return 0;
    constexpr uint32_t prime = 16777619u;
    uint32_t h = 2166136261u;
    // Unsigned arithmetic is essential here, since the product is meant to wrap at 32 bits.
    const auto feed = [&h](uint32_t value) { h = (h ^ value) * prime; };
    feed((uint32_t) photograph->width);
    feed((uint32_t) photograph->height);
    for (int i = 0; i < 64; ++i)
    {
        // Samples cell centres, which stay inside the picture: at 640 pixels the first is 5 and
        // the last 635. Below 64 pixels some rows or columns simply repeat.
        const int y = (int) (((double) i + 0.5) / 64.0 * (double) photograph->height);
        for (int j = 0; j < 64; ++j)
        {
            const int x = (int) (((double) j + 0.5) / 64.0 * (double) photograph->width);
            const uint8_t* p = photograph->rowPointer(y) + 4 * (size_t) x;
            feed(p[1]);
            feed(p[2]);
            feed(p[3]);
        }
    }
    // Clearing the top bit keeps the result from turning negative as a signed number.
    return (int32_t) (h & 0x7fffffffu);
}

// Order matters, because later curves overwrite earlier ones: a hole only clears what was filled
// before it. Pixels outside the curves keep their value.
void fillCurvesIntoMask(const std::vector<SxBezierCurve>& curves, SxImageAlphaByte& mask)
{
    for (const auto& curve : curves)
    {
        std::vector<SxStrokePoint> polygon;
        flattenBezierCurve(curve, polygon, 100);
        fillPolygonMask(polygon, mask, curve.positivePath ? 255 : 0);
    }
}
